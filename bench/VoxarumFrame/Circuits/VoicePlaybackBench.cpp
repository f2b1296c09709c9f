// One second of one voice at 48 kHz through each renderer: the whole process calls (wave updates included) and,
// apart from them, only the lane or sine-bank routine, so that the update cost shows as the difference.
#include <benchmark/benchmark.h>

#include <vector>

#include "Projects/Talvin3/Oscillator/Y3O_SineBank.h"
#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "tests/Projects/Talvin3/Oscillator/WavetableVoiceSupport.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace VoicePlaybackBenches {

namespace {

constexpr int kSecond = 48000;
constexpr int kCallsPerSecond = kSecond / 64;

void quietLog(void*, const char*) {}

void runSecond(wtvoice::Rig& rig) {
    for (int call = 0; call < kCallsPerSecond; ++call) rig.run();
}

void WavetableVoiceSecond(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    wtvoice::Rig rig;
    rig.params().Voices = int32_t(state.range(0));
    rig.params().Detune = 20.0f;
    rig.params().Reso = int32_t(state.range(1));
    rig.noteOn();
    rig.run();
    for (auto _ : state) runSecond(rig);
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(WavetableVoiceSecond)->ArgsProduct({{1, 4, 16}, {0, 2}})->Unit(benchmark::kMicrosecond);

void WavetableLanesOnlySecond(benchmark::State& state) {
    using namespace Y3O_Unison;
    const int lanes = int(state.range(0));
    std::vector<float> tableA(2052), tableB(2052);
    for (int i = 0; i < 2052; ++i) {
        tableA[i] = float((i & 2047) - 1024) / 1024.0f;
        tableB[i] = -tableA[i];
    }
    float phases[kLanes] = {}, increments[kLanes], storedL[kLanes] = {}, storedR[kLanes] = {};
    float newL[kLanes], newR[kLanes], prevA[kLanes] = {}, prevB[kLanes] = {};
    for (int lane = 0; lane < kLanes; ++lane) increments[lane] = 5.0f + 0.01f * float(lane);
    prepareGain(lanes, newL, newR, 80.0f, 50.0f, 50.0f);
    float outL[16], outR[16];
    for (auto _ : state) {
        for (int block = 0; block < kSecond / 16; ++block) {
            BlendState blend{phases, increments, storedL, storedR, newL, newR, prevA, prevB, 0.3f, 1.0f / 24.0f};
            std::fill(outL, outL + 16, 0.0f);
            std::fill(outR, outR + 16, 0.0f);
            crossfadeTables(blend, tableA.data(), tableB.data(), lanes, 16, outL, outR, false);
            for (int lane = 0; lane < kLanes; ++lane) phases[lane] -= phases[lane] >= 2048.0f ? 2048.0f : 0.0f;
        }
        benchmark::DoNotOptimize(outL);
    }
}
BENCHMARK(WavetableLanesOnlySecond)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void AdditiveVoiceSecond(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    wtvoice::Rig rig;
    rig.params().Render = 1;
    rig.params().Hrmncs = int32_t(state.range(0));
    rig.params().Pitch = -24.0f;  // low enough that most partials stay below Nyquist
    rig.params().Reso = int32_t(state.range(1));
    rig.noteOn();
    rig.run();
    for (auto _ : state) runSecond(rig);
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(AdditiveVoiceSecond)->ArgsProduct({{0, 5, 11}, {0, 2}})->Unit(benchmark::kMicrosecond);

void SineBankOnlySecond(benchmark::State& state) {
    const int partials = int(state.range(0));
    std::vector<float> frequencies(partials), amplitudes(partials, 0.001f), steps(partials, 0.0f),
        phases(partials, 0.0f);
    for (int j = 0; j < partials; ++j) frequencies[j] = 0.001f * float(j + 1);
    float sum[24];
    for (auto _ : state) {
        for (int segment = 0; segment < kSecond / 24; ++segment) {
            std::fill(sum, sum + 24, 0.0f);
            Y3O_SineBank::synthesise(frequencies.data(), amplitudes.data(), steps.data(), phases.data(), partials, 24,
                                     sum);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SineBankOnlySecond)->Arg(16)->Arg(128)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace VoicePlaybackBenches
