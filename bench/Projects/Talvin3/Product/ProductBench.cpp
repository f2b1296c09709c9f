// The whole product with its default patch: 1, 8 and 16 held voices rendered for 10 s at 48 kHz in host blocks
// of 64 samples, and 16 voices with eight detuned unison lanes each. "realtime" is audio seconds per CPU second;
// "us_per_voice_s" is CPU microseconds per second of one voice.
#include <benchmark/benchmark.h>

#include <vector>

#include "OfflineHost.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr double kSeconds = 10.0;
// Index of "16" in the voice-count list.
constexpr float kSixteenVoices = 7.0f;

void setParameter(OfflineHost& host, const char* module, const char* name, float value) {
    QV_ParameterInfo* parameter = host.engine().findParameter(module, name);
    if (parameter) host.engine().setParameterValue(parameter->ParamID, false, value);
}

void renderHeldVoices(benchmark::State& state, int32_t unisonLanes) {
    const int32_t voices = int32_t(state.range(0));
    OfflineHost host(kRate, kBlock);
    host.loadDefaultPatch();
    if (unisonLanes > 1) {
        setParameter(host, "OSC1", "Voices", float(unisonLanes));
        setParameter(host, "OSC1", "Detune", 20.0f);
    }
    if (voices > 8) setParameter(host, "VCC", "Voices", kSixteenVoices);
    for (int32_t v = 0; v < voices; ++v) host.noteOn(36 + 3 * v, 100);
    std::vector<float> left(kBlock), right(kBlock);
    // Past the attack: the benchmark measures held voices.
    for (int32_t b = 0; b < int32_t(kRate / kBlock); ++b) host.render(left.data(), right.data());

    const int32_t blocks = int32_t(kSeconds * kRate / kBlock);
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b) host.render(left.data(), right.data());
        benchmark::DoNotOptimize(left[0]);
    }
    const double iterations = double(state.iterations());
    state.counters["sounding"] = host.engine().getVoiceCircuit()->countSoundingVoices(-1, -1);
    state.counters["realtime"] = benchmark::Counter(kSeconds * iterations, benchmark::Counter::kIsRate);
    state.counters["us_per_voice_s"] = benchmark::Counter(
        voices * kSeconds * iterations / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProductHeldVoices(benchmark::State& state) { renderHeldVoices(state, 1); }
BENCHMARK(BM_ProductHeldVoices)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ProductHeldUnisonVoices(benchmark::State& state) { renderHeldVoices(state, 8); }
BENCHMARK(BM_ProductHeldUnisonVoices)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
