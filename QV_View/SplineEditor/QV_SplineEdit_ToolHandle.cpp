/*
 * Edits Bezier handles as absolute positions, although the curve stores them relative to their
 * segments. Dragging a handle takes one segment apart and converts it back. Turning and aligning
 * unpack the whole curve into AbsoluteHandles, change the handles of selected points as an angle
 * and a length, then call limitToSegments before writeRelative, so that handles reaching past a
 * neighbour are pulled back before they are stored. Those two take neighbours by index and so
 * count on points in x order.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHandle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"

namespace {

constexpr float kDegreesPerTravel = 30.0f;
constexpr float kVertical = 0.0000001f;  // a handle this near vertical never crosses a neighbour's x

float degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The handles of one curve in absolute positions: out[i] belongs to the segment i -> i + 1, in[i] to i - 1 -> i.
struct AbsoluteHandles {
    // The constructor fills these per segment, so out[count - 1] and in[0] get no handle; callers
    // check the index before they read one.
    vecT<float> out[UnoSpline::kMaxPoints];
    vecT<float> in[UnoSpline::kMaxPoints];
    int count = 0;

    explicit AbsoluteHandles(const UnoSpline::Array& curve) : count(curve.validCount()) {
        for (int i = 0; i + 1 < count; ++i) {
            const UnoSpline::BezierSegment s = UnoSpline::segmentBetween(curve.Points[i], curve.Points[i + 1]);
            out[i] = s.c1;
            in[i + 1] = s.c2;
        }
    }

    // Shortens handles reaching past their segment's other end along their own direction.
    void limitToSegments(const UnoSpline::Array& curve) {
        for (int i = 0; i + 1 < count; ++i) {
            const vecT<float> a = curve.Points[i].XY;
            const vecT<float> b = curve.Points[i + 1].XY;
            // With a.x = 0, b.x = 1 and a handle at x = 2, the factor is 0.5: the handle's y
            // offset is halved along with its x, which keeps the tangent's direction.
            if (out[i].x > b.x) out[i] = shortened(a, out[i], b.x);
            if (in[i + 1].x < a.x) in[i + 1] = shortened(b, in[i + 1], a.x);
        }
    }

    // Writes the handles back relative to their segments; an axis without extent gets 0.5 on both handles.
    void writeRelative(UnoSpline::Array& curve) const {
        for (int i = 0; i + 1 < count; ++i) {
            UnoSpline::BezierSegment s{curve.Points[i].XY, out[i], in[i + 1], curve.Points[i + 1].XY};
            UnoSpline::segmentToRelative(s, false);
            curve.Points[i].OV = s.c1;
            curve.Points[i + 1].IV = s.c2;
        }
    }

private:
    // The factor f is the share of the handle's offset at which it meets x. Outside 0 to 1 the
    // line meets x behind the point or beyond the handle, so nothing is cut. The test on d.x also
    // keeps the division away from zero.
    static vecT<float> shortened(vecT<float> from, vecT<float> handle, float x) {
        const vecT<float> d = handle - from;
        if (std::fabs(d.x) < kVertical) return handle;
        const float f = (x - from.x) / d.x;
        if (f < 0.0f || f > 1.0f) return handle;
        return from + d * f;
    }
};

float length(vecT<float> v) { return std::hypot(v.x, v.y); }

// Angles count from straight down for an out-handle and from straight up for an in-handle, 90 horizontal.
float outAngle(vecT<float> p, vecT<float> h) { return degrees(std::atan2(h.x - p.x, -(h.y - p.y))); }
// Mirrored against outAngle so that equal angles mean one straight line through the point: handles
// at offsets (1, 1) out and (-1, -1) in both give 135.
float inAngle(vecT<float> p, vecT<float> h) { return degrees(std::atan2(p.x - h.x, -(p.y - h.y))); }
vecT<float> outAt(vecT<float> p, float r, float angle) {
    return {p.x + r * std::sin(radians(angle)), p.y - r * std::cos(radians(angle))};
}
vecT<float> inAt(vecT<float> p, float r, float angle) {
    return {p.x - r * std::sin(radians(angle)), p.y + r * std::cos(radians(angle))};
}

bool isSelected(const UnoSpline::Array& curve, int i) { return curve.Points[i].has(UnoSpline::PointFlag::selected); }

}  // namespace

bool UNO_PointHandle_Tool::mouseDown(vecT<float> position) {
    pressPosition = position;
    return true;
}

bool UNO_PointHandle_Tool::mouseDrag(vecT<float> position) {
    if (!curve || pointIndex < 0 || pointIndex >= curve->validCount()) return false;
    const bool out = side == UNO_HandleSide::outHandle;
    // The segment to edit runs to the neighbour on the handle's own side. An end point has none
    // there, and the drag then counts as handled without changing anything.
    const int other =
        out ? UnoSpline::nextPointByX(*curve, pointIndex) : UnoSpline::previousPointByX(*curve, pointIndex);
    if (other < 0 || other == pointIndex) return true;
    UnoSpline::Point& point = curve->Points[pointIndex];
    // Unpacked to absolute positions because the pointer is absolute; of the converted result only
    // the dragged handle is stored, so the opposite one keeps its value.
    UnoSpline::BezierSegment s = out ? UnoSpline::segmentBetween(point, curve->Points[other])
                                     : UnoSpline::segmentBetween(curve->Points[other], point);
    (out ? s.c1 : s.c2) = position;
    UnoSpline::segmentToRelative(s, true);  // the handle stays inside its segment's box
    (out ? point.OV : point.IV) = out ? s.c1 : s.c2;
    return true;
}

bool UNO_HandleRotate_Tool::mouseMovedBy(float, float travelY) {
    if (!curve) return false;
    UnoSpline::Array& c = *curve;
    if (option) {
        // No travel gives the middle value 0.5, and half a unit either way reaches the limits 0
        // and 1.
        const float smoothness = std::clamp(travelY + 0.5f, 0.0f, 1.0f);
        for (int i = 0; i < c.validCount(); ++i)
            if (isSelected(c, i)) UnoSpline::smoothPoint(c, i, smoothness);
        return true;
    }
    AbsoluteHandles handles(c);
    // A travel of 0.5 turns the handles by 15 degrees, added to the angles the curve holds at this
    // call.
    const float delta = kDegreesPerTravel * travelY;
    const int n = c.validCount();
    for (int i = c.rangeBegin(); i < c.rangeEnd(); ++i) {
        if (!isSelected(c, i)) continue;
        const vecT<float> p = c.Points[i].XY;
        if (i + 1 < n) {
            vecT<float>& h = handles.out[i];
            const float r = length(h - p);
            // Staying within 0 to 180 keeps the handle from swinging to the left of its point: 170
            // plus 30 stops at 180, straight up. A handle of no length has no direction to turn
            // and is left alone.
            if (r > 0.0f) h = outAt(p, r, std::clamp(outAngle(p, h) + delta, 0.0f, 180.0f));
        }
        if (i > 0) {
            vecT<float>& h = handles.in[i];
            const float r = length(p - h);
            if (r > 0.0f) h = inAt(p, r, std::clamp(inAngle(p, h) + delta, 0.0f, 180.0f));
        }
    }
    // Turning a long steep handle towards horizontal can carry it past the neighbouring point, so
    // the limit has to come after all turns and before the write.
    handles.limitToSegments(c);
    handles.writeRelative(c);
    return true;
}

bool UNO_HandleRotate_Tool::mouseClicked() {
    if (!curve || option) return false;
    UnoSpline::Array& c = *curve;
    AbsoluteHandles handles(c);
    const int n = c.validCount();
    // End points are left out because a tangent needs a handle on both sides.
    for (int i = 1; i + 1 < n; ++i) {
        if (!isSelected(c, i)) continue;
        const vecT<float> p = c.Points[i].XY;
        const float rIn = length(p - handles.in[i]);
        const float rOut = length(handles.out[i] - p);
        if (rIn <= 0.0f || rOut <= 0.0f) continue;
        float angleIn = inAngle(p, handles.in[i]);
        float angleOut = outAngle(p, handles.out[i]);
        const float before = c.Points[i - 1].XY.y;
        const float after = c.Points[i + 1].XY.y;
        const bool peak = p.y > before && p.y > after;
        const bool valley = p.y < before && p.y < after;
        // At a peak, a valley or level with a neighbour the tangent is laid flat, so the curve
        // does not swing beyond the point there. Elsewhere both handles take the mean: 60 and 100
        // become 80 each, one straight line with both lengths kept.
        if (peak || valley || p.y == before || p.y == after) angleIn = angleOut = 90.0f;
        const float mean = (angleIn + angleOut) / 2.0f;
        handles.in[i] = inAt(p, rIn, mean);
        handles.out[i] = outAt(p, rOut, mean);
    }
    handles.limitToSegments(c);
    handles.writeRelative(c);
    return true;
}
