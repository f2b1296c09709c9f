// The product through the VST 2 interface, driven by the offline VST 2 host: 10 s of 48 kHz stereo with a held
// C major chord in host blocks of 32, 64 and 512 frames ("realtime": audio seconds per CPU second). The same
// render straight into the engine, without the interface, runs beside it: the difference of "us_per_block" is
// the interface's cost per block (time info, pointer set-up, event hand-over).
#include <benchmark/benchmark.h>

#include <vector>

#include "OfflineHost.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Edit.h"
#include "Vst2Host.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace Vst2Benches {

namespace {

constexpr double kRate = 48000.0;
constexpr double kSeconds = 10.0;

AEffect* entry(Vst2::HostCallback host) { return QV_VST_Edit::createEffect(host)->getAeffect(); }

void report(benchmark::State& state, int32_t blocks) {
    const double iterations = double(state.iterations());
    state.counters["realtime"] = benchmark::Counter(kSeconds * iterations, benchmark::Counter::kIsRate);
    state.counters["us_per_block"] =
        benchmark::Counter(blocks * iterations / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Vst2HeldChord(benchmark::State& state) {
    const int32_t frames = int32_t(state.range(0));
    Vst2Host host({.sampleRate = kRate, .blockSize = frames});
    host.useEntryPoint(&entry);
    AEffect* effect = host.create();
    static_cast<QV_VST_Edit*>(effect->object)->getAudioMan()->resetToDefaultPatch();
    host.timeInfo().flags |= Vst2::kTransportPlaying;
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    float* outputs[2] = {left.data(), right.data()};
    for (uint8_t key : {60, 64, 67}) host.queueMidi(0x90, key, 100);
    const int32_t blocks = int32_t(kSeconds * kRate / frames);
    for (int32_t b = 0; b < int32_t(kRate / frames); ++b) {
        host.sendMidi(effect);
        host.process(effect, nullptr, outputs, frames);
    }
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b) {
            host.sendMidi(effect);
            host.process(effect, nullptr, outputs, frames);
        }
        benchmark::DoNotOptimize(left[0]);
    }
    report(state, blocks);
    host.destroy(effect);
}
BENCHMARK(BM_Vst2HeldChord)->Arg(32)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_EngineHeldChord(benchmark::State& state) {
    const int32_t frames = int32_t(state.range(0));
    OfflineHost host(kRate, frames);
    host.engine().setRenderMode(0);
    host.loadDefaultPatch();
    for (int32_t key : {60, 64, 67}) host.noteOn(key, 100);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    const int32_t blocks = int32_t(kSeconds * kRate / frames);
    for (int32_t b = 0; b < int32_t(kRate / frames); ++b) host.render(left.data(), right.data());
    for (auto _ : state) {
        for (int32_t b = 0; b < blocks; ++b) host.render(left.data(), right.data());
        benchmark::DoNotOptimize(left[0]);
    }
    report(state, blocks);
}
BENCHMARK(BM_EngineHeldChord)->Arg(32)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace Vst2Benches
