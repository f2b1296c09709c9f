// The spline editor's work on every mouse move and every draw: the hit test over a full 256-point curve (its
// sorted copy included) at places that reach each of its tests, and the harmonic grid's line rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"

namespace {

UnoSpline::Array fullCurve() {
    UnoSpline::Array curve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.4f * std::sin(float(i) * 0.3f)};
        curve.Points[i].indexUnsorted = int16_t(i);
        curve.Points[i].setFlag(UnoSpline::PointFlag::selected, i % 3 == 0);
        curve.Points[i].setFlag(UnoSpline::PointFlag::hasMorphVector, i % 5 == 0);
        curve.Points[i].MV = {curve.Points[i].XY.x, 1.0f - curve.Points[i].XY.y};
    }
    curve.curveFlags = UnoSpline::CurveFlag::openCurve;
    curve.loopStart = 0.25f;
    curve.loopEnd = 0.75f;
    return curve;
}

void BM_HitTest256Points(benchmark::State& state) {
    UnoSpline::Array curve = fullCurve();
    CurveFrame frame;
    frame.bounds = {20, 20, 600, 200};
    frame.curve = &curve;
    // A mouse path over the area, across the curve and through the loop band.
    std::vector<vecT<float>> path;
    for (int i = 0; i < 64; ++i) path.push_back({20.0f + 9.4f * float(i), 5.0f + float((i * 37) % 220)});
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hitTest(frame, path[at]));
        at = (at + 1) % path.size();
    }
}
BENCHMARK(BM_HitTest256Points)->Unit(benchmark::kMicrosecond);

void BM_HarmonicGridUpdateXLines(benchmark::State& state) {
    UNO_Grid_LogarithmicX grid;
    // The curve-x distance 8 pixels span on an editor 600 pixels wide.
    const float minSpacing = 8.0f / 600.0f;
    for (auto _ : state) {
        grid.updateXLines(minSpacing, 1.0f);
        benchmark::DoNotOptimize(grid.getNumXLines(1.0f));
    }
    state.counters["lines"] = double(grid.getNumXLines(1.0f));
}
BENCHMARK(BM_HarmonicGridUpdateXLines)->Unit(benchmark::kMicrosecond);

void BM_HarmonicGridUpdateXLinesAllHarmonics(benchmark::State& state) {
    UNO_Grid_LogarithmicX grid;
    for (auto _ : state) {
        grid.updateXLines(1e-6f, 1.0f);
        benchmark::DoNotOptimize(grid.getNumXLines(1.0f));
    }
}
BENCHMARK(BM_HarmonicGridUpdateXLinesAllHarmonics)->Unit(benchmark::kMicrosecond);

}  // namespace
