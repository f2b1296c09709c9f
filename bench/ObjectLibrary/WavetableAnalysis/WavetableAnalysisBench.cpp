// The wave import's analysis of a 5 s monophonic sound at 44.1 kHz (goal: under 2 s on one core).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/PitchDetection.h"

namespace {

// A decaying tone of a few harmonics with a slow vibrato around the given pitch.
Eigen::VectorXd tone(double seconds, double pitch) {
    const double rate = 44100.0;
    Eigen::VectorXd x(static_cast<Eigen::Index>(seconds * rate));
    double phase = 0.0;
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        const double t = j / rate;
        phase += 2.0 * std::numbers::pi * pitch * (1.0 + 0.01 * std::sin(2.0 * std::numbers::pi * 5.0 * t)) / rate;
        x(j) = std::exp(-0.3 * t) *
               (std::sin(phase) + 0.5 * std::sin(2.0 * phase + 0.4) + 0.25 * std::sin(3.0 * phase + 1.1));
    }
    return x;
}

void BM_AnalyseFiveSeconds(benchmark::State& state) {
    const Eigen::VectorXd sound = tone(5.0, static_cast<double>(state.range(0)));
    for (auto _ : state) {
        WavetableAnalysis::AudioToWavetable analysis(sound, 32, 44100, 1024, 0.04);
        benchmark::DoNotOptimize(analysis.spectra.data());
        state.counters["periods"] = static_cast<double>(analysis.periods.size());
    }
}
BENCHMARK(BM_AnalyseFiveSeconds)->Arg(55)->Arg(110)->Arg(440)->Arg(1760)->Unit(benchmark::kMillisecond);

void BM_DetectPitch(benchmark::State& state) {
    const Eigen::VectorXd window = tone(0.2, 110.0).head(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(WavetableAnalysis::detectPitch(window, 44100, 50.0));
}
BENCHMARK(BM_DetectPitch)->Arg(1404)->Arg(6174)->Unit(benchmark::kMicrosecond);

}  // namespace
