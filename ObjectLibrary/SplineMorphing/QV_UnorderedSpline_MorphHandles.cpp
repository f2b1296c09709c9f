// Handle forms and the point interpolation shared by the morph logics.
#include <cmath>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_MorphHandles.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {

// Replaces each segment's two handles by its Bezier control points in curve coordinates. The first
// point's in-handle and the last point's out-handle belong to no segment and stay as they were.
void toAbsoluteHandles(Array& curve) {
    const int n = curve.validCount();
    for (int i = 0; i + 1 < n; ++i) {
        const BezierSegment s = segmentBetween(curve.Points[i], curve.Points[i + 1]);
        curve.Points[i].OV = s.c1;
        curve.Points[i + 1].IV = s.c2;
    }
}

// Expresses both handles of a segment as fractions of the box between its points, the in-handle
// too being measured from the left point. With points at x 0.2 and 0.6, a handle at x 0.3 becomes
// 0.25. A box without width or height would divide by zero, so that fraction becomes 0.5.
void toRelativeHandles(Array& curve) {
    const int n = curve.validCount();
    for (int i = 0; i + 1 < n; ++i) {
        Point& a = curve.Points[i];
        Point& b = curve.Points[i + 1];
        const vecT<float> box = b.XY - a.XY;
        const vecT<float> out = a.OV - a.XY;
        const vecT<float> in = b.IV - a.XY;
        a.OV = {box.x != 0.0f ? out.x / box.x : 0.5f, box.y != 0.0f ? out.y / box.y : 0.5f};
        b.IV = {box.x != 0.0f ? in.x / box.x : 0.5f, box.y != 0.0f ? in.y / box.y : 0.5f};
    }
}

bool shortenToVertical(vecT<float> anchor, vecT<float>& handle, float lineX) {
    const float dx = handle.x - anchor.x;
    if (std::fabs(dx) <= kDegenerateCrossing) return false;
    const float f = (lineX - anchor.x) / dx;
    if (!(f >= 0.0f && f <= 1.0f)) return false;
    handle = anchor + (handle - anchor) * f;
    return true;
}

// Needs absolute handles and points in x order; a pair out of order is only logged. A handle
// reaching past the neighbouring point is cut at that point's x, since an overshooting control
// point can make the segment run backwards in x.
void limitHandlesToSegments(Array& curve) {
    const int n = curve.validCount();
    for (int i = 1; i < n; ++i) {
        Point& a = curve.Points[i - 1];
        Point& b = curve.Points[i];
        if (b.XY.x < a.XY.x) QV_STD::printMessage("order issue");
        if (a.OV.x > b.XY.x) shortenToVertical(a.XY, a.OV, b.XY.x);
        if (b.IV.x < a.XY.x) shortenToVertical(b.XY, b.IV, a.XY.x);
    }
}

namespace {

// Kind 1 faces the partner with the out-handle, kind 3 with the in-handle, kind 2 with both.
bool replacesOut(int kind) { return kind == 1 || kind == 2; }
bool replacesIn(int kind) { return kind == 3 || kind == 2; }

vecT<float> lerp(vecT<float> a, vecT<float> b, float t) { return a + (b - a) * t; }

}  // namespace

// A point shared by several pairs splits into a group, and the kinds say which handles face
// inwards. In the absolute form those start at zero length, so the group opens out of a single
// point. In the relative form they borrow the partner's handle and stay constant over t. Flags and
// other fields come from the source.
Point interpolatePoint(const Point& source, const Point& target, int sourceKind, int targetKind, float t,
                       bool absoluteHandles) {
    Point s = source;
    Point d = target;
    // A zero-length handle sits on its own point in the absolute form.
    if (replacesOut(sourceKind)) s.OV = absoluteHandles ? s.XY : d.OV;
    if (replacesIn(sourceKind)) s.IV = absoluteHandles ? s.XY : d.IV;
    // In the relative form this reads s after its own replacement: when both kinds replace the
    // out-handle, both sides end up with the target's.
    if (replacesOut(targetKind)) d.OV = absoluteHandles ? d.XY : s.OV;
    if (replacesIn(targetKind)) d.IV = absoluteHandles ? d.XY : s.IV;
    Point p = source;
    p.XY = lerp(s.XY, d.XY, t);
    p.IV = lerp(s.IV, d.IV, t);
    p.OV = lerp(s.OV, d.OV, t);
    return p;
}

}  // namespace UnoSpline
