// A wave update renders one curve per voice on the audio thread; goals: "Precise" of 16 points <= 20 us,
// "Fast" <= 5 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"

namespace {

// Method and Spectrum are fixed at compile time, so each pair is a function of its own that can be
// registered by name. The point count arrives at run time through Arg.
template <int Method, bool Spectrum>
void BM_Render(benchmark::State& state) {
    // The count must be at least 2, because benchCurve divides by n - 1.
    const UnoSpline::Array curve = benchCurve(int(state.range(0)), 0.0f);
    // The buffer follows the kind of output: harmonics for a spectrum, samples for a wave.
    std::vector<float> out(Spectrum ? Y3O_CurveRender::kHarmonicCount : Y3O_CurveRender::kWaveSize);
    Y3O_CurveRender r;
    r.setRenderMethod(Method);
    r.setSource(curve, nullptr);
    for (auto _ : state) {
        if (Spectrum) r.renderSpectrum(0, out.data(), 0.0f);
        else r.renderWave(0, out.data(), 0.0f);
        benchmark::DoNotOptimize(out.data());
    }
}

constexpr int kPrecise = Y3O_CurveRender::Precise;
constexpr int kFast = Y3O_CurveRender::Fast;
constexpr int kRough = Y3O_CurveRender::Rough;
// Running 16 and 256 points shows how the cost grows with the length of the curve.
BENCHMARK(BM_Render<kPrecise, false>)->Name("WavePrecise")->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<kFast, false>)->Name("WaveFast")->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<kRough, false>)->Name("WaveRough")->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<kPrecise, true>)->Name("SpectrumPrecise")->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<kFast, true>)->Name("SpectrumFast")->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
