// One AAX process call for a stereo instance, in host blocks of 32, 64 and 512 frames at 48 kHz.
// BM_AAXWrapperOverhead: an engine whose render does nothing, so the time is the wrapper's own (MIDI loop,
// pointer set-up, transport, bypass-delay feed) from the host's call to the render entry.
// BM_AAXProductBlock: the same call with the product's default patch and a held chord, for the share the
// wrapper takes of a real block.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Platform/aax/AAX_EffectParameters.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_AAX/QV_AAX_AlgorithmContext.h"
#include "QV_AAX/QV_AAX_Describe.h"
#include "QV_AAX/QV_AAX_Parameters.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace AAXProcessBenches {

namespace {

constexpr double kRate = 48000.0;

void quietLog(void*, const char*) {}

class SilentEngine : public Pindra3_AudioMan {
public:
    SilentEngine() : Pindra3_AudioMan(kProductCode) {}
    void render() override { benchmark::ClobberMemory(); }
};

struct StereoHost {
    explicit StereoHost(int32_t frames) : length(frames) {
        for (int c = 0; c < 2; ++c) {
            in[c].assign(size_t(frames), 0.0f);
            out[c].assign(size_t(frames), 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        transportNode.transport = &transport;
        transport.playing = true;
        context = {&bypass, &midiIn, &midiOut, &transportNode, &engine, inputs.data(), outputs.data(), &length,
                   meters.data(), &sideChain};
    }
    void process() {
        void* instances[1] = {&context};
        AlgorithmProcess_Stereo(instances, instances + 1);
        transport.tickPosition += length * 20;
    }

    int32_t length;
    int32_t bypass = 0, sideChain = 0;
    QV_AudioMan* engine = nullptr;
    std::vector<float> in[2], out[2];
    std::array<float*, 3> inputs{};
    std::array<float*, 2> outputs{};
    std::array<float*, 4> meters{};
    AAX_CMIDINodeBuffer midiIn, midiOut, transportNode;
    AAX_CTransportValues transport;
    QV_AAX_AlgorithmContext context{};
};

void BM_AAXWrapperOverhead(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
    Pindra3_Statics::registerOnce();
    SilentEngine engine;
    engine.engage();
    engine.createBypassDelays();
    StereoHost host(int32_t(state.range(0)));
    host.engine = &engine;
    for (auto _ : state) host.process();
    engine.disengage();
}

void BM_AAXProductBlock(benchmark::State& state) {
    QV_STD::setLogSink(quietLog, nullptr);
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
    Pindra3_Statics::registerOnce();
    AAX_CControllerRecorder controller;
    controller.sampleRate = float(kRate);
    std::unique_ptr<QV_AAX_Parameters> effect(static_cast<QV_AAX_Parameters*>(CreateEffectParameters[0]()));
    effect->Initialize(&controller);
    StereoHost host(int32_t(state.range(0)));
    QV_AudioMan* slot = nullptr;
    effect->ResetFieldData(QV_AAX_Parameters::kPrivateDataField, &slot, sizeof slot);
    host.engine = slot;
    const AAX_CMidiPacket chord[] = {{0, 3, {0x90, 60, 100, 0}, false},
                                     {0, 3, {0x90, 64, 100, 0}, false},
                                     {0, 3, {0x90, 67, 100, 0}, false}};
    host.midiIn.setInput(chord, 3);
    host.process();
    host.midiIn.setInput(nullptr, 0);
    for (int b = 0; b < int(kRate) / host.length; ++b) host.process();
    for (auto _ : state) host.process();
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * host.length / kRate,
                                                    benchmark::Counter::kIsRate);
    effect->Uninitialize();
}

}  // namespace

BENCHMARK(BM_AAXWrapperOverhead)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_AAXProductBlock)->Arg(32)->Arg(64)->Arg(512);

}  // namespace AAXProcessBenches
