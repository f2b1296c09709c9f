// The Native process procedures: each turns the host's algorithm context of every instance in the batch into
// one engine render. Real-time: no allocation, no lock, no formatting.
#include <cmath>
#include <cstring>

#include "QV_AAX/QV_AAX_AlgorithmContext.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

// The wrapper feeds a side chain only to engines with a second input bus.
int32_t inputBusses(const QV_ProcessDescription& info) {
    return (info.mainInputChannels > 0 ? 1 : 0) + info.secondInputCount;
}

void passMidi(QV_AAX_AlgorithmContext& context, QV_AudioMan& engine) {
    AAX_CMidiStream* input = context.midiIn ? context.midiIn->GetNodeBuffer() : nullptr;
    if (!input || !input->mBuffer) return;
    AAX_CMidiStream* output = context.midiOut ? context.midiOut->GetNodeBuffer() : nullptr;
    const uint32_t count = input->mBufferSize;
    for (uint32_t i = 0; i < count; ++i) {
        const AAX_CMidiPacket& packet = input->mBuffer[i];
        if (context.midiOut) {
            context.midiOut->PostMIDIPacket(&packet);
            if (output) output->mBufferSize = count - i;
        }
        engine.receiveMidiBytes(packet.mData, int32_t(packet.mTimestamp));
    }
}

void setUpChannels(const QV_AAX_AlgorithmContext& context, const QV_AAX_StemLayout& layout, QV_AudioMan& engine,
                   QV_ProcessBlock& block) {
    for (int i = 0; i < QV_ProcessBlock::kMaxChannels; ++i) {
        block.outputs[i] = nullptr;
        block.mainInputs[i] = nullptr;
        block.sideInputs[i] = nullptr;
    }
    const int32_t n = layout.channels;
    for (int32_t i = 0; i < n; ++i) {
        const int slot = layout.slotOf[i];
        if (context.audioIn) block.mainInputs[slot] = context.audioIn[i];
        if (context.audioOut) block.outputs[slot] = context.audioOut[i];
    }
    if (n == 1) {
        block.mainInputs[1] = block.mainInputs[0];
        block.outputs[1] = block.outputs[0];
    }
    // The side-chain channel follows the main inputs in audioIn.
    const int32_t side = context.sideChainChannel ? *context.sideChainChannel : 0;
    const QV_ProcessDescription* info = engine.getPluginInfo();
    if (info && inputBusses(*info) >= 2 && side > 0 && side <= n && context.audioIn && context.audioIn[side]) {
        block.sideInputs[0] = context.audioIn[side];
        block.sideInputs[1] = context.audioIn[side];
    }
}

void setUpTransport(AAX_ITransport* transport, bool playing, int32_t length, QV_ProcessBlock& block) {
    double tempo = 120.0;
    int64_t ticks = 0, sample = 0, displayTicks = 0, loopStart = 0, loopEnd = 0;
    uint32_t ticksPerQuarter = 0;
    int32_t bar = 0, beat = 0, numerator = 4, denominator = 4;
    bool looping = false;
    if (transport) {
        transport->GetCurrentTempo(&tempo);
        transport->GetCurrentTickPosition(&ticks);
        transport->GetTicksPerQuarter(&ticksPerQuarter);
        transport->GetCurrentNativeSampleLocation(&sample);
        transport->GetBarBeatPosition(&bar, &beat, &displayTicks, sample);
        bar -= 1;
        beat -= 1;
        transport->GetCurrentMeter(&numerator, &denominator);
        transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
    }
    if (ticksPerQuarter == 0) ticksPerQuarter = 192;
    if (!(tempo >= 10.0)) tempo = 120.0;
    if (denominator == 0) denominator = 1;
    const double quarter = double(ticks) / double(ticksPerQuarter);

    block.loopStart = double(loopStart) / 960.0;
    block.loopEnd = double(loopEnd) / 960.0;
    block.loopActive = looping ? 1 : 0;
    block.blockLength = uint32_t(length > 0 ? length : 0);
    block.tempo = tempo;
    block.quartersPerBar = float(numerator * 4) / float(denominator);
    const float intoBar = float(displayTicks) / float(ticksPerQuarter) + float(beat * 4) / float(denominator);
    block.setCurrentQuarter(playing, quarter, quarter - double(intoBar));
}

void writeGainReduction(const QV_AAX_AlgorithmContext& context, int32_t n, QV_AudioMan& engine) {
    if (!context.meters || !engine.hasGainReductionMeter()) return;
    const QV_PluginDefinition* definition = findPluginDefinitionById(engine.getPluginId());
    if (!definition || !definition->gainReductionMeters) return;
    for (int32_t c = 0; c < n; ++c) {
        float* tap = context.meters[2 * n + c];
        if (tap) *tap = float(std::fmin(std::fabs(engine.getGainReduction(c, 0)), 1.0));
    }
}

void silence(const QV_AAX_AlgorithmContext& context, const QV_AAX_StemLayout& layout) {
    const int32_t length = context.bufferLength ? *context.bufferLength : 0;
    if (!context.audioOut || length <= 0) return;
    for (int32_t i = 0; i < layout.channels; ++i)
        if (float* out = context.audioOut[i]) std::memset(out, 0, sizeof(float) * size_t(length));
}

void processInstance(QV_AAX_AlgorithmContext& context, const QV_AAX_StemLayout& layout) {
    const int32_t bypass = context.bypass ? *context.bypass : 0;
    const int32_t length = context.bufferLength ? *context.bufferLength : 0;
    QV_AudioMan* engine = context.audioMan ? *context.audioMan : nullptr;
    QV_ProcessBlock* block = engine ? engine->getProcessBlock() : nullptr;
    // Until the host has reset the private data there is no engine to render with.
    if (!block) return silence(context, layout);

    AAX_ITransport* transport = context.transportNode ? context.transportNode->GetTransport() : nullptr;
    bool playing = false;
    if (transport) transport->IsTransportPlaying(&playing);

    passMidi(context, *engine);
    setUpChannels(context, layout, *engine, *block);
    setUpTransport(transport, playing, length, *block);

    if (bypass != 0) {
        engine->renderBypassed();
        return;
    }
    engine->writeBypassDelays();
    engine->render();
    writeGainReduction(context, layout.channels, *engine);
}

void processAll(void* const begin[], const void* end, const QV_AAX_StemLayout& layout) {
    for (void* const* it = begin; it != end; ++it) {
        if (!*it) continue;
        auto& context = *static_cast<QV_AAX_AlgorithmContext*>(*it);
        // Nothing may unwind into the host's audio thread: a failed block is silent.
        try {
            processInstance(context, layout);
        } catch (...) {
            silence(context, layout);
        }
    }
}

}  // namespace

void AlgorithmProcess_Mono(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(1)); }
void AlgorithmProcess_Stereo(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(2)); }
void AlgorithmProcess_LCR(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(3)); }
void AlgorithmProcess_Quad(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(4)); }
void AlgorithmProcess_5_0(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(5)); }
void AlgorithmProcess_5_1(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(6)); }
void AlgorithmProcess_7_0_DTS(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(7)); }
void AlgorithmProcess_7_1_DTS(void* const b[], const void* e) { processAll(b, e, QV_AAX_StemFormats::layout(8)); }
