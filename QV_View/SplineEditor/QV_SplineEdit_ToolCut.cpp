#include "QV_View/SplineEditor/QV_SplineEdit_ToolCut.h"

#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHelpers.h"

namespace {

constexpr float kAddMargin = 0.5f;  // presses this far outside the curve's box still add a point
// A point added at the right end goes in front of the last point while the curve stays this small.
constexpr int kMostPointsForEndInsert = 199;

vecT<float> lerp(vecT<float> p, vecT<float> q, float t) { return p * (1.0f - t) + q * t; }

}  // namespace

bool UNO_Segment_Cut_Tool::mouseDown(vecT<float>) {
    if (!curve) return false;
    UnoSpline::Array& c = *curve;
    const int n = c.validCount();
    if (first < 0 || first >= n || second < 0 || second >= n) return true;
    // De Casteljau: both halves together trace the old segment exactly.
    const UnoSpline::BezierSegment s = UnoSpline::segmentBetween(c.Points[first], c.Points[second]);
    const vecT<float> q0 = lerp(s.start, s.c1, t), q1 = lerp(s.c1, s.c2, t), q2 = lerp(s.c2, s.end, t);
    const vecT<float> r0 = lerp(q0, q1, t), r1 = lerp(q1, q2, t);
    const vecT<float> middle = lerp(r0, r1, t);
    UnoSpline::BezierSegment left{s.start, q0, r0, middle};
    UnoSpline::BezierSegment right{middle, r1, q2, s.end};
    UnoSpline::segmentToRelative(left, true);
    UnoSpline::segmentToRelative(right, true);
    if (c.count >= UnoSpline::kMaxPoints) return true;

    c.Points[first].OV = left.c1;
    c.Points[second].IV = right.c2;
    UnoSpline::Point point;
    point.XY = middle;
    point.IV = left.c2;
    point.OV = right.c1;
    UnoSpline::addPoint(c, point, first);
    UnoSpline::sortPoints(c, 1);
    return true;
}

bool UNO_PointAdd_Tool::addPointAt(vecT<float> position) {
    if (!curve) return false;
    UnoSpline::Array& c = *curve;
    const int n = c.validCount();
    // An empty curve has no end to add in front of; the controller's clean-up never leaves one.
    if (n == 0) return true;
    const float width = n < 2 ? 0.0f : UnoSpline::xExtent(c);
    const float x = position.x, y = position.y;
    if (x < -kAddMargin || y < -kAddMargin || y > 1.0f + kAddMargin || x > width + kAddMargin) return true;

    UnoSpline::Point point;
    point.XY = {std::clamp(x, 0.0f, width), std::clamp(y, 0.0f, 1.0f)};
    point.IV = point.OV = {0.5f, 0.5f};
    if (x >= width && n <= kMostPointsForEndInsert) {
        c.Points[n] = c.Points[n - 1];
        c.Points[n - 1] = point;
        c.count = n + 1;
        UnoSpline::sortPoints(c, 1);
        return true;
    }
    const int index = UnoSpline::addPoint(c, point, -1);
    if (index < 0) return true;
    UNO_ToolHelpers::clearFlags(c, UNO_ToolHelpers::kSelectionFlags);
    UNO_ToolHelpers::selectLinked(c, index);
    return true;
}
