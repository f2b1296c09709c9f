#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_SinOMatic.h"

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"

namespace UNO_CurveOps {

using UnoSpline::Array;
using UnoSpline::BezierSegment;
using UnoSpline::Point;
namespace PointFlag = UnoSpline::PointFlag;

namespace {

// Doubling a waveform to shape it across its ends must leave room in the record.
constexpr int kSinOMaticPeriodicBelow = 128;
constexpr int kSinOMaticSolveSteps = 20;
constexpr float kSinOMaticSolveTolerance = 0.001f;

int sinOMaticWrap(int i, int n) { return ((i % n) + n) % n; }

// The value moved by whole periods until it is not below (raise) or not above (lower) the bound.
float raiseToAtLeast(float value, float bound, float period) {
    if (!(value < bound) || !(period > 0.0f)) return value;
    return value + period * std::ceil((bound - value) / period);
}
float lowerToAtMost(float value, float bound, float period) {
    if (!(value > bound) || !(period > 0.0f)) return value;
    return value - period * std::ceil((value - bound) / period);
}

vecT<float> lerpBox(vecT<float> from, vecT<float> to, vecT<float> relative) {
    return {from.x + relative.x * (to.x - from.x), from.y + relative.y * (to.y - from.y)};
}

// A position as a fraction of the box from..to per axis; an axis without extent keeps the fallback.
vecT<float> relativeIn(vecT<float> from, vecT<float> to, vecT<float> position, vecT<float> fallback) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    return {dx != 0.0f ? (position.x - from.x) / dx : fallback.x, dy != 0.0f ? (position.y - from.y) / dy : fallback.y};
}

float sinOMaticCoordinate(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

float sinOMaticSlope(float a, float b, float c, float d, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * (b - a) + 6.0f * u * t * (c - b) + 3.0f * t * t * (d - c);
}

// The parameter whose x is x: Newton steps kept inside a shrinking bracket, halving it where a step would leave.
float solveSinOMaticT(const BezierSegment& s, float x) {
    const float width = s.end.x - s.start.x;
    if (width == 0.0f) return 0.5f;
    float lo = 0.0f;
    float hi = 1.0f;
    float t = std::fmin(1.0f, std::fmax(0.0f, (x - s.start.x) / width));
    for (int step = 0; step < kSinOMaticSolveSteps; ++step) {
        const float f = sinOMaticCoordinate(s.start.x, s.c1.x, s.c2.x, s.end.x, t) - x;
        if (std::fabs(f) < kSinOMaticSolveTolerance) break;
        if ((f > 0.0f) == (width > 0.0f)) hi = t;
        else lo = t;
        const float slope = sinOMaticSlope(s.start.x, s.c1.x, s.c2.x, s.end.x, t);
        float next = slope != 0.0f ? t - f / slope : -1.0f;
        if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
        t = next;
    }
    return t;
}

vecT<float> lerpSinOMatic(vecT<float> a, vecT<float> b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void splitBezier(const BezierSegment& s, float t, BezierSegment& left, BezierSegment& right) {
    const vecT<float> ab = lerpSinOMatic(s.start, s.c1, t);
    const vecT<float> bc = lerpSinOMatic(s.c1, s.c2, t);
    const vecT<float> cd = lerpSinOMatic(s.c2, s.end, t);
    const vecT<float> abc = lerpSinOMatic(ab, bc, t);
    const vecT<float> bcd = lerpSinOMatic(bc, cd, t);
    const vecT<float> middle = lerpSinOMatic(abc, bcd, t);
    left = {s.start, ab, abc, middle};
    right = {middle, bcd, cd, s.end};
}

// The piece's handles relative to its own box.
BezierSegment relativeHandles(BezierSegment piece) {
    UnoSpline::segmentToRelative(piece, false);
    return piece;
}

float handleDistance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One monotonic run from point j to point a (j < a) becomes one half-cosine Bezier; period unwraps neighbours
// across the curve's ends.
void shapeRun(Array& curve, int j, int a, bool endContinues, float period) {
    const int n = curve.validCount();
    const Point& start = curve.Points[j];
    const Point& end = curve.Points[a];
    const Point& before = curve.Points[sinOMaticWrap(j - 1, n)];
    const Point& after = curve.Points[sinOMaticWrap(a + 1, n)];
    const vecT<float> p0 = start.XY;
    const vecT<float> p3{raiseToAtLeast(end.XY.x, p0.x, period), end.XY.y};
    const vecT<float> afterXY{raiseToAtLeast(after.XY.x, p3.x, period), after.XY.y};
    const vecT<float> beforeXY{lowerToAtMost(before.XY.x, p0.x, period), before.XY.y};

    vecT<float> outHandle{kSinOMaticOutX, 0.0f};
    vecT<float> inHandle{kSinOMaticInX, 1.0f};

    // A point the curve passes through in the run's direction keeps its tangent; a turning point stays flat.
    const float yNext = curve.Points[j + 1].XY.y;
    const bool turning = beforeXY.y == p0.y || ((beforeXY.y > p0.y) == (yNext > p0.y));
    if (!turning) {
        const vecT<float> inAbsolute = lerpBox(beforeXY, p0, start.IV);
        const vecT<float> mirrored{2.0f * p0.x - inAbsolute.x, 2.0f * p0.y - inAbsolute.y};
        outHandle = relativeIn(p0, p3, mirrored, outHandle);
        const float length = std::hypot(outHandle.x, outHandle.y);
        if (length > 1.0f) outHandle = {outHandle.x / length, outHandle.y / length};
    }
    if (endContinues) {
        const vecT<float> outAbsolute = lerpBox(p3, afterXY, end.OV);
        const vecT<float> mirrored{2.0f * p3.x - outAbsolute.x, 2.0f * p3.y - outAbsolute.y};
        inHandle = relativeIn(p0, p3, mirrored, inHandle);
        const vecT<float> corner{1.0f, 1.0f};
        const float reach = handleDistance(inHandle, corner);
        if (reach > 1.0f) inHandle = lerpSinOMatic(corner, inHandle, 1.0f / reach);
    }

    const int segments = a - j;
    if (segments == 1) {
        curve.Points[j].OV = outHandle;
        curve.Points[a].IV = inHandle;
        return;
    }
    // Interior points move onto the arc, evenly spaced in x.
    BezierSegment remaining{p0, lerpBox(p0, p3, outHandle), lerpBox(p0, p3, inHandle), p3};
    for (int c = 1; c < segments; ++c) {
        const float targetX = p0.x + float(c) * (p3.x - p0.x) / float(segments);
        BezierSegment left{};
        BezierSegment right{};
        splitBezier(remaining, solveSinOMaticT(remaining, targetX), left, right);
        const BezierSegment relative = relativeHandles(left);
        curve.Points[j + c - 1].OV = relative.c1;
        curve.Points[j + c].XY = left.end;
        curve.Points[j + c].IV = relative.c2;
        remaining = right;
    }
    const BezierSegment relative = relativeHandles(remaining);
    curve.Points[a - 1].OV = relative.c1;
    curve.Points[a].IV = relative.c2;
}

void markEnds(Array& curve) {
    const int n = curve.validCount();
    for (int i = 0; i < n; ++i) curve.Points[i].setFlag(PointFlag::noInHandle | PointFlag::noOutHandle, false);
    if (n == 0) return;
    curve.Points[0].setFlag(PointFlag::noInHandle, true);
    curve.Points[n - 1].setFlag(PointFlag::noOutHandle, true);
}

// The doubled, shaped waveform back to one period: from its start to the first run's end it comes from the second
// copy, which was shaped together with the points before the seam; from there on from the first copy. The copies
// meet in one point: position and out-handle of the first copy's, in-handle of the second copy's.
bool foldPeriod(Array& curve, int originalCount, float period, int firstRunEnd) {
    const float x0 = curve.Points[0].XY.x;
    const bool added = UnoSpline::splitSegmentAt(curve, x0 + period);
    const int n = curve.validCount();
    int m = 0;
    while (m < n && curve.Points[m].XY.x < x0 + period) ++m;
    const int g = firstRunEnd;
    const int secondG = g + originalCount - 1 + (added ? 1 : 0);
    if (g < 1 || g >= m || m >= n || secondG < m || secondG >= n) return false;

    Array folded = curve;
    int count = 0;
    for (int i = m; i <= secondG; ++i) {
        folded.Points[count] = curve.Points[i];
        folded.Points[count].XY.x -= period;
        ++count;
    }
    Point& seam = folded.Points[count - 1];
    const vecT<float> seamIn = seam.IV;
    seam = curve.Points[g];
    seam.IV = seamIn;
    for (int i = g + 1; i <= m; ++i) folded.Points[count++] = curve.Points[i];
    for (int i = count; i < UnoSpline::kMaxPoints; ++i) folded.Points[i] = Point{};
    folded.count = count;
    markEnds(folded);
    curve = folded;
    return true;
}

}  // namespace

void sinOMaticShape(Array& curve) {
    const int originalCount = curve.validCount();
    if (originalCount < 2) return;
    int selectedSegments = 0;
    for (int i = 0; i + 1 < originalCount; ++i) {
        Point& p = curve.Points[i];
        p.setFlag(PointFlag::selectedSegment,
                  p.has(PointFlag::selected) && curve.Points[i + 1].has(PointFlag::selected));
        selectedSegments += p.has(PointFlag::selectedSegment) ? 1 : 0;
    }
    const float width = UnoSpline::xExtent(curve);
    const float firstY = curve.Points[0].XY.y;
    const bool periodic = firstY != 0.0f && selectedSegments == originalCount - 1 &&
                          originalCount < kSinOMaticPeriodicBelow && firstY == curve.Points[originalCount - 1].XY.y &&
                          width > 0.0f;
    const Array before = curve;
    if (periodic) {
        for (int i = 1; i < originalCount; ++i) {
            Point copy = curve.Points[i];
            copy.XY.x += width;
            UnoSpline::addPoint(curve, copy, -1);
        }
        refreshSegmentSelection(curve);  // the old last point now leads into the second copy
    }

    const int n = curve.validCount();
    const float period = UnoSpline::xExtent(curve);
    auto level = [&](int i) { return curve.Points[sinOMaticWrap(i, n)].XY.y; };
    int j = 0;
    int firstRunEnd = -1;
    while (j < n - 1) {
        int k = j + 1;
        const bool segmentSelected = curve.Points[j].has(PointFlag::selectedSegment);
        if (segmentSelected && !(level(j + 1) == level(j))) {
            const bool rising = level(j + 1) > level(j);
            auto goesOn = [rising](float from, float to) { return rising ? to > from : to < from; };
            // A run stops at the last point: continuing through the ends would pull the last point inwards.
            while (k + 1 <= n - 1 && goesOn(level(k), level(k + 1)) && curve.Points[k + 1].has(PointFlag::selected))
                ++k;
            shapeRun(curve, j, k, goesOn(level(k), level(k + 1)), period);
        }
        if (segmentSelected && firstRunEnd == -1) firstRunEnd = k;
        if (k >= n - 1) break;
        j = k;
    }

    if (periodic && !foldPeriod(curve, originalCount, width, firstRunEnd)) curve = before;
}

void sinOMatic(Array& curve) {
    TemporarySelection selection(curve, 2);
    sinOMaticShape(curve);
}

}  // namespace UNO_CurveOps
