// "Precise": solves x(t) = position for every sample, four positions at once, each carrying its last solution
// forward as the next starting guess, so that a smooth curve converges in one or two Newton steps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ObjectLibrary/UnoSpline_Extent.h"
#include "Projects/Talvin3/Y3O_CurveRender.h"
#include "Projects/Talvin3/Y3O_CurveRender_Geometry.h"
#include "VoxarumFrame/QV_STD.h"

using namespace UnoSpline;
using namespace Y3O_CurveRenderGeometry;

namespace {

constexpr int kLanes = 4;
constexpr int kNewtonSteps = 20;
constexpr int kHalvings = 50;
constexpr float kTolerance = 1e-5f;
constexpr float kNone = -std::numeric_limits<float>::infinity();
constexpr float kBeyond = std::numeric_limits<float>::infinity();

// Four independent walks over the curve. Plain arrays of four so that the compiler can keep each in one vector.
struct Lanes {
    float x[kLanes];                          // sample position
    float t[kLanes];                          // guess, then solution
    float t1[kLanes];                         // previous solution
    float d1[kLanes];                         // previous difference of solutions
    float x0[kLanes], x1[kLanes], x2[kLanes], x3[kLanes];
    float y0[kLanes], y1[kLanes], y2[kLanes], y3[kLanes];
    float endX[kLanes];                       // the current segment's P3.x
    int segment[kLanes];                      // the current segment's start index
    bool solve[kLanes];                       // false: the lane holds a fixed level
    float held[kLanes];

    Lanes() {
        for (int l = 0; l < kLanes; ++l) {
            x[l] = t[l] = t1[l] = d1[l] = 0.0f;
            endX[l] = kNone;
            segment[l] = -1;
            solve[l] = false;
            held[l] = 0.0f;
        }
    }

    float bx(int l, float at) const { return bezier(x0[l], x1[l], x2[l], x3[l], at); }
    float by(int l, float at) const { return bezier(y0[l], y1[l], y2[l], y3[l], at); }
    float slopeX(int l, float at) const {
        const float u = 1.0f - at;
        return 3.0f * u * u * (x1[l] - x0[l]) + 6.0f * u * at * (x2[l] - x1[l]) + 3.0f * at * at * (x3[l] - x2[l]);
    }
    bool misses(int l, float at) const { return solve[l] && std::fabs(bx(l, at) - x[l]) > kTolerance; }

    // Takes segment k (points k and k + 1) and starts from the linear estimate of t.
    void enter(int l, const Array& curve, int k) {
        const BezierSegment s = segmentBetween(curve.Points[k], curve.Points[k + 1]);
        x0[l] = s.start.x, x1[l] = s.c1.x, x2[l] = s.c2.x, x3[l] = s.end.x;
        y0[l] = s.start.y, y1[l] = s.c1.y, y2[l] = s.c2.y, y3[l] = s.end.y;
        segment[l] = k;
        endX[l] = s.end.x;
        solve[l] = true;
        const float estimate = (x[l] - s.start.x) / (s.end.x - s.start.x);
        t[l] = estimate;
        t1[l] = 0.0f;
        d1[l] = estimate;
    }

    // Positions the curve does not define (right of its last point, or on a vertical run that ends it) hold the
    // last point's level.
    void hold(int l, float level) {
        solve[l] = false;
        held[l] = level;
        endX[l] = kBeyond;
    }

    void bisect() {
        float lo[kLanes], hi[kLanes];
        for (int l = 0; l < kLanes; ++l) lo[l] = 0.0f, hi[l] = 1.0f;
        for (int h = 0; h < kHalvings; ++h) {
            bool anyMiss = false;
            for (int l = 0; l < kLanes; ++l) {
                t[l] = (lo[l] + hi[l]) * 0.5f;
                anyMiss |= misses(l, t[l]);
            }
            if (!anyMiss) return;
            for (int l = 0; l < kLanes; ++l) (bx(l, t[l]) < x[l] ? lo[l] : hi[l]) = t[l];
        }
        for (int l = 0; l < kLanes; ++l) t[l] = (lo[l] + hi[l]) * 0.5f;
    }

    // Newton on all four lanes together; a zero slope or a step out of the segment sends all of them to bisection.
    void solveT() {
        for (int step = 0; step < kNewtonSteps; ++step) {
            bool stepping[kLanes];
            bool anyMiss = false;
            for (int l = 0; l < kLanes; ++l) anyMiss |= (stepping[l] = misses(l, t[l]));
            if (!anyMiss) return;
            float next[kLanes];
            bool fails = false;
            for (int l = 0; l < kLanes; ++l) {
                next[l] = t[l];
                if (!stepping[l]) continue;
                const float slope = slopeX(l, t[l]);
                next[l] = t[l] - (bx(l, t[l]) - x[l]) / slope;
                fails |= slope == 0.0f || next[l] < 0.0f || next[l] > 1.0f;
            }
            if (fails) return bisect();
            for (int l = 0; l < kLanes; ++l) t[l] = next[l];
        }
    }

    // The level at the solution, and a second-order extrapolation of the next sample's t.
    float finish(int l) {
        if (!solve[l]) return held[l];
        const float d = t[l] - t1[l];
        const float y = by(l, t[l]);
        t1[l] = t[l];
        t[l] = t[l] + 2.0f * d - d1[l];
        d1[l] = d;
        return y;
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
        bool anyPast = false;
        for (int l = 0; l < kLanes; ++l) anyPast |= lanes.x[l] > lanes.endX[l];
        if (anyPast) {
            for (int l = 0; l < kLanes; ++l) {
                if (!(lanes.x[l] >= lanes.endX[l])) continue;
                int k = lanes.segment[l] + 2;
                while (k < n && lanes.x[l] >= curve.Points[k].XY.x) ++k;
                if (k < n) lanes.enter(l, curve, k - 1);
                else lanes.hold(l, curve.Points[n - 1].XY.y);
            }
        }
        lanes.solveT();
        for (int l = 0; l < kLanes; ++l) {
            const float y = lanes.finish(l);
            out[l * kPerLane + j] = 2.0f * y - 1.0f;
            lanes.x[l] += step;
        }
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
        bool examine = false;
        for (int l = 0; l < kLanes; ++l) {
            lanes.x[l] = positions[std::min(l * perLane + j, count - 1)];
            examine |= lanes.endX[l] <= lanes.x[l];
        }
        if (examine) {
            for (int l = 0; l < kLanes; ++l) {
                if (lanes.x[l] > lanes.endX[l]) {
                    int k = lanes.segment[l] + 2;
                    while (k < n && lanes.x[l] > p[k].XY.x) ++k;
                    if (k < n) lanes.enter(l, curve, k - 1);
                    else lanes.hold(l, p[n - 1].XY.y);
                }
                const int s = lanes.segment[l];
                // Read exactly at an upward vertical step, the value is the top of the run, not its foot.
                if (lanes.solve[l] && lanes.x[l] == lanes.endX[l] && s < n - 2 && p[s + 2].XY.x == p[s + 1].XY.x &&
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
        for (int l = 0; l < kLanes; ++l) {
            const float y = lanes.finish(l);
            const int index = l * perLane + j;
            if (index < count) out[index] = y;
        }
    }
}
