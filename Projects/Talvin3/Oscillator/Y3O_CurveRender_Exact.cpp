// "Precise": solves x(t) = position for every sample, four positions at once, each carrying its last solution
// forward as the next starting guess, so that a smooth curve converges in one or two Newton steps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "VoxarumFrame/Base/QV_STD.h"

using namespace UnoSpline;

namespace {

constexpr int kLanes = 4;
constexpr int kNewtonSteps = 20;
constexpr int kHalvings = 50;
constexpr float kTolerance = 1e-5f;
constexpr float kNone = -std::numeric_limits<float>::infinity();
constexpr float kBeyond = std::numeric_limits<float>::infinity();

// Four floats in one SIMD register (SSE on x86-64); comparisons give all-ones lanes.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));

bool any(Mask4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
Float4 select(Mask4 m, Float4 a, Float4 b) { return m ? a : b; }
Float4 splat(float v) { return Float4{v, v, v, v}; }

Float4 bezier4(Float4 p0, Float4 p1, Float4 p2, Float4 p3, Float4 t) {
    const Float4 u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// Four independent walks over the curve, solved together.
struct Lanes {
    Float4 x{};                  // sample position
    Float4 t{};                  // guess, then solution
    Float4 t1{};                 // previous solution
    Float4 d1{};                 // previous difference of solutions
    Float4 x0{}, x1{}, x2{}, x3{};
    Float4 y0{}, y1{}, y2{}, y3{};
    Float4 endX = splat(kNone);  // the current segment's P3.x
    Float4 held{};
    Mask4 solve{};               // all ones: the lane solves; zero: it holds a fixed level
    int segment[kLanes] = {-1, -1, -1, -1};  // the current segment's start index

    Float4 bx(Float4 at) const { return bezier4(x0, x1, x2, x3, at); }
    Float4 by(Float4 at) const { return bezier4(y0, y1, y2, y3, at); }
    Float4 slopeX(Float4 at) const {
        const Float4 u = 1.0f - at;
        return 3.0f * u * u * (x1 - x0) + 6.0f * u * at * (x2 - x1) + 3.0f * at * at * (x3 - x2);
    }
    // Lanes still further than the tolerance from their position (a NaN error counts as met).
    Mask4 misses(Float4 error) const { return ((error > kTolerance) | (error < -kTolerance)) & solve; }

    // Takes segment k (points k and k + 1) and starts from the linear estimate of t.
    void enter(int l, const Array& curve, int k) {
        const BezierSegment s = segmentBetween(curve.Points[k], curve.Points[k + 1]);
        x0[l] = s.start.x, x1[l] = s.c1.x, x2[l] = s.c2.x, x3[l] = s.end.x;
        y0[l] = s.start.y, y1[l] = s.c1.y, y2[l] = s.c2.y, y3[l] = s.end.y;
        segment[l] = k;
        endX[l] = s.end.x;
        solve[l] = -1;
        const float estimate = (x[l] - s.start.x) / (s.end.x - s.start.x);
        t[l] = estimate;
        t1[l] = 0.0f;
        d1[l] = estimate;
    }

    // Positions the curve does not define (right of its last point, or on a vertical run that ends it) hold the
    // last point's level.
    void hold(int l, float level) {
        solve[l] = 0;
        held[l] = level;
        endX[l] = kBeyond;
    }

    void bisect() {
        Float4 lo = splat(0.0f), hi = splat(1.0f);
        for (int h = 0; h < kHalvings; ++h) {
            t = (lo + hi) * 0.5f;
            const Float4 x_t = bx(t);
            if (!any(misses(x_t - x))) return;
            const Mask4 below = x_t < x;
            lo = select(below, t, lo);
            hi = select(below, hi, t);
        }
        t = (lo + hi) * 0.5f;
    }

    // Newton on all four lanes together; a zero slope or a step out of the segment sends all of them to bisection.
    void solveT() {
        for (int step = 0; step < kNewtonSteps; ++step) {
            const Float4 error = bx(t) - x;
            const Mask4 stepping = misses(error);
            if (!any(stepping)) return;
            const Float4 slope = slopeX(t);
            const Float4 next = t - error / slope;
            if (any(stepping & ((slope == 0.0f) | (next < 0.0f) | (next > 1.0f)))) return bisect();
            t = select(stepping, next, t);
        }
    }

    // The levels at the solutions, and a second-order extrapolation of the next sample's t.
    Float4 finish() {
        const Float4 y = by(t);
        const Float4 d = t - t1;
        t1 = t;
        t = t + 2.0f * d - d1;
        d1 = d;
        return select(solve, y, held);
    }
};

}  // namespace

void Y3O_CurveRender::renderWaveExact(const Array& curve, float* out) {
    const int n = curve.validCount();
    if (n == 0) return;
    const float firstX = curve.Points[0].XY.x;
    const float e = xExtent(curve);
    if (n < 2 || !(e > 0.0f)) {
        // Nothing to solve along x: the whole cycle holds the last point's level.
        for (int i = 0; i < kWaveSize; ++i) out[i] = 2.0f * curve.Points[n - 1].XY.y - 1.0f;
        return;
    }
    constexpr int kPerLane = kWaveSize / kLanes;
    const double h = double(e) / kWaveSize;
    const float step = float(h);
    Lanes lanes;
    for (int l = 0; l < kLanes; ++l) lanes.x[l] = float(firstX + l * kPerLane * h);
    for (int j = 0; j < kPerLane; ++j) {
        if (any(lanes.x > lanes.endX)) {
            for (int l = 0; l < kLanes; ++l) {
                if (!(lanes.x[l] >= lanes.endX[l])) continue;
                int k = lanes.segment[l] + 2;
                while (k < n && lanes.x[l] >= curve.Points[k].XY.x) ++k;
                if (k < n) lanes.enter(l, curve, k - 1);
                else lanes.hold(l, curve.Points[n - 1].XY.y);
            }
        }
        lanes.solveT();
        const Float4 sample = 2.0f * lanes.finish() - 1.0f;
        for (int l = 0; l < kLanes; ++l) out[l * kPerLane + j] = sample[l];
        lanes.x += step;
    }
}

void Y3O_CurveRender::renderValuesExact(const Array& curve, const float* positions, int count, float* out) {
    const int n = curve.validCount();
    if (n == 0 || count <= 0) return;
    if (n < 2 || !(xExtent(curve) > 0.0f)) {
        for (int i = 0; i < count; ++i) out[i] = curve.Points[n - 1].XY.y;
        return;
    }
    const Point* p = curve.Points;
    const int perLane = (count + 3) / 4;
    Lanes lanes;
    for (int j = 0; j < perLane; ++j) {
        for (int l = 0; l < kLanes; ++l) lanes.x[l] = positions[std::min(l * perLane + j, count - 1)];
        if (any(lanes.endX <= lanes.x)) {
            for (int l = 0; l < kLanes; ++l) {
                if (lanes.x[l] > lanes.endX[l]) {
                    int k = lanes.segment[l] + 2;
                    while (k < n && lanes.x[l] > p[k].XY.x) ++k;
                    if (k < n) lanes.enter(l, curve, k - 1);
                    else lanes.hold(l, p[n - 1].XY.y);
                }
                const int s = lanes.segment[l];
                // Read exactly at an upward vertical step, the value is the top of the run, not its foot.
                if (lanes.solve[l] != 0 && lanes.x[l] == lanes.endX[l] && s < n - 2 && p[s + 2].XY.x == p[s + 1].XY.x &&
                    p[s + 2].XY.y > p[s + 1].XY.y) {
                    int k = s + 2;
                    while (k < n - 2 && p[k].XY.x == p[k + 1].XY.x) ++k;
                    if (k >= n - 1 || p[k].XY.x == p[k + 1].XY.x) {
                        lanes.hold(l, p[n - 1].XY.y);
                        continue;
                    }
                    if (p[k].XY.x > lanes.x[l]) QV_STD::printMessage("Bug 2");
                    if (lanes.x[l] > p[k + 1].XY.x) QV_STD::printMessage("Bug 3");
                    lanes.enter(l, curve, k);
                    lanes.t[l] = 0.0f;
                }
            }
        }
        lanes.solveT();
        const Float4 y = lanes.finish();
        for (int l = 0; l < kLanes; ++l) {
            const int index = l * perLane + j;
            if (index < count) out[index] = y[l];
        }
    }
}
