/*
 * Bends curve segments by rewriting the outgoing handle of their first point and the incoming
 * handle of their second. A press turns the existing handles into a shape parameter, and travel is
 * added to that stored value, so it must be measured from the press and not from the last step.
 * Each amountFromHandles inverts the apply it is paired with; change one and the shape jumps at
 * the press.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShape.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace {

constexpr float kStraightL = 0.00001f;  // below this the L tool reads the segment as straight

using UnoSpline::PointFlag::selected;

}  // namespace

bool UNO_Segment_Standard_Tool::validSegment() const {
    const int n = curve ? curve->validCount() : 0;
    return first >= 0 && first < n && second >= 0 && second < n;
}

float UNO_Segment_Standard_Tool::travelSign() const {
    return curve->Points[first].XY.y < curve->Points[second].XY.y ? -1.0f : 1.0f;
}

void UNO_Segment_Standard_Tool::setSegmentHandles(vecT<float> out, vecT<float> in) {
    if (!validSegment()) return;
    UnoSpline::Point* points = curve->Points;
    if (points[first].has(selected) && points[second].has(selected)) {
        const int n = curve->validCount();
        for (int i = 0; i < n; ++i) {
            if (!points[i].has(selected)) continue;
            // The partner is found by x order, and a pair is written only when both its ends are
            // selected, so a gap in the selection leaves the segments beside it alone.
            const int next = UnoSpline::nextPointByX(*curve, i);
            if (next < 0 || next >= n || next == i || !points[next].has(selected)) continue;
            points[i].OV = out;
            points[next].IV = in;
        }
        return;
    }
    points[first].OV = out;
    points[second].IV = in;
}

bool UNO_Segment_Standard_Tool::mouseClicked() {
    if (!validSegment()) return true;
    const vecT<float> out{UnoSpline::kStraightOut, UnoSpline::kStraightOut};
    const vecT<float> in{UnoSpline::kStraightIn, UnoSpline::kStraightIn};
    UnoSpline::Point* points = curve->Points;
    if (points[first].has(selected) && points[second].has(selected)) {
        // Pairs are neighbours in the array here, so the points must be stored in x order for
        // these to be the segments on screen.
        for (int i = 0; i + 1 < curve->validCount(); ++i) {
            if (!points[i].has(selected) || !points[i + 1].has(selected)) continue;
            points[i].OV = out;
            points[i + 1].IV = in;
        }
        return true;
    }
    points[first].OV = out;
    points[second].IV = in;
    return true;
}

bool UNO_Segment_OneAxis_Tool::mouseDown(vecT<float>) {
    if (!validSegment()) return true;
    // The amount is kept unclamped while the shape is clamped. With 1.2 read from the handles, the
    // first 0.2 of travel back towards the range shows no change.
    amount = amountFromHandles(curve->Points[first].OV, curve->Points[second].IV);
    apply(std::clamp(amount, lowest(), 1.0f));
    return true;
}

bool UNO_Segment_OneAxis_Tool::mouseMovedBy(float, float travelY) {
    if (!validSegment()) return false;
    apply(std::clamp(amount + travelSign() * travelY, lowest(), 1.0f));
    return true;
}

float UNO_Segment_L_Tool::amountFromHandles(vecT<float> o, vecT<float> i) const {
    // This is k*k*(1-2a) for handles written by apply, and o.y - o.x is k*(1-2a), so r is 1/k and
    // the result is a. At a = 0.5 both vanish, hence the early answer. For a = 1 both handles are
    // (1, 0), c is -1, r is 1 and the result is 1.
    const float c = (o.y - 1.0f) * i.x - i.y * (o.x - 1.0f);
    if (std::fabs(c) < kStraightL) return 0.5f;
    const float r = (o.y - o.x) / c;
    return (1.0f + r * (i.x - i.y)) / 2.0f;
}

void UNO_Segment_L_Tool::apply(float a) {
    const float h = 1.0f - a;
    // Scales (h, a) to length 1, so the out handle lies one unit from (1, 1) and the in handle one
    // unit from (0, 0). For a = 0.5 they are about (0.29, 0.29) and (0.71, 0.71), a straight line.
    const float k = 1.0f / std::sqrt(a * a + h * h);
    setSegmentHandles({1.0f - h * k, 1.0f - a * k}, {a * k, h * k});
}

float UNO_Segment_Lpointy_Tool::amountFromHandles(vecT<float> o, vecT<float> i) const {
    // Averages the two handles' offsets from the diagonal: out (1, 0.5) and in (0.5, 0) give 0.5.
    // Lsharp inherits this, since its handles have the same offsets.
    return std::clamp(((i.x - i.y) + (o.x - o.y)) / 2.0f, -1.0f, 1.0f);
}

void UNO_Segment_Lpointy_Tool::apply(float a) {
    // At 0 both branches meet in (1, 1) and (0, 0), so crossing zero does not jump.
    if (a > 0.0f) setSegmentHandles({1.0f, 1.0f - a}, {a, 0.0f});
    else setSegmentHandles({1.0f + a, 1.0f}, {0.0f, -a});
}

void UNO_Segment_Lsharp_Tool::apply(float a) {
    if (a > 0.0f) setSegmentHandles({a, 0.0f}, {1.0f, 1.0f - a});
    else setSegmentHandles({0.0f, -a}, {1.0f + a, 1.0f});
}

float UNO_Segment_Ssharp_Tool::amountFromHandles(vecT<float> o, vecT<float> i) const {
    // The in handle's offset is taken with the opposite sign to the L shapes, because an S bends
    // to both sides of the diagonal.
    return std::clamp(((i.y - i.x) + (o.x - o.y)) / 2.0f, -1.0f, 1.0f);
}

void UNO_Segment_Ssharp_Tool::apply(float a) {
    if (a > 0.0f) setSegmentHandles({a, 0.0f}, {1.0f - a, 1.0f});
    else setSegmentHandles({0.0f, -a}, {1.0f, 1.0f + a});
}

float UNO_Segment_S_Tool::amountFromHandles(vecT<float> o, vecT<float> i) const { return (o.x + i.y) / 2.0f; }

void UNO_Segment_S_Tool::apply(float a) { setSegmentHandles({a, 1.0f - a}, {1.0f - a, a}); }

bool UNO_Segment_Q_Tool::mouseDown(vecT<float>) {
    if (!validSegment()) return true;
    const vecT<float> o = curve->Points[first].OV;
    const vecT<float> i = curve->Points[second].IV;
    // Two separate handles are merged into their midpoint, so the press alone can already change
    // the shape.
    amount = (o.x + i.x) / 2.0f;
    amountY = (o.y + i.y) / 2.0f;
    const vecT<float> control{amount, amountY};
    setSegmentHandles(control, control);
    return true;
}

bool UNO_Segment_Q_Tool::mouseMovedBy(float travelX, float travelY) {
    if (!validSegment()) return false;
    // Handle y runs from the first point to the second, so on a falling or level segment upward
    // travel has to lower it.
    const bool rising = curve->Points[second].XY.y > curve->Points[first].XY.y;
    const vecT<float> control{std::clamp(amount + travelX, 0.0f, 1.0f),
                              std::clamp(rising ? amountY + travelY : amountY - travelY, 0.0f, 1.0f)};
    setSegmentHandles(control, control);
    return true;
}
