#pragma once
// Runs gestures on one editing tool the way the spline editor's controllers call it: modifiers and the element
// hit before the press, the press snapshot restored before each drag step when the tool asks for it, the axis
// lock and grid snapping where the tool takes them, the travel since the press, and a click that may end the
// gesture before the release.

#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class SplineToolDriver {
public:
    SplineToolDriver(Abstract_UNO_Edit& tool, UnoSpline::Array& curve) : tool_(tool) {
        frame.bounds = {0, 0, 400, 100};
        frame.curve = &curve;
    }

    CurveFrame frame;
    const Abstract_UNO_Grid* grid = nullptr;
    bool snapX = true, snapY = true;
    bool allowX = true, allowY = true;  // the axis lock: false locks that axis to the press

    // Screen pixels of a curve position, for gestures written in curve units.
    vecT<float> screenOf(vecT<float> position) const {
        return UNO_FrameMapping::toScreen(frame, UnoSpline::xExtent(*frame.curve), position);
    }

    MouseParameters press(vecT<float> mouse, bool shift = false, bool option = false) {
        width_ = UnoSpline::xExtent(*frame.curve);
        pressMouse_ = mouse;
        dragged_ = false;
        const MouseParameters hit = hitTest(frame, mouse);
        tool_.curve = frame.curve;
        if (tool_.restoresOnDrag()) snapshot_ = *frame.curve;
        tool_.setModifiers(shift, option);
        if (hit.hitHandle) tool_.setHandle(hit.handlePointIndex, hit.handleSide);
        else if (hit.hitPoint) tool_.setPointIndex(hit.pointIndex);
        else if (hit.hitSegment) tool_.setSegment(hit.segmentFirst, hit.segmentSecond, hit.segmentT);
        tool_.mouseDown(tool_.snapsMouseDown() ? snapped(mouse) : raw(mouse));
        return hit;
    }
    void pressAt(vecT<float> position, bool shift = false, bool option = false) {
        press(screenOf(position), shift, option);
    }

    void drag(vecT<float> mouse) {
        dragged_ = true;
        float travelX = (mouse.x - pressMouse_.x) / kMouseTravel;
        float travelY = (pressMouse_.y - mouse.y) / kMouseTravel;
        lock(mouse, &travelX, &travelY);
        if (tool_.restoresOnDrag()) *frame.curve = snapshot_;
        tool_.mouseDrag(tool_.snapsMouseDown() || tool_.snapsDrag() ? snapped(mouse) : raw(mouse));
        tool_.mouseMovedBy(travelX, travelY);
    }
    // Within a gesture curve positions map with the width the curve had at the press, as the mouse does.
    void dragTo(vecT<float> position) { drag(UNO_FrameMapping::toScreen(frame, width_, position)); }

    void release(vecT<float> mouse) {
        if (!dragged_ && tool_.mouseClicked()) return;
        lock(mouse, nullptr, nullptr);
        tool_.mouseUp(raw(mouse));
    }
    void releaseAt(vecT<float> position) { release(UNO_FrameMapping::toScreen(frame, width_, position)); }

private:
    static constexpr float kMouseTravel = 200.0f;  // screen pixels per unit of travel

    vecT<float> raw(vecT<float> mouse) const { return UNO_FrameMapping::toCurve(frame, width_, mouse); }
    vecT<float> snapped(vecT<float> mouse) const {
        return grid && (snapX || snapY) ? grid->snap(snapX, snapY, raw(mouse)) : raw(mouse);
    }
    void lock(vecT<float>& mouse, float* travelX, float* travelY) const {
        if (!tool_.honoursAxisLock()) return;
        if (!allowX) {
            mouse.x = pressMouse_.x;
            if (travelX) *travelX = 0.0f;
        } else if (!allowY) {
            mouse.y = pressMouse_.y;
            if (travelY) *travelY = 0.0f;
        }
    }

    Abstract_UNO_Edit& tool_;
    UnoSpline::Array snapshot_;
    vecT<float> pressMouse_{};
    float width_ = 0.0f;
    bool dragged_ = false;
};

// The tool's constant answers as a string of 0 and 1: points, segments, handles, morph vectors, selected points,
// empty area, reserved 12, axis lock, restores on drag, snaps press, snaps drag.
inline std::string constantAnswers(const Abstract_UNO_Edit& t) {
    const bool answers[] = {t.worksOnPoints(),       t.worksOnSegments(),       t.worksOnHandles(),
                            t.worksOnMorphVectors(), t.worksOnSelectedPoints(), t.worksOnEmptyArea(),
                            t.reservedQuery12(),     t.honoursAxisLock(),       t.restoresOnDrag(),
                            t.snapsMouseDown(),      t.snapsDrag()};
    std::string got;
    for (bool a : answers) got += a ? '1' : '0';
    return got;
}
