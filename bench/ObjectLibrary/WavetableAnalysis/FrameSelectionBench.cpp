// Frame selection of the wave import: the closeness of every pair of periods dominates (n(n-1)/2 distances of L
// bins). Goal: 1,000 periods at L = 1024 in under 1 s on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/FrameSelection.h"
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"

namespace {

using WavetableAnalysis::AudioToWavetable;

// Normalised, floored spectra of deterministic noise, one column per period.
Eigen::MatrixXd noiseSpectra(Eigen::Index L, Eigen::Index n) {
    Eigen::MatrixXd S(L, n);
    uint32_t state = 99;
    for (Eigen::Index j = 0; j < S.size(); ++j) {
        state = state * 1664525u + 1013904223u;
        S.data()[j] = 1e-7 + static_cast<double>(state >> 8) / 16777216.0;
    }
    return S;
}

// An analysed object carrying n periods of L-bin spectra, every other period voiced.
std::unique_ptr<AudioToWavetable> objectOfPeriods(Eigen::Index L, Eigen::Index n) {
    Eigen::VectorXd x(11);
    x << 0, 0, 2, -2, 2, -2, 2, -2, 2, 1, 0;
    auto analysis = std::make_unique<AudioToWavetable>(x, 32, 44100, 16, 0.04);
    analysis->periods.assign(static_cast<size_t>(n), {0, 2});
    analysis->voiced.assign(static_cast<size_t>(n), false);
    for (size_t i = 0; i < analysis->voiced.size(); i += 2) analysis->voiced[i] = true;
    analysis->spectra = noiseSpectra(L, n);
    return analysis;
}

void BM_ComputeTotalDiss(benchmark::State& state) {
    const Eigen::Index n = state.range(0);
    const Eigen::Index L = state.range(1);
    const auto analysis = objectOfPeriods(L, n);
    const Eigen::VectorXd w = WavetableAnalysis::aWeightingPerBin(L, 44100);
    for (auto _ : state) {
        analysis->computeTotalDiss(w);
        benchmark::DoNotOptimize(analysis->totalDiss.data());
    }
    state.counters["distances"] = static_cast<double>(n * (n - 1) / 2);
}
BENCHMARK(BM_ComputeTotalDiss)->Args({200, 1024})->Args({1000, 1024})->Unit(benchmark::kMillisecond);

void BM_Selector(benchmark::State& state) {
    const auto selectors = {WavetableAnalysis::selectPerPart, WavetableAnalysis::selectChain,
                            WavetableAnalysis::selectSplitRanges, WavetableAnalysis::selectFillGaps};
    const auto select = *(selectors.begin() + state.range(0) - 1);
    const Eigen::MatrixXd S = noiseSpectra(1024, 1000);
    const Eigen::VectorXd w = WavetableAnalysis::aWeightingPerBin(1024, 44100);
    for (auto _ : state) benchmark::DoNotOptimize(select(S, w, 16).indices.data());
}
BENCHMARK(BM_Selector)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
