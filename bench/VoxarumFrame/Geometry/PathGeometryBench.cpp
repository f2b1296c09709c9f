// Path geometry runs inside every polygon fill and curve redraw of the editor: simplifying 10,000 points should take
// under 1 ms, clipping a 1,000-point polygon to a frame under 0.2 ms, flattening 100 spline segments under 50 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "VoxarumFrame/Geometry/QV_GeometryClip.h"

namespace {

using P = vecT<float>;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A wobbly closed outline of n points around (cx, cy): the shape of a filled curve.
std::vector<P> wobblyOutline(int n, float cx, float cy, float radius) {
    std::vector<P> points;
    for (int i = 0; i < n; ++i) {
        const float a = kTwoPi * float(i) / float(n);
        const float r = radius * (1.0f + 0.2f * std::sin(7.0f * a) + 0.002f * std::sin(301.0f * a));
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

void BM_SimplifyPolygons(benchmark::State& state) {
    // Four sub-paths of 2,500 points each, as a fill of several curves hands them over.
    std::vector<P> input;
    for (int k = 0; k < 4; ++k) {
        const std::vector<P> part = wobblyOutline(2500, 300.0f * float(k), 200.0f, 150.0f);
        input.insert(input.end(), part.begin(), part.end());
        if (k < 3) input.push_back(QV_Geometry::kSeparator);
    }
    std::vector<P> points;
    points.reserve(input.size());
    for (auto _ : state) {
        points.assign(input.begin(), input.end());
        QV_Geometry::simplifyPolygons(points, 0, 0.125f);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["kept"] = double(points.size());
}
BENCHMARK(BM_SimplifyPolygons)->Unit(benchmark::kMicrosecond);

void BM_ClipPolygon(benchmark::State& state) {
    // Centred on the frame's corner: the outline leaves and re-enters the frame several times.
    const std::vector<P> subject = wobblyOutline(1000, 100.0f, 100.0f, 60.0f);
    const std::vector<P> frame{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    std::vector<P> out;
    out.reserve(4 * subject.size());
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(QV_Geometry::clipPolygon(subject, frame, out));
    }
    state.counters["points"] = double(out.size());
}
BENCHMARK(BM_ClipPolygon)->Unit(benchmark::kMicrosecond);

void BM_FlattenSplineArray(benchmark::State& state) {
    // 100 curved segments of about 40 units each: a curve drawn across a 4,000-pixel strip.
    std::vector<SplineSegment> array;
    for (int i = 0; i < 100; ++i) {
        const P start{40.0f * float(i), 100.0f + 30.0f * std::sin(0.3f * float(i))};
        const P end{40.0f * float(i + 1), 100.0f + 30.0f * std::sin(0.3f * float(i + 1))};
        array.push_back({start, start + P{3.0f, -20.0f}, end + P{-3.0f, 20.0f}, end});
    }
    std::vector<P> points;
    points.reserve(100 * 257);
    for (auto _ : state) {
        points.clear();
        QV_Geometry::flattenSplineArray(points, array);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_FlattenSplineArray)->Unit(benchmark::kMicrosecond);

}  // namespace
