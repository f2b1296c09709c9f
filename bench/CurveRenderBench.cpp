// A wave update renders one curve per voice on the audio thread; goals: "Precise" of 16 points <= 20 us,
// "Fast" <= 5 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ObjectLibrary/UnoSpline_Points.h"
#include "Projects/Talvin3/Y3O_CurveRender.h"

namespace {

// Spreads `n` points evenly from x = 0 to x = 1, with heights between 0.1 and 0.9. `n` must be at
// least 2, because the spacing divides by `n - 1`; 16 points lie 1/15 apart.
UnoSpline::Array curveWithPoints(int n) {
    UnoSpline::Array a;
    for (int i = 0; i < n; ++i) {
        UnoSpline::Point p;
        p.XY = {float(i) / float(n - 1), 0.5f + 0.4f * std::sin(float(i))};
        p.OV = {0.2f, 0.7f};  // curved segments, so the solver iterates
        p.IV = {0.6f, 0.1f};
        UnoSpline::addPoint(a, p, -1);
    }
    return a;
}

// The curve, the output buffer and the renderer are set up before the loop, so only the rendering
// itself is timed. `state.range(0)` is the point count given by `Arg`.
void renderWave(benchmark::State& state, int method) {
    const UnoSpline::Array curve = curveWithPoints(int(state.range(0)));
    std::vector<float> out(Y3O_CurveRender::kWaveSize);
    Y3O_CurveRender r;
    r.setRenderMethod(method);
    r.setSource(curve, nullptr);
    for (auto _ : state) {
        r.renderWave(0, out.data(), 0.0f);
        // Marks the output as used, so that the compiler cannot drop the rendering.
        benchmark::DoNotOptimize(out.data());
    }
}

// Same setup as `renderWave`, but the buffer holds one float per harmonic instead of one per wave
// sample.
void renderSpectrum(benchmark::State& state, int method) {
    const UnoSpline::Array curve = curveWithPoints(int(state.range(0)));
    std::vector<float> out(Y3O_CurveRender::kHarmonicCount);
    Y3O_CurveRender r;
    r.setRenderMethod(method);
    r.setSource(curve, nullptr);
    for (auto _ : state) {
        r.renderSpectrum(0, out.data(), 0.0f);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_WavePrecise(benchmark::State& state) { renderWave(state, Y3O_CurveRender::Precise); }
void BM_WaveFast(benchmark::State& state) { renderWave(state, Y3O_CurveRender::Fast); }
void BM_WaveRough(benchmark::State& state) { renderWave(state, Y3O_CurveRender::Rough); }
void BM_SpectrumPrecise(benchmark::State& state) { renderSpectrum(state, Y3O_CurveRender::Precise); }
void BM_SpectrumFast(benchmark::State& state) { renderSpectrum(state, Y3O_CurveRender::Fast); }

// 16 points is the size the goals are set for; 256 shows how the cost grows with the number of
// points.
BENCHMARK(BM_WavePrecise)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveFast)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveRough)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumPrecise)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumFast)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
