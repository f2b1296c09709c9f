/*
 * Lets a test drive the base controller without the real tools or drawing. A test calls setFrame
 * with its curve, fills a ToolSet and binds it to a mode, then sends mouse events; the base
 * controller fetches frame and tools through getFrameAndTools and calls the tool, which stores its
 * arguments. The curve and the tools are held by pointer and must outlive their use by the
 * controller. Function tools made by addFunction belong to the controller.
 */
#pragma once
// A controller on the base controller that shows one frame and binds the tools a test gives it, and a tool that
// records what the controller hands it and answers as the test sets.
#include <memory>
#include <vector>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_BaseController.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"

namespace BaseControllerFixture {

// The index fields start at -2 because -1 is a value the controller itself passes for "no point";
// a -2 left over means the setter was never called. The switches at the end are set by the test
// before the event.
struct RecordingTool : Abstract_UNO_Edit {
    bool honoursAxisLock() const override { return axisLock; }
    bool restoresOnDrag() const override { return restores; }
    bool snapsMouseDown() const override { return snapsPress; }
    bool snapsDrag() const override { return snapsDragging; }
    void setPointIndex(int index) override { pointIndex = index; }
    void setSegment(int first, int second, float) override {
        segmentFirst = first;
        segmentSecond = second;
    }
    void setHandle(int index, int side) override {
        handleIndex = index;
        handleSide = side;
    }
    bool mouseDown(vecT<float> position) override {
        presses.push_back(position);
        return true;
    }
    // Raises point 1 by 0.1 per step, so that a test sees whether each step started from the press state.
    bool mouseDrag(vecT<float> position) override {
        drags.push_back(position);
        // The step adds to whatever height it finds, so three steps give 0.1 if the controller
        // restores the curve before each, and 0.3 if it does not.
        if (curve && curve->validCount() > 1) curve->Points[1].XY.y += 0.1f;
        return true;
    }
    bool mouseMovedBy(float x, float y) override {
        travel = {x, y};
        return false;
    }
    bool mouseUp(vecT<float> position) override {
        releases.push_back(position);
        return false;
    }
    bool mouseClicked() override { return clickAnswer; }
    // The method is const but has to note the region it was asked about, which is why askedRegion
    // is mutable. With help set to null the controller lists no cursor.
    const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override {
        cursorName = "UnoSplineWave.Arrow";
        askedRegion = regionCode;
        return help;
    }

    bool axisLock = true;
    bool restores = true;
    bool snapsPress = false;
    bool snapsDragging = true;
    bool clickAnswer = false;
    const char* help = "Drag";
    mutable int askedRegion = -1;
    int pointIndex = -2;
    int segmentFirst = -2;
    int segmentSecond = -2;
    int handleIndex = -2;
    int handleSide = -2;
    vecT<float> travel{0.0f, 0.0f};
    std::vector<vecT<float>> presses, drags, releases;
};

// The applicable flag is just the answer to a question; it does not stop callFunction, so calls
// shows whether the controller went ahead regardless.
struct RecordingFunction : iUNO_FunctionTool {
    void callFunction() override { ++calls; }
    bool callCondition() override { return applicable; }
    bool mouseDown(vecT<float>) override {
        callFunction();
        return true;
    }
    bool isApplicable(vecT<float>) override { return callCondition(); }
    void setPointIndex(int index) override { pointIndex = index; }
    void setSegment(int first, int second, float) override {
        segmentFirst = first;
        segmentSecond = second;
    }
    void setHandle(int index, int side) override {
        handleIndex = index;
        handleSide = side;
    }

    int calls = 0;
    bool applicable = true;
    int pointIndex = -2, segmentFirst = -2, segmentSecond = -2, handleIndex = -2, handleSide = -2;
};

class TestController : public UNO_Curve_BaseController {
public:
    void setStyle(QV_ControlHost*, QV_Colour* const*) override {}
    void setFrame(const QV_Rect& bounds, UnoSpline::Array* editCurve, UnoSpline::Array*, float viewStart,
                  float viewEnd) override {
        frame.bounds = bounds;
        frame.curve = editCurve;
        frame.viewStart = viewStart;
        frame.viewEnd = viewEnd;
    }
    // The position is ignored and the single frame is returned for all of them, so deciding
    // whether a press is within reach is left to the base class. For a mode without a binding the
    // caller's tool set stays as it was passed in.
    CurveFrame* getFrameAndTools(vecT<float>, ToolSet& tools) override {
        const auto found = modeTools.find(modeCode);
        if (found != modeTools.end()) tools = found->second;
        return &frame;
    }
    void draw(QV_Context*) override {}
    UnoSpline::Array* getActiveCurve() override { return frame.curve; }
    UnoSpline::Array* getEditCurve() override { return frame.curve; }

    // Binds the tools to a mode and makes it current.
    void bind(int code, const ToolSet& tools) {
        // Sets the mode directly instead of through performToolCode, so allowX and allowY keep
        // their earlier values. A test of the axis lock has to call performToolCode afterwards.
        modeTools[code] = tools;
        modeCode = code;
    }
    RecordingFunction& addFunction(int code) {
        auto made = std::make_unique<RecordingFunction>();
        // The reference stays good after the move, because moving the pointer does not move the
        // object. Adding another function under the same code destroys this one.
        RecordingFunction& kept = *made;
        functionTools[code] = std::move(made);
        return kept;
    }

    using UNO_Curve_BaseController::allowX;
    using UNO_Curve_BaseController::allowY;
    using UNO_Curve_BaseController::hoverKind;
    using UNO_Curve_BaseController::setInfoTitle;
    using UNO_Curve_BaseController::setRegionEnds;
    using UNO_Curve_BaseController::snapX;
    using UNO_Curve_BaseController::snapY;
    using UNO_Curve_BaseController::toCurve;
    using UNO_Curve_BaseController::toScreen;

    CurveFrame frame;
};

// Points at the given positions, the first without in-handle and the last without out-handle.
inline UnoSpline::Array curveOf(std::initializer_list<vecT<float>> points) {
    // Needs at least one point, since the last is addressed as count - 1. The points must come in
    // order of x, because nothing here sorts them.
    UnoSpline::Array curve;
    for (vecT<float> p : points) curve.Points[curve.count++].XY = p;
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    for (int i = 0; i < curve.count; ++i) curve.Points[i].indexUnsorted = int16_t(i);
    return curve;
}

}  // namespace BaseControllerFixture
