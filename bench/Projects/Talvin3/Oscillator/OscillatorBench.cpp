// The oscillator's per-block work on the audio thread: pre-processing with nothing changed must cost next to
// nothing; a change re-pairs every neighbouring pair once. A morph on the chain is one pass over one pair. Storing
// curves and guides runs on the main thread and is measured for scale.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace OscillatorBenches {

namespace {

void quietLog(void*, const char*) {}

// An oscillator whose sixteen curves are all active, 64 points each, every morph type in turn.
std::unique_ptr<Talvin3_Oscillator> fullChain() {
    auto osc = std::make_unique<Talvin3_Oscillator>(nullptr, "OSC1: Oscillator 1", 0, -12);
    QV_CurvePosition positions[16];
    for (int c = 0; c < 16; ++c) {
        UnoSpline::Array curve = benchCurve(64, 0.4f * float(c));
        curve.MorphType = c % 5;
        osc->Curves1->setParameterComplex(c + 1, &curve, int32_t(sizeof curve));
        positions[c] = {100.0f * float(c) / 15.0f, QV_CurvePosition::kActive};
    }
    osc->Curves1->setParameterComplex(20, positions, int32_t(sizeof positions));
    return osc;
}

// A full chain, paired once, with the log kept quiet while the benchmark runs.
struct PairedChain {
    PairedChain() {
        QV_STD::setLogSink(quietLog, nullptr);
        osc = fullChain();
        osc->preProcess(nullptr);
    }
    ~PairedChain() { QV_STD::setLogSink(nullptr, nullptr); }
    std::unique_ptr<Talvin3_Oscillator> osc;
};

void BM_PreProcessUnchanged(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    for (auto _ : state) osc->preProcess(nullptr);
}
BENCHMARK(BM_PreProcessUnchanged);

// A change flag without new curves: compares all sixteen, copies and re-pairs none.
void BM_PreProcessFlagOnly(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    for (auto _ : state) {
        osc->Curves1->markChanged();
        osc->preProcess(nullptr);
    }
}
BENCHMARK(BM_PreProcessFlagOnly)->Unit(benchmark::kMicrosecond);

// The editor drags one curve: it is copied and its two pairs are paired anew (includes the 0.5 us store).
void BM_PreProcessOneCurveChanged(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    UnoSpline::Array versions[2] = {benchCurve(64, 0.3f), benchCurve(64, 0.9f)};
    versions[0].MorphType = versions[1].MorphType = 4;
    int k = 0;
    for (auto _ : state) {
        osc->Curves1->setParameterComplex(8, &versions[k ^= 1], int32_t(sizeof(UnoSpline::Array)));
        osc->preProcess(nullptr);
    }
}
BENCHMARK(BM_PreProcessOneCurveChanged)->Unit(benchmark::kMicrosecond);

// The chain's order is reversed: all fifteen pairs are paired anew.
void BM_PreProcessAllPairs(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    QV_CurvePosition orders[2][16];
    for (int c = 0; c < 16; ++c) {
        orders[0][c] = {float(c), QV_CurvePosition::kActive};
        orders[1][c] = {float(15 - c), QV_CurvePosition::kActive};
    }
    int k = 0;
    for (auto _ : state) {
        osc->Curves1->setParameterComplex(20, orders[k ^= 1], int32_t(sizeof orders[0]));
        osc->preProcess(nullptr);
    }
}
BENCHMARK(BM_PreProcessAllPairs)->Unit(benchmark::kMicrosecond);

void BM_MorphOnChain(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    float position = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(osc->curveMorph.getMorphedCurve(position));
        position = position < 99.0f ? position + 3.3f : 0.5f;
    }
}
BENCHMARK(BM_MorphOnChain)->Unit(benchmark::kMicrosecond);

void BM_RenderMorphedWave(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    std::vector<float> out(2048);
    float position = 0.5f;
    for (auto _ : state) {
        osc->curveMorph.renderWave(0, out.data(), position);
        benchmark::DoNotOptimize(out.data());
        position = position < 99.0f ? position + 3.3f : 0.5f;
    }
}
BENCHMARK(BM_RenderMorphedWave)->Unit(benchmark::kMicrosecond);

void BM_StoreCurve(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    const UnoSpline::Array curve = benchCurve(64, 2.0f);
    for (auto _ : state) osc->Curves1->setParameterComplex(5, &curve, int32_t(sizeof curve));
}
BENCHMARK(BM_StoreCurve)->Unit(benchmark::kMicrosecond);

// A guide also renders its wave and harmonic tables.
void BM_StoreGuide(benchmark::State& state) {
    PairedChain chain;
    Talvin3_Oscillator* osc = chain.osc.get();
    const UnoSpline::Array guide = benchCurve(64, 2.0f);
    for (auto _ : state) osc->Curves1->setParameterComplex(17, &guide, int32_t(sizeof guide));
}
BENCHMARK(BM_StoreGuide)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace OscillatorBenches
