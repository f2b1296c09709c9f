/*
 * Finds which parts of a curve lie under the mouse and converts between curve and screen
 * positions. hitTest measures the curve's width once and runs its tests one after another into a
 * single MouseParameters; they don't exclude each other, so one mouse position can report a point,
 * a handle and a segment together. Distances are taken on screen, after the frame's mapping, so
 * the reach stays the same at any zoom. Segments are searched with two solvers, Newton steps for a
 * given x and halving for a given y.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"

namespace UNO_HitTestParts {
namespace {

// Reaches are screen distances and are compared strictly: a point exactly 10 away is a miss.
constexpr float kPointReach = 10.0f;
constexpr float kHandleReach = 10.0f;
constexpr float kMorphVectorReach = 10.0f;
constexpr float kSegmentReach = 6.0f;
constexpr float kHorizontalProbe = 5.0f;  // above and below a segment's box
constexpr float kVerticalProbe = 3.0f;    // left and right of a segment's box
constexpr int kNewtonSteps = 20;
constexpr float kNewtonTolerance = 0.001f;
// Fifty halvings narrow t to 2^-50, about 1e-15, finer than the float it is stored in.
constexpr int kBisections = 50;
constexpr double kFlatSlope = 1e-9;

float distance(vecT<float> a, vecT<float> b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// On a curve whose x strictly ascend, the neighbours by x are the neighbours by index; the search by x costs a
// pass over the curve per point otherwise.
bool strictlyAscending(const UnoSpline::Array& curve) {
    // The negated test makes equal x, and NaN too, answer false, which sends the caller to the
    // search by x.
    for (int i = 1; i < curve.validCount(); ++i)
        if (!(curve.Points[i - 1].XY.x < curve.Points[i].XY.x)) return false;
    return true;
}

// One coordinate of a cubic Bezier in Bernstein form; x and y are evaluated separately with the
// same t.
double cubic(double p0, double p1, double p2, double p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

// The derivative of cubic by t, which the Newton steps divide by.
double cubicSlope(double p0, double p1, double p2, double p3, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * (p1 - p0) + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (p3 - p2);
}

vecT<float> pointAt(const UnoSpline::BezierSegment& s, double t) {
    return {float(cubic(s.start.x, s.c1.x, s.c2.x, s.end.x, t)), float(cubic(s.start.y, s.c1.y, s.c2.y, s.end.y, t))};
}

bool within(float v, float low, float high) { return v >= low && v <= high; }

// P1 and P2 scale the segment's box from P0 by a's out-handle and b's in-handle.
UnoSpline::BezierSegment controlPoints(const UnoSpline::Array& curve, int a, int b) {
    const UnoSpline::Point& from = curve.Points[a];
    const UnoSpline::Point& to = curve.Points[b];
    // From (1, 0.2) to (3, 0.6) the box is (2, 0.4), so an out-handle of (0.5, 0.25) puts the
    // control point at (2, 0.3). The in-handle is measured from the start as well: (1, 1) puts it
    // on the end point. Between points of equal y the box has no height, and the handles cannot
    // bend the segment.
    const vecT<float> box = to.XY - from.XY;
    return {from.XY, from.XY + box * from.OV, from.XY + box * to.IV, to.XY};
}

UnoSpline::BezierSegment mapped(const CurveFrame& frame, float width, const UnoSpline::BezierSegment& s) {
    using UNO_FrameMapping::toScreen;
    // Mapping the four control points is enough, because toScreen only scales and shifts each
    // axis, which carries the whole cubic along.
    return {toScreen(frame, width, s.start), toScreen(frame, width, s.c1), toScreen(frame, width, s.c2),
            toScreen(frame, width, s.end)};
}

// The t whose screen y is y, by halving: the half kept depends on whether the segment runs down or up the screen.
double bisectForY(const UnoSpline::BezierSegment& s, float y) {
    // Expects y to lie between the two ends, which testSegments checks first. Where the segment
    // crosses y several times, one of the crossings is found.
    const bool downwards = s.end.y > s.start.y;
    double low = 0.0, high = 1.0, t = 0.5;
    for (int i = 0; i < kBisections; ++i) {
        t = 0.5 * (low + high);
        const double at = cubic(s.start.y, s.c1.y, s.c2.y, s.end.y, t);
        if (at == double(y)) break;
        // Running from y 100 down to 200 with the mouse at 150, a middle at 130 is still too high
        // on screen, so the later half is kept.
        if ((at < double(y)) == downwards) low = t;
        else high = t;
    }
    return t;
}

// The point whose position (or morph-vector end) lies nearest the mouse, strictly within reach; only points with
// the flag when one is given. Ties keep the lower index. Answers -1 when none is within reach.
int nearestPoint(const CurveFrame& frame, float width, vecT<float> mouse, vecT<float> UnoSpline::Point::*place,
                 uint16_t flag, float reach, vecT<float>& at) {
    // The curve must not be null; hitTest calls the tests only when there is one.
    const UnoSpline::Array& curve = *frame.curve;
    int found = -1;
    for (int i = 0; i < curve.validCount(); ++i) {
        if (flag != 0 && !curve.Points[i].has(flag)) continue;
        const vecT<float> screen = UNO_FrameMapping::toScreen(frame, width, curve.Points[i].*place);
        const float d = distance(screen, mouse);
        if (d < reach) {
            // Shrinking the reach makes one comparison serve as both limit and best so far: after
            // a hit at 6, only something nearer than 6 replaces it.
            reach = d;
            found = i;
            at = screen;
        }
    }
    return found;
}

void testPoints(const CurveFrame& frame, float width, vecT<float> mouse, MouseParameters& hit) {
    vecT<float> at{};
    hit.pointIndex = nearestPoint(frame, width, mouse, &UnoSpline::Point::XY, 0, kPointReach, at);
    // On a miss the hit position keeps its earlier value.
    if (hit.pointIndex < 0) return;
    hit.hitX = at.x;
    hit.hitY = at.y;
}

void testHandles(const CurveFrame& frame, float width, vecT<float> mouse, MouseParameters& hit) {
    const UnoSpline::Array& curve = *frame.curve;
    const int n = curve.validCount();
    // A handle is placed relative to a neighbouring point, so a single point has none.
    if (n < 2) return;
    float best = kHandleReach;
    vecT<float> found{};
    const bool ascending = strictlyAscending(curve);
    // Side 2 is the in-handle and 3 the out-handle, the numbers of kHoverInHandle and
    // kHoverOutHandle. At equal distance the first one offered stays, so an in-handle wins over an
    // out-handle.
    auto consider = [&](vecT<float> handle, int index, int side) {
        const float d = distance(handle, mouse);
        if (d < best) {
            best = d;
            hit.handlePointIndex = index;
            hit.handleSide = side;
            found = handle;
        }
    };
    // Index 0 is left out here and the last index in the loop below, as the first has no in-handle
    // and the last no out-handle to grab. Only selected points offer handles.
    for (int i = 1; i < n; ++i) {
        if (!curve.Points[i].has(UnoSpline::PointFlag::selected)) continue;
        const int left = ascending ? i - 1 : UnoSpline::previousPointByX(curve, i);
        consider(mapped(frame, width, controlPoints(curve, left, i)).c2, i, 2);
    }
    for (int i = 0; i < n - 1; ++i) {
        if (!curve.Points[i].has(UnoSpline::PointFlag::selected)) continue;
        const int right = ascending ? i + 1 : UnoSpline::nextPointByX(curve, i);
        consider(mapped(frame, width, controlPoints(curve, i, right)).c1, i, 3);
    }
    if (hit.handlePointIndex >= 0) {
        hit.hitX = found.x;
        hit.hitY = found.y;
    }
}

bool testSegments(const CurveFrame& frame, vecT<float> mouse, MouseParameters& hit) {
    const QV_Rect& b = frame.bounds;
    // Outside the area no segment is hit, even within reach of the curve.
    if (!within(mouse.x, b.x, b.x + b.w) || !within(mouse.y, b.y, b.y + b.h)) return false;
    if (frame.curve->validCount() < 2) return false;
    // Sorted by x, each point remembering its place in the curve.
    UnoSpline::Array sorted = *frame.curve;
    // The loop below needs neighbours in x order. Hits are translated back through
    // getIndexUnsorted, so the result holds indexes of frame.curve and not places in this sorted
    // array.
    UnoSpline::sortPoints(sorted, 0);
    const float width = UnoSpline::xExtent(sorted);
    float best = kSegmentReach;
    auto consider = [&](const UnoSpline::BezierSegment& s, double t, int i) {
        const float d = distance(pointAt(s, t), mouse);
        if (d < best) {
            best = d;
            hit.segmentFirst = sorted.Points[i].getIndexUnsorted();
            hit.segmentSecond = sorted.Points[i + 1].getIndexUnsorted();
            hit.segmentT = float(t);
        }
    };
    for (int i = 0; i + 1 < sorted.validCount(); ++i) {
        const UnoSpline::BezierSegment s = mapped(frame, width, controlPoints(sorted, i, i + 1));
        const float left = std::min(s.start.x, s.end.x), right = std::max(s.start.x, s.end.x);
        const float top = std::min(s.start.y, s.end.y), bottom = std::max(s.start.y, s.end.y);
        // First probe: the curve's point at the mouse's x, which suits flat segments. On a steep
        // one it overstates the distance: at a slope of 20, a mouse 3 to the side is 60 away
        // vertically. The second probe, at the mouse's y, finds the same segment at 3. Both go
        // through `consider`, and the nearer wins.
        if (within(mouse.x, left, right) && within(mouse.y, top - kHorizontalProbe, bottom + kHorizontalProbe))
            consider(s, solveBezierTForX(s, mouse.x, -1.0f, kNewtonTolerance, kNewtonSteps), i);
        // Ends of equal y give the halving no direction to follow, so such a segment has only the
        // first probe.
        if (s.start.y != s.end.y && within(mouse.x, left - kVerticalProbe, right + kVerticalProbe) &&
            within(mouse.y, top, bottom))
            consider(s, bisectForY(s, mouse.y), i);
    }
    // `best` drops below its starting value only when a segment was taken.
    return best < kSegmentReach;
}

// Morph-vector ends are mapped like point positions, and only points flagged as having one are
// tried.
void testMorphVectors(const CurveFrame& frame, float width, vecT<float> mouse, MouseParameters& hit) {
    vecT<float> at{};
    hit.morphVectorIndex = nearestPoint(frame, width, mouse, &UnoSpline::Point::MV,
                                        UnoSpline::PointFlag::hasMorphVector, kMorphVectorReach, at);
    if (hit.morphVectorIndex < 0) return;
    hit.hitX = at.x;
    hit.hitY = at.y;
}

int testLoopRegion(const CurveFrame& frame, float width, vecT<float> mouse) {
    const UnoSpline::Array& curve = *frame.curve;
    if (!curve.isOpen()) return UNO_RegionPart::none;
    const QV_Rect& b = frame.bounds;
    const float halfHandle = frame.handleWidth / 2.0f;
    // The band lies above the area and reaches past both sides, so a marker at the very edge can
    // still be grabbed: with a handle width of 12 and a spread of 6, by 12 on each side.
    const bool inBand = within(mouse.x, b.x - (halfHandle + frame.handleSpread),
                               b.x + b.w + frame.handleSpread + halfHandle) &&
                        within(mouse.y, b.y - (frame.bandOffset + frame.bandHeight), b.y - frame.bandOffset);
    if (!inBand) return UNO_RegionPart::none;
    // The spread moves the markers apart, so they stay separate when loop start and end coincide:
    // both at 200 with a spread of 6 gives 194 and 206.
    const float start = UNO_FrameMapping::toScreen(frame, width, {curve.loopStart, 0.0f}).x - frame.handleSpread;
    const float end = UNO_FrameMapping::toScreen(frame, width, {curve.loopEnd, 0.0f}).x + frame.handleSpread;
    const double height = double(frame.bandHeight) + 0.5;
    // The reach is the diagonal of half a handle and the band height, but is compared with the
    // horizontal distance alone. A band height and handle width of 12 give about 13.9.
    const double reach = std::sqrt(height * height + double(halfHandle) * double(halfHandle));
    const double toStart = std::fabs(double(mouse.x) - double(start));
    const double toEnd = std::fabs(double(mouse.x) - double(end));
    // The nearer marker wins and a tie goes to the end marker. `inside` is tested last, so in a
    // narrow loop the markers cover the whole region.
    if (toStart < reach && toStart < toEnd) return UNO_RegionPart::loopStart;
    if (toEnd < reach) return UNO_RegionPart::loopEnd;
    if (start < mouse.x && mouse.x < end) return UNO_RegionPart::inside;
    return UNO_RegionPart::none;
}

}  // namespace
}  // namespace UNO_HitTestParts

namespace UNO_FrameMapping {

// x goes from curve units to a fraction of the width, then through the view range to the bounds; y
// is flipped, as screen y grows downwards. With width 2, view 0.25 to 0.75 and bounds from 100
// with width 400, x = 1 becomes (0.5 - 0.25) * 800 + 100 = 300. Curve width and view range must
// not be 0.
vecT<float> toScreen(const CurveFrame& frame, float curveWidth, vecT<float> position) {
    const QV_Rect& b = frame.bounds;
    return {(position.x / curveWidth - frame.viewStart) * (b.w / (frame.viewEnd - frame.viewStart)) + b.x,
            (1.0f - position.y) * b.h + b.y};
}

// The inverse of toScreen for the same frame and width: 300 in that example gives 1 again. Nothing
// is clamped, so a mouse outside the bounds gives a position outside the view; the bounds need a
// width and height other than 0.
vecT<float> toCurve(const CurveFrame& frame, float curveWidth, vecT<float> screen) {
    const QV_Rect& b = frame.bounds;
    return {((screen.x - b.x) / b.w * (frame.viewEnd - frame.viewStart) + frame.viewStart) * curveWidth,
            1.0f - (screen.y - b.y) / b.h};
}

}  // namespace UNO_FrameMapping

MouseParameters hitTest(const CurveFrame& frame, vecT<float> mouse) {
    using namespace UNO_HitTestParts;
    MouseParameters hit;
    // Without a curve the tests are skipped, and the flags below follow from the initial values of
    // `hit`.
    if (frame.curve) {
        const float width = UnoSpline::xExtent(*frame.curve);
        // The order matters: points, handles and morph vectors write the same hitX and hitY, so a
        // handle's position replaces a point's, and a morph vector's replaces both.
        testPoints(frame, width, mouse, hit);
        testHandles(frame, width, mouse, hit);
        hit.hitSegment = testSegments(frame, mouse, hit);
        testMorphVectors(frame, width, mouse, hit);
        hit.regionPart = testLoopRegion(frame, width, mouse);
    }
    hit.hitPoint = hit.pointIndex >= 0;
    hit.hitHandle = hit.handlePointIndex >= 0;
    hit.hitMorphVector = hit.morphVectorIndex >= 0;
    hit.hitRegion = hit.regionPart != UNO_RegionPart::none;
    // Set whatever else was hit, so it does not mean that the mouse is on empty space.
    hit.hitBackground = true;
    return hit;
}

UnoSpline::BezierSegment segmentControlPoints(const CurveFrame& frame, int a, int b, bool toScreen, float curveWidth) {
    using namespace UNO_HitTestParts;
    // A missing curve or an index out of range gives an empty segment. The two points need not be
    // neighbours.
    if (!frame.curve) return {};
    const int n = frame.curve->validCount();
    if (a < 0 || b < 0 || a >= n || b >= n) return {};
    const UnoSpline::BezierSegment s = controlPoints(*frame.curve, a, b);
    if (!toScreen) return s;
    // A negative width asks for the curve's own to be measured; callers that map many segments can
    // pass it in and save that pass.
    return mapped(frame, curveWidth < 0.0f ? UnoSpline::xExtent(*frame.curve) : curveWidth, s);
}

float solveBezierTForX(const UnoSpline::BezierSegment& s, float x, float initialT, float tolerance, int maxSteps,
                       float* derivative, int* steps) {
    using namespace UNO_HitTestParts;
    double t;
    // Exactly -1 asks for a first guess on the straight line between the ends: x = 3 between 1 and
    // 5 starts at 0.5. When both ends share one x, the answer is 0 or 1 at once, and `derivative`
    // and `steps` stay unwritten.
    if (initialT != -1.0f) t = initialT;
    else if (s.end.x != s.start.x) t = (double(x) - s.start.x) / (double(s.end.x) - s.start.x);
    else return x < s.start.x ? 0.0f : 1.0f;
    // At least one round runs, even for a maxSteps of 0, so that `slope` is computed.
    const int limit = std::max(1, maxSteps);
    double slope = 0.0;
    int taken = 0;
    while (taken < limit) {
        ++taken;
        const double error = cubic(s.start.x, s.c1.x, s.c2.x, s.end.x, t) - double(x);
        slope = cubicSlope(s.start.x, s.c1.x, s.c2.x, s.end.x, t);
        // Tested before stepping, so on success the slope belongs to the returned t. When the
        // rounds run out, t has moved once more after the slope was taken. The tolerance is in the
        // units of the segment's x.
        if (std::fabs(error) < double(tolerance)) break;
        if (std::fabs(slope) < kFlatSlope) break;  // a flat spot: a Newton step would divide by zero
        t -= error / slope;
        // A step that overshoots is put just inside the range and not on its end, where a control
        // point sharing the end's x would make the slope 0 and stop the search.
        if (t < 0.0) t = 0.001;
        if (t > 1.0) t = 0.999;
    }
    if (derivative) *derivative = float(slope);
    if (steps) *steps = taken;
    return float(t);
}
