// The whole product rendered at 48 kHz with held voices. "realtime" is audio seconds per CPU second;
// "us_per_voice_s" is CPU microseconds per second of one voice.
// - held voices of the default patch (1, 8, 16) and 16 voices with eight detuned unison lanes each, in host blocks
//   of 64 samples;
// - the heavy patch (16 voices of eight detuned lanes, a spectral filter in effect slot 1, sync in slot 2, delay
//   and reverb on), as it is and with LFO 1 moving slot 1's value;
// - the default patch's 16 voices in host blocks of 16, 32, 64 and 256 samples;
// - the first 512-sample block of the heavy patch after the host starts the engine, beside a steady one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OfflineHost.h"
#include "bench/Median.h"
#include "bench/ReferenceRatio.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "Projects/Talvin3/Product/Pindra3_DefaultPatch.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ProductBenches {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 64;
constexpr double kSeconds = 10.0;
constexpr int32_t kFirstBlock = 512;
// Index of "16" in the voice-count list.
constexpr float kSixteenVoices = 7.0f;

struct Line {
    const char* module;
    const char* name;
    const char* value;
};

// Slot 1 "Filter" (a low pass), slot 2 "Sync"; patch source 15 is "LFO 1".
const std::vector<Line> kHeavyPatch = {
    {"OSC1", "Voices", "8"},      {"OSC1", "Detune", "20.00"},   {"Osc1FX1", "FX", "1"},
    {"Osc1FX1", "Value", "50.00"}, {"Osc1FX2", "FX", "7"},        {"Osc1FX2", "Value", "30.00"},
    {"main", "#Delay", "1"},       {"main", "#Reverb", "1"},
};
const std::vector<Line> kSlotModulation = {
    {"MM1", "Source", "15"}, {"MM1", "Dest1", "Osc1FX1:Value"}, {"MM1", "Depth1", "40.00"}};

void setParameter(OfflineHost& host, const char* module, const char* name, float value) {
    QV_ParameterInfo* parameter = host.engine().findParameter(module, name);
    if (parameter) host.engine().setParameterValue(parameter->ParamID, false, value);
}

// The default patch's text with some of its value lines replaced.
void loadEditedDefaultPatch(OfflineHost& host, const std::vector<Line>& lines) {
    std::string text(Pindra3_DefaultPatch::text(), size_t(Pindra3_DefaultPatch::length()));
    for (const Line& line : lines) {
        const size_t section = text.find(std::string("#cm=") + line.module + "\n");
        if (section == std::string::npos) continue;
        const size_t at = text.find(std::string("\n") + line.name + "=", section);
        if (at == std::string::npos) continue;
        const size_t valueAt = at + 2 + std::string(line.name).size();
        text.replace(valueAt, text.find('\n', valueAt) - valueAt, line.value);
    }
    host.engine().setStateInfo(text.c_str(), int32_t(text.size() + 1), 0);
}

enum class Patch { Default, Unison, Heavy, HeavyModulated };

void loadPatch(OfflineHost& host, Patch patch) {
    host.loadDefaultPatch();
    if (patch == Patch::Unison) {
        setParameter(host, "OSC1", "Voices", 8.0f);
        setParameter(host, "OSC1", "Detune", 20.0f);
    } else if (patch == Patch::Heavy || patch == Patch::HeavyModulated) {
        std::vector<Line> lines = kHeavyPatch;
        if (patch == Patch::HeavyModulated) lines.insert(lines.end(), kSlotModulation.begin(), kSlotModulation.end());
        loadEditedDefaultPatch(host, lines);
    }
}

void holdVoices(OfflineHost& host, int32_t voices) {
    if (voices > 8) setParameter(host, "VCC", "Voices", kSixteenVoices);
    for (int32_t v = 0; v < voices; ++v) host.noteOn(36 + 3 * v, 100);
}

void renderHeldVoices(benchmark::State& state, Patch patch, int32_t block) {
    const int32_t voices = int32_t(state.range(0));
    OfflineHost host(kRate, block);
    loadPatch(host, patch);
    holdVoices(host, voices);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    // Past the attack: the benchmark measures held voices.
    for (int32_t b = 0; b < int32_t(kRate / block); ++b) host.render(left.data(), right.data());

    const int32_t blocks = int32_t(kSeconds * kRate / block);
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

void BM_ProductHeldVoices(benchmark::State& state) { renderHeldVoices(state, Patch::Default, kBlock); }
BENCHMARK(BM_ProductHeldVoices)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ProductHeldUnisonVoices(benchmark::State& state) { renderHeldVoices(state, Patch::Unison, kBlock); }
BENCHMARK(BM_ProductHeldUnisonVoices)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ProductHeavyPatch(benchmark::State& state) { renderHeldVoices(state, Patch::Heavy, kBlock); }
BENCHMARK(BM_ProductHeavyPatch)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ProductHeavyPatchModulated(benchmark::State& state) {
    renderHeldVoices(state, Patch::HeavyModulated, kBlock);
}
BENCHMARK(BM_ProductHeavyPatchModulated)->Arg(16)->Unit(benchmark::kMillisecond);

// 16 voices of the default patch; the argument is the host's block size.
void BM_ProductBlockSize(benchmark::State& state) {
    const int32_t block = int32_t(state.range(0));
    OfflineHost host(kRate, block);
    loadPatch(host, Patch::Default);
    holdVoices(host, 16);
    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    for (int32_t b = 0; b < int32_t(kRate / block); ++b) host.render(left.data(), right.data());
    const int32_t blocks = int32_t(kSeconds * kRate / block);
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b) host.render(left.data(), right.data());
        benchmark::DoNotOptimize(left[0]);
    }
    state.counters["us_per_voice_s"] = benchmark::Counter(
        16 * kSeconds * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProductBlockSize)->Arg(16)->Arg(32)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// The heavy patch's first 512-sample block after the engine was made, engaged and given its sample rate, with
// 16 notes starting in it; only that block is the benchmark's time. The same engine then plays on for a second, and
// a few steady blocks after it, timed in the same iteration, are the reference: ratio_to_steady is the median first
// block over the median of the steady blocks' means. Both are the process's CPU time, not the wall clock: on a
// shared core the wall clock also counts the time other processes held it, which moved single blocks several-fold;
// the medians keep what is left of such noise out.
void BM_ProductFirstBlock(benchmark::State& state) {
    constexpr int kSteadyBlocks = 4;
    std::vector<float> left(kFirstBlock), right(kFirstBlock);
    std::vector<double> first, steady;
    for (auto _ : state) {
        state.PauseTiming();
        {
            OfflineHost host(kRate, kFirstBlock);
            // A host playing in real time: the engine does not run the offline render's idle tick in the block.
            host.engine().setRenderMode(0);
            loadPatch(host, Patch::Heavy);
            holdVoices(host, 16);
            state.ResumeTiming();
            const double start = processCpuSeconds();
            host.render(left.data(), right.data());
            first.push_back(processCpuSeconds() - start);
            state.PauseTiming();
            benchmark::DoNotOptimize(left[0]);
            for (int32_t b = 1; b < int32_t(kRate / kFirstBlock); ++b) host.render(left.data(), right.data());
            const double at = processCpuSeconds();
            for (int b = 0; b < kSteadyBlocks; ++b) {
                host.render(left.data(), right.data());
                benchmark::DoNotOptimize(left[0]);
            }
            steady.push_back((processCpuSeconds() - at) / kSteadyBlocks);
        }
        state.ResumeTiming();
    }
    const double steadyMedian = medianOf(steady);
    state.counters["first_us"] = 1e6 * medianOf(first);
    state.counters["steady_us"] = 1e6 * steadyMedian;
    state.counters["ratio_to_steady"] = steadyMedian > 0.0 ? medianOf(first) / steadyMedian : 0.0;
}
BENCHMARK(BM_ProductFirstBlock)->Unit(benchmark::kMicrosecond)->Iterations(20);

// A steady 512-sample block of the same patch, one second after its notes started.
void BM_ProductSteadyBlock(benchmark::State& state) {
    OfflineHost host(kRate, kFirstBlock);
    host.engine().setRenderMode(0);
    loadPatch(host, Patch::Heavy);
    holdVoices(host, 16);
    std::vector<float> left(kFirstBlock), right(kFirstBlock);
    for (int32_t b = 0; b < int32_t(kRate / kFirstBlock); ++b) host.render(left.data(), right.data());
    for (auto _ : state) {
        host.render(left.data(), right.data());
        benchmark::DoNotOptimize(left[0]);
    }
}
BENCHMARK(BM_ProductSteadyBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace ProductBenches
