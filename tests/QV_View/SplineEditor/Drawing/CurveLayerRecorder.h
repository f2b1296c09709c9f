/*
 * Turns drawing calls into plain records that a test can count, filter and measure without a real
 * drawing surface. The routine under test sets a colour on the Recorder, which stamps it on the
 * calls that follow, and the test then picks the records by kind. Curves come from the builder
 * below, and the frame points at such a curve instead of copying it, so the curve must outlive the
 * frame.
 */
#pragma once
// A drawing context that records what the curve layer routines draw (with the colour current at each call) and a
// frame over a 200 x 100 area at (10, 10), as the routines' tests use them.
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"

namespace CurveLayerTest {

struct Call {
    std::string what;  // "line", "rect", "stroke", "circle", "ring", "poly", "text"
    // Tests compare this by address, so equal colour values in different objects stay
    // distinguishable.
    const QV_Colour* colour = nullptr;
    std::vector<vecT<float>> points;  // line ends, rect corners, stroke segment ends, centre, polygon corners
    float size = 0.0f;                // width or radius
    std::string text;
};

// Overriding one overload hides the others of that name in the base; the using declarations keep
// them callable.
class Recorder : public QV_Context {
public:
    using QV_Context::fillPath;
    using QV_Context::setColour;
    bool hasTarget() override { return false; }
    void setColour(QV_Colour* colour) override { current = colour; }
    // A raw value has no colour object to compare. Clearing the pointer keeps later calls from
    // being recorded under the previous colour.
    void setColour(uint32_t) override { current = nullptr; }
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override {
        calls.push_back({"line", current, {a, b}, width, {}});
    }
    void fillRect(const QV_Rect& r) override { calls.push_back({"rect", current, {{r.x, r.y}, {r.x + r.w, r.y + r.h}}, 0, {}}); }
    // Stores two points per segment, so three segments give six and a shared joint appears twice.
    // Control points are dropped.
    void strokeSplines(std::vector<SplineSegment>& array, bool, float width) override {
        Call call{"stroke", current, {}, width, {}};
        for (const SplineSegment& s : array) {
            call.points.push_back(s.start);
            call.points.push_back(s.end);
        }
        calls.push_back(call);
    }
    void fillCircle(const vecT<float>& c, float radius) override { calls.push_back({"circle", current, {c}, radius, {}}); }
    void strokeCircle(const vecT<float>& c, float radius, float width) override {
        // The ring's line width travels in the x of a second point, because size already holds the
        // radius.
        calls.push_back({"ring", current, {c, {width, 0}}, radius, {}});
    }
    void fillPath(const vecT<float>* points, int count) override {
        calls.push_back({"poly", current, std::vector<vecT<float>>(points, points + count), 0, {}});
    }
    void drawText(const char* text, const QV_Rect* rect, int, int) override {
        calls.push_back({"text", current, {{rect->x, rect->y}}, 0, text});
    }
    std::vector<Call> of(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

    QV_Colour* current = nullptr;
    std::vector<Call> calls;
};

inline CurveFrame frameOver(UnoSpline::Array& curve) {
    CurveFrame frame;
    frame.bounds = {10, 10, 200, 100};
    frame.curve = &curve;
    return frame;
}

// Needs at least one point, given in ascending x. The end flags are assigned, not added, so tests
// must set selection or loop flags afterwards.
inline UnoSpline::Array curveOf(std::initializer_list<vecT<float>> points) {
    UnoSpline::Array curve;
    curve.count = int(points.size());
    int i = 0;
    for (vecT<float> p : points) {
        curve.Points[i].XY = p;
        curve.Points[i].indexUnsorted = int16_t(i);
        ++i;
    }
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    return curve;
}

}  // namespace CurveLayerTest
