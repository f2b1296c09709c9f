// The oscillator morphs its curves on the audio thread: a morph of two 64-point curves <= 10 us. Pairing runs
// once per curve change, never per block; it is measured for scale.
#include <benchmark/benchmark.h>

#include <memory>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Morphing.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"

namespace {

// The pairing logs on purpose; the benchmark measures the work, not the log's output.
void quietLog(void*, const char*) {}

template <typename Logic>
void BM_Morph(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    auto data = std::make_unique<UnoSpline::UNO_MorphLogic::morphData>();
    data->setCurves(benchCurve(64, 0.0f), benchCurve(64, 1.3f));
    Logic logic;
    logic.set(data.get());
    logic.createInterconnections();
    auto out = std::make_unique<UnoSpline::Array>();
    float position = 0.1f;
    for (auto _ : state) {
        logic.morph(*out, position);
        benchmark::DoNotOptimize(out.get());
        position = position < 0.9f ? position + 0.1f : 0.1f;
    }
    QV_STD::setLogSink(nullptr, nullptr);
}

template <typename Logic>
void BM_Pairing(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    auto data = std::make_unique<UnoSpline::UNO_MorphLogic::morphData>();
    const UnoSpline::Array s = benchCurve(64, 0.0f);
    const UnoSpline::Array t = benchCurve(64, 1.3f);
    Logic logic;
    logic.set(data.get());
    for (auto _ : state) {
        data->setCurves(s, t);
        logic.createInterconnections();
        benchmark::DoNotOptimize(data->numInterConnects);
    }
    QV_STD::setLogSink(nullptr, nullptr);
}

using namespace UnoSpline;
BENCHMARK(BM_Morph<Crossfade_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morph<PointByPoint_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morph<ClosestXY_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Morph<PeaksAndValleys_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pairing<Crossfade_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pairing<ClosestXY_Morph>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pairing<PeaksAndValleys_Morph>)->Unit(benchmark::kMicrosecond);

}  // namespace
