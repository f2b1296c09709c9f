// The wave import's analysis of a 5 s monophonic sound at 44.1 kHz (goal: under 2 s on one core).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <map>
#include <utility>
#include <vector>
#include <numbers>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/PitchDetection.h"
#include "Platform/Accelerate/QV_DoubleFFT.h"
#include "bench/ReferenceRatio.h"

namespace {

// A decaying tone of a few harmonics with a slow vibrato around the given pitch.
Eigen::VectorXd tone(double seconds, double pitch) {
    // Must equal the 44100 handed to the analysis and to detectPitch, or the pitch they see would
    // not be the one asked for.
    const double rate = 44100.0;
    Eigen::VectorXd x(static_cast<Eigen::Index>(seconds * rate));
    double phase = 0.0;
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        const double t = j / rate;
        // The phase is accumulated rather than computed from t, so the vibrato bends the frequency
        // without jumps. A pitch of 110 swings between 108.9 and 111.1 Hz five times a second.
        phase += 2.0 * std::numbers::pi * pitch * (1.0 + 0.01 * std::sin(2.0 * std::numbers::pi * 5.0 * t)) / rate;
        x(j) = std::exp(-0.3 * t) *
               (std::sin(phase) + 0.5 * std::sin(2.0 * phase + 0.4) + 0.25 * std::sin(3.0 * phase + 1.1));
    }
    return x;
}

void BM_AnalyseFiveSeconds(benchmark::State& state) {
    const Eigen::VectorXd sound = tone(5.0, static_cast<double>(state.range(0)));
    for (auto _ : state) {
        // The constructor does the whole analysis: spectra and periods are read straight after it,
        // with no further call.
        WavetableAnalysis::AudioToWavetable analysis(sound, 32, 44100, 1024, 0.04);
        benchmark::DoNotOptimize(analysis.spectra.data());
        state.counters["periods"] = static_cast<double>(analysis.periods.size());
    }
}
BENCHMARK(BM_AnalyseFiveSeconds)->Arg(55)->Arg(110)->Arg(440)->Arg(1760)->Unit(benchmark::kMillisecond);

using TransformCounts = std::map<std::pair<int, size_t>, size_t>;

TransformCounts keptUses() {
    TransformCounts uses;
    // Entries with the same kind and length are added together, and a key seen for the first time
    // starts from zero.
    for (const QV_Accelerate::KeptTransform& kept : QV_Accelerate::keptTransforms())
        uses[{int(kept.kind), kept.length}] += kept.uses;
    return uses;
}

// The transforms one analysis runs, alone: each kind and length as often as the analysis ran it, with kept plans.
void runTransforms(const TransformCounts& counts) {
    for (const auto& [key, count] : counts) {
        const size_t n = key.second;
        Eigen::VectorXd samples = Eigen::VectorXd::Ones(Eigen::Index(n));
        // A real transform of even length n has n / 2 + 1 distinct bins: 513 for n = 1024.
        Eigen::VectorXcd bins = Eigen::VectorXcd::Ones(Eigen::Index(n / 2 + 1));
        Eigen::VectorXcd values = Eigen::VectorXcd::Ones(Eigen::Index(n));
        for (size_t k = 0; k < count; ++k) {
            if (key.first == QV_Accelerate::KeptTransform::forwardReal)
                QV_Accelerate::forwardRealDouble(samples.data(), n, bins.data(), 1.0);
            else if (key.first == QV_Accelerate::KeptTransform::backwardReal)
                QV_Accelerate::backwardRealDouble(bins.data(), n, samples.data(), 1.0);
            else
                QV_Accelerate::backwardComplexDouble(values.data(), n, 1.0);
        }
        benchmark::DoNotOptimize(samples.data());
        benchmark::DoNotOptimize(values.data());
    }
}

// The analysis of a 10 s sound against its transforms alone (goal: at most 0.35 s).
void BM_AnalyseWav10s(benchmark::State& state) {
    const Eigen::VectorXd sound = tone(10.0, 110.0);
    const auto analyse = [&] {
        WavetableAnalysis::AudioToWavetable analysis(sound, 32, 44100, 1024, 0.04);
        benchmark::DoNotOptimize(analysis.spectra.data());
    };
    // The use counts are running totals, so one analysis is isolated by taking them before and
    // after it. This has to happen before runAgainstReference, whose runs add to the same totals.
    const TransformCounts before = keptUses();
    analyse();
    TransformCounts counts = keptUses();
    // A key with 40 uses before and 100 after is left with 60, and a key missing from the first
    // snapshot keeps its full count. The counts are unsigned, so this relies on totals that do not
    // shrink in between.
    for (auto& [key, count] : counts)
        if (auto found = before.find(key); found != before.end()) count -= found->second;
    // The reference repeats only the transforms, so the gap between the two times is what the
    // analysis spends on everything else.
    runAgainstReference(state, analyse, [&] { runTransforms(counts); });
    size_t transforms = 0;
    for (const auto& entry : counts) transforms += entry.second;
    state.counters["transforms"] = double(transforms);
}
BENCHMARK(BM_AnalyseWav10s)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DetectPitch(benchmark::State& state) {
    // The tone has about 8,820 samples, enough for the longest window of 6,174, which lasts 140
    // ms. The shorter one of 1,404 lasts about 32 ms.
    const Eigen::VectorXd window = tone(0.2, 110.0).head(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(WavetableAnalysis::detectPitch(window, 44100, 50.0));
}
BENCHMARK(BM_DetectPitch)->Arg(1404)->Arg(6174)->Unit(benchmark::kMicrosecond);

}  // namespace
