// Curve fitting and guide combination run on the main thread while the user waits: a fit of one wave cycle and a
// combination of two unit-wide curves should each take well under half a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "ObjectLibrary/Splines/UnoSpline_Guide.h"
#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"

namespace {

UnoSpline::CurveFitter::Samples waveSamples(int n) {
    UnoSpline::CurveFitter::Samples samples;
    for (int i = 0; i < n; ++i) {
        const float x = float(i) / float(n - 1);
        const float phase = 2.0f * std::numbers::pi_v<float> * x;
        samples.push_back({x, 0.5f + 0.3f * std::sin(phase) + 0.1f * std::sin(3.0f * phase)});
    }
    return samples;
}

void BM_FitCurve(benchmark::State& state) {
    const UnoSpline::CurveFitter::Samples samples = waveSamples(int(state.range(0)));
    for (auto _ : state) {
        UnoSpline::CurveFitter fitter;
        fitter.samples = samples;
        fitter.fitCurve(int(state.range(1)), false, 0.0f);
        benchmark::DoNotOptimize(fitter.curve.count);
    }
}
BENCHMARK(BM_FitCurve)->Args({2040, 15})->Unit(benchmark::kMillisecond);

void BM_CombineWithGuide(benchmark::State& state) {
    const int n = int(state.range(0));
    const UnoSpline::Array curve = benchCurve(n, 0.0f);
    const UnoSpline::Array guide = benchCurve(n, 2.0f);
    for (auto _ : state) {
        UnoSpline::Array combined = curve;
        UnoSpline::combineWithGuide(combined, guide, true);
        benchmark::DoNotOptimize(combined.count);
    }
}
BENCHMARK(BM_CombineWithGuide)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// An envelope curve reaching x 128: the sampling is capped, so this stays near the unit-extent figure.
void BM_FindCrossingsWideEnvelope(benchmark::State& state) {
    UnoSpline::Array a = benchCurve(8, 0.0f);
    UnoSpline::Array b = benchCurve(8, 2.0f);
    for (int i = 0; i < 8; ++i) {
        a.Points[i].XY.x *= 128.0f;
        b.Points[i].XY.x *= 128.0f;
    }
    for (auto _ : state) benchmark::DoNotOptimize(UnoSpline::findCrossings(a, b, false).size());
}
BENCHMARK(BM_FindCrossingsWideEnvelope)->Unit(benchmark::kMillisecond);

}  // namespace
