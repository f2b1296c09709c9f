// The stereo render: one or two outputs with the 16-sample base-latency buffer on. Held input plus held output
// always make 16 samples, so every chunk is a whole number of 16-sample units whatever the host's block length.
// Hosts may hand one buffer as input and output; the input streams copy aside what output is about to cover.
#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Render/QV_AudioManRender.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/DSP/QV_FloatModeScope.h"
#include "VoxarumFrame/Midi/QV_HeldInputStream.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

constexpr int32_t kStereo = 2;
constexpr uint8_t kNoSpeaker = 8;
constexpr int32_t kSideChannel = 2;  // chunk channels 2 and 3 carry the side-chain
constexpr int32_t kModeSideChain = 4;
constexpr int32_t kModeMain = 2;

struct StereoBlock {
    float* out[kStereo];
    const float* in[kStereo];
    const float* side[kStereo];
    float* outputHold[kStereo];
    QV_HeldInputStream mainStreams[kStereo];
    QV_HeldInputStream sideStreams[kStereo];
    bool mono;
    int32_t length;
    int32_t heldOutput;
    float previousGain;
    float gainStep;

    template <typename Step>
    void eachStream(Step step) {
        for (int32_t c = 0; c < kStereo; ++c) {
            if (mainStreams[c].present()) step(mainStreams[c]);
            if (sideStreams[c].present()) step(sideStreams[c]);
        }
    }
    // One output frame at host position `position`; frames past the block's end are held for the next one.
    void put(int32_t position, float left, float right) {
        if (position >= length) {
            outputHold[0][position - length] = left;
            outputHold[1][position - length] = right;
        } else if (mono) {
            if (out[0]) out[0][position] = left + right;
        } else {
            if (out[0]) out[0][position] = left;
            if (out[1]) out[1][position] = right;
        }
    }
};

}  // namespace

void QV_AudioManRender::renderStereo() {
    QV_ProcessBlock* block = hooks.processBlock();
    const int32_t outputs = hooks.mainOutputCount();
    // Engage provides the process block, the holds and at least two chunk channels.
    if (!block || !holdBuffers || outputs < 1 || outputs + block->channelCount < kStereo) return;
    QV_FloatModeScope floatMode;

    const int32_t n = static_cast<int32_t>(block->blockLength);
    const bool watching = hooks.runStopWatch(kStopWatchStart, n, block->sampleRateDouble);
    measureLevels(0, kStereo, n);

    StereoBlock sb{};
    sb.length = n;
    for (int32_t c = 0; c < kStereo; ++c) {
        sb.out[c] = block->outputs[c] ? block->outputs[c] : block->outputs[0];
        sb.in[c] = block->mainInputs[c] ? block->mainInputs[c] : block->mainInputs[0];
        sb.side[c] = block->sideInputs[c] ? block->sideInputs[c] : block->sideInputs[0];
    }
    sb.mono = sb.out[0] == sb.out[1];
    const bool mainPresent = sb.in[0] != nullptr;
    // The side-chain is only heard together with a main input; without one its channels are cleared.
    const bool sidePresent = mainPresent && sb.side[0] != nullptr;
    const int32_t inputMode = sidePresent ? kModeSideChain : mainPresent ? kModeMain : 0;
    const int32_t chunkChannels = outputs + std::max(block->channelCount, 0);
    const int32_t clearTo = std::min(std::max(block->channelCount, 0), chunkChannels);

    QV_MainLoopCircuit* circuit = hooks.mainCircuit();
    CircuitModule record;
    prepareRecord(record, circuit);
    stereoSpeakerMap[0] = 0;
    stereoSpeakerMap[1] = 1;
    std::fill(stereoSpeakerMap + 2, stereoSpeakerMap + QV_ChannelRouting::kChannels, kNoSpeaker);
    record.speakerMap = stereoSpeakerMap;

    float target = circuit ? circuit->getOutputLevel() * 0.01f : 0.0f;
    if (sb.mono) target *= 0.5f;
    sb.previousGain = previousOutputGain;
    sb.gainStep = n > 0 ? (target - sb.previousGain) / float(n) : 0.0f;

    sb.heldOutput = std::clamp(getOutputPending(), 0, kHoldSamples);
    if (inputPending + sb.heldOutput != kHoldSamples) inputPending = kHoldSamples - sb.heldOutput;
    const int32_t heldInput = inputPending;
    const int32_t toRender = std::max(n - sb.heldOutput, 0);
    block->beginBlock(toRender);
    const int32_t stage = presetFadeStage.load(std::memory_order_relaxed);
    countDownRunList(record, circuit, toRender, stage);

    for (int32_t c = 0; c < kStereo; ++c) {
        float* hold = holdBuffers + (c < outputs ? c * QV_ProcessBlock::kHoldBufferFloats : kSecondChannelHolds);
        sb.outputHold[c] = hold + kOutputHold;
        sb.mainStreams[c].begin(hold + kMainHold, hold + kMainLookahead, heldInput, sb.in[c], n);
        sb.sideStreams[c].begin(hold + kSideHold, hold + kSideLookahead, heldInput,
                                sidePresent ? sb.side[c] : nullptr, n);
    }
    // The held output goes where host input may still wait: take that input first.
    if (toRender > 0) sb.eachStream([](QV_HeldInputStream& s) { s.lookAhead(0); });
    else sb.eachStream([](QV_HeldInputStream& s) { s.keepRest(0); });
    const int32_t sent = std::min(sb.heldOutput, n);
    for (int32_t i = 0; i < sent; ++i) sb.put(i, sb.outputHold[0][i], sb.outputHold[1][i]);
    for (float* hold : sb.outputHold)
        std::memmove(hold, hold + sent, sizeof(float) * size_t(sb.heldOutput - sent));

    int32_t start = 0;
    for (int32_t remaining = toRender; remaining > 0;) {
        // The last chunk is rounded up to whole units; its surplus is held over.
        const int32_t chunk =
            remaining >= kChunkSamples ? kChunkSamples : (remaining + kUnitSamples - 1) & ~(kUnitSamples - 1);
        block->advanceChunk(chunk);
        float* buffers = block->chunkBuffers;
        for (int32_t c = 0; c < kStereo; ++c) {
            float* to = buffers + c * kChunkSamples;
            if (mainPresent) sb.mainStreams[c].read(to, start, chunk);
            else std::memset(to, 0, sizeof(float) * size_t(chunk));
            if (sidePresent && kSideChannel + c < chunkChannels)
                sb.sideStreams[c].read(buffers + (kSideChannel + c) * kChunkSamples, start, chunk);
        }
        sb.eachStream([&](QV_HeldInputStream& s) { s.lookAhead(start + chunk); });
        // The modules read and write only the chunk's samples of a channel; the rest is never heard.
        for (int32_t channel = inputMode; channel < clearTo; ++channel)
            std::memset(buffers + channel * kChunkSamples, 0, sizeof(float) * size_t(chunk));

        deliverEvents(static_cast<uint32_t>(start), static_cast<uint32_t>(start + chunk));
        // Until a loaded state has faded in, one unit per chunk keeps the engine ticking at little cost.
        int32_t units = stage >= presetFade_FadeIn ? chunk / kUnitSamples : 1;
        if (stage != presetFade_Off && record.processFunction) {
            int32_t unitStart = 0;
            record.processFunction(&unitStart, &units, &record, block);
        }
        // Only the chunk's samples of the two channels go out.
        QV_AudioObject::flushInvalidSamples(buffers, chunk);
        QV_AudioObject::flushInvalidSamples(buffers + kChunkSamples, chunk);

        const float* left = buffers;
        const float* right = buffers + kChunkSamples;
        for (int32_t i = 0; i < chunk; ++i) {
            const int32_t produced = start + i;
            const float gain = sb.previousGain + float(produced + 1) * sb.gainStep;
            sb.put(sb.heldOutput + produced, left[i] * gain, right[i] * gain);
        }
        block->endChunk();
        start += chunk;
        remaining -= std::min(remaining, chunk);
    }
    if (toRender > 0) sb.eachStream([&](QV_HeldInputStream& s) { s.keepRest(start); });

    inputPending = std::clamp(heldInput + n - start, 0, kHoldSamples);
    sideInputPending = inputPending;
    outputPending.store(kHoldSamples - inputPending, std::memory_order_relaxed);
    previousOutputGain = sb.previousGain + float(start) * sb.gainStep;

    endBlock(start, kStereo, n, watching);
}
