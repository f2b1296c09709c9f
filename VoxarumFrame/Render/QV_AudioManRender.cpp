/*
 * Turns one host block into runs of the main circuit over short chunks, with input staging, event
 * delivery and output gain around each run. renderChunks sets up a BlockPlan and a circuit record
 * on the stack, and the helpers read and advance these. In buffered mode the hold buffers and
 * pending counts carry unfinished input and output from block to block. The order of steps matters
 * there, because host inputs and outputs may share memory: input is taken aside before output is
 * written over it. Routing maps are refreshed first, since staging, output and pass-through index
 * through them.
 */
#include "VoxarumFrame/Render/QV_AudioManRender.h"

#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_CircuitModule.h"
#include "VoxarumFrame/DSP/QV_FloatModeScope.h"
#include "VoxarumFrame/Midi/QV_HeldInputStream.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

// The state of one host block, built zeroed by renderChunks. The held counts therefore stay 0 in
// aligned mode, and gainStep stays 0 when nothing is rendered.
struct QV_AudioManRender::BlockPlan {
    QV_ProcessBlock* block;
    bool aligned;
    int32_t outputs;        // the plug-in's main output channels
    int32_t chunkChannels;  // channels the chunk buffers hold
    int32_t mainChannels;   // channels of the main circuit
    int32_t length;         // host samples of the block
    int32_t heldOutput;     // output samples held over from the last block
    int32_t heldInput;
    int32_t heldSide;
    float previousGain;
    float targetGain;
    float gainStep;
    // The stream arrays have kChannels entries and are indexed by output channel, which is why
    // renderChunks clamps the output count to that size.
    QV_HeldInputStream mainStreams[QV_ChannelRouting::kChannels];  // buffered mode, per engine channel
    QV_HeldInputStream sideStreams[QV_ChannelRouting::kChannels];

    // Channels lie one after another at a stride of 64 floats whatever the chunk's length, so
    // channel 2 starts at float 128.
    float* chunk(int32_t channel) const { return block->chunkBuffers + channel * kChunkSamples; }
    // The output gain of the k-th sample this block's chunks produce (k from 1); in aligned mode the last
    // sample lands exactly on the target.
    float gainAt(int32_t k) const { return aligned && k == length ? targetGain : previousGain + k * gainStep; }
};

void QV_AudioManRender::handleMultichannelSettings(float* const* inputs, float* const* outputs) {
    routing.update(inputs, outputs, hooks.processBlock());
}

// Must run before countDownRunList, which hands the record to the circuit's run-list build.
void QV_AudioManRender::prepareRecord(CircuitModule& record, QV_MainLoopCircuit* circuit) {
    record.layoutCode = kMainCircuitLayout;
    if (!circuit) return;
    record.instanceState = circuit->getStateForCopy(0);
    record.parameters = circuit->getParameterBlock();
    record.module = circuit;
    record.processFunction = circuit->getProcessFunction(hooks.processBlock());
}

void QV_AudioManRender::renderChunks(bool aligned) {
    QV_ProcessBlock* block = hooks.processBlock();
    // Engage provides the process block and the holds; before it there is nothing to render into.
    if (!block || (!aligned && !holdBuffers)) return;
    QV_FloatModeScope floatMode;

    const int32_t n = static_cast<int32_t>(block->blockLength);
    const bool watching = hooks.runStopWatch(kStopWatchStart, n, block->sampleRateDouble);
    const int32_t outputs = std::clamp(hooks.mainOutputCount(), 0, int32_t(QV_ChannelRouting::kChannels));
    // Input levels are taken before rendering, because an output written in place would replace
    // the samples to be measured.
    measureLevels(0, outputs, n);
    handleMultichannelSettings(block->mainInputs, block->outputs);

    QV_MainLoopCircuit* circuit = hooks.mainCircuit();
    CircuitModule record;
    prepareRecord(record, circuit);

    BlockPlan plan{};
    plan.block = block;
    plan.aligned = aligned;
    plan.outputs = outputs;
    plan.mainChannels = std::max(block->channelCount, 0);
    // The chunk buffers hold the main channels first and the side-chain channels from index
    // `outputs` on.
    plan.chunkChannels = outputs + plan.mainChannels;
    plan.length = n;
    plan.previousGain = previousOutputGain;
    // The circuit's level is a percentage: 50 gives a gain of 0.5. Without a circuit the target is
    // silence.
    plan.targetGain = circuit ? circuit->getOutputLevel() * 0.01f : 0.0f;

    int32_t length = n;
    if (!aligned) {
        // Held input and output always add up to the 16 samples of latency.
        plan.heldOutput = std::clamp(getOutputPending(), 0, kHoldSamples);
        // If the counts disagree, the held output wins and the input count is derived from it: 12
        // held output samples mean 4 held input samples.
        if (inputPending + plan.heldOutput != kHoldSamples) inputPending = kHoldSamples - plan.heldOutput;
        if (sideInputPending + plan.heldOutput != kHoldSamples) sideInputPending = kHoldSamples - plan.heldOutput;
        plan.heldInput = inputPending;
        plan.heldSide = sideInputPending;
        // Held output fills the start of the host block, so only the remainder has to be rendered.
        // This goes negative when the block is shorter than the held output, hence the clamp to 0
        // below.
        length = n - plan.heldOutput;
    }
    const int32_t toRender = std::max(length, 0);
    block->beginBlock(toRender);
    // Read once, so the whole block uses one stage even if a state load changes it meanwhile.
    const int32_t stage = presetFadeStage.load(std::memory_order_relaxed);
    countDownRunList(record, circuit, toRender, stage);
    if (!aligned) {
        beginHeldInputs(plan);
        // Held output may go into a buffer the host also reads input from: take that input first.
        if (toRender > 0) lookAheadInputs(plan, 0);
        else keepInputRest(plan, 0);
        sendHeldOutput(plan);
    }

    // Counts rendered samples. In buffered mode it can end above toRender, since chunks are
    // rounded up to whole units.
    int32_t start = 0;
    if (toRender > 0) {
        // n cannot be 0 here, because toRender is never larger than n.
        plan.gainStep = (plan.targetGain - plan.previousGain) / n;
        for (int32_t remaining = toRender; remaining > 0;) {
            int32_t m = std::min(remaining, kChunkSamples);
            // Buffered blocks render whole units; the surplus is held for the next block.
            if (!aligned && m % kUnitSamples) m += kUnitSamples - m % kUnitSamples;
            renderChunk(plan, record, stage, start, m);
            start += m;
            // The min stops the count at 0 when the rounded chunk is longer than what remained.
            remaining -= std::min(remaining, m);
        }
    }
    passThroughInputs(plan);
    if (!aligned) {
        // A block that rendered nothing has already kept its input above, before the held output
        // was sent, so it must not do so again here.
        if (toRender > 0) keepInputRest(plan, start);
        // Continuing the example of 100 host samples, no held input and 96 rendered: 4 input
        // samples stay held, and the output count becomes 12, which again adds up to 16.
        inputPending = std::clamp(plan.heldInput + n - start, 0, kHoldSamples);
        sideInputPending = std::clamp(plan.heldSide + n - start, 0, kHoldSamples);
        outputPending.store(kHoldSamples - inputPending, std::memory_order_relaxed);
        previousOutputGain = plan.previousGain + start * plan.gainStep;
    } else {
        // The next block's ramp starts where this one's last sample ended, so the gain has no jump
        // between blocks.
        previousOutputGain = plan.targetGain;
    }

    endBlock(start, outputs, n, watching);
}

void QV_AudioManRender::countDownRunList(CircuitModule& record, QV_MainLoopCircuit* circuit, int32_t samples,
                                         int32_t stage) {
    // fetch_sub returns the old value, so the samples are subtracted once more to get the new one.
    // A single atomic step keeps a clear from another thread from being overwritten by a stale
    // count.
    const int32_t countdown = runListCountdown.fetch_sub(samples, std::memory_order_relaxed) - samples;
    if (countdown <= 0 && stage != presetFade_Off && circuit) {
        QV_ProcessBlock* block = hooks.processBlock();
        circuit->buildRunList(&record, block);
        // At 48000 Hz the shift gives 3000 samples.
        runListCountdown.store(static_cast<int32_t>(block->sampleRate) >> 4, std::memory_order_relaxed);
    }
}

// `rendered` and `n` differ in buffered mode: events are requeued by the samples actually
// rendered, while the core's block end and the running total count host samples.
void QV_AudioManRender::endBlock(int32_t rendered, int32_t meterChannels, int32_t n, bool watching) {
    requeueEvents(static_cast<uint32_t>(rendered));
    measureLevels(1, meterChannels, n);
    hooks.parameterCoreBlockEnd(static_cast<uint32_t>(n));
    if (watching) {
        hooks.runStopWatch(kStopWatchStop, n, hooks.processBlock()->sampleRateDouble);
        hooks.parameterCoreLoadReport(hooks.stopWatchLoad());
    }
    renderedSamples += n;
}

void QV_AudioManRender::renderChunk(BlockPlan& plan, CircuitModule& record, int32_t stage, int32_t start,
                                    int32_t length) {
    QV_ProcessBlock* block = plan.block;
    block->advanceChunk(length);
    const int32_t inputsPresent = stageInputs(plan, start, length);
    // Output runs 16 host samples ahead of the input read so far. With 16 held output samples, the
    // first chunk of 64 writes out[16] to out[79], while the next chunk still needs input from
    // sample 64 on. So the look-ahead must come before writeOutputs.
    if (!plan.aligned) lookAheadInputs(plan, start + length);
    // The layout code is the number of main inputs, or the output count when there are none.
    record.layoutCode = static_cast<uint8_t>(inputsPresent ? inputsPresent : plan.outputs);
    if (routing.speakerMap[0] != QV_ChannelRouting::kNoSpeaker) record.speakerMap = routing.speakerMap;
    if (plan.aligned && length % kUnitSamples) QV_STD::printMessage("ALERT! - Rendering incomplete chunk");

    // Events go out before the circuit runs, so that they act on this chunk.
    deliverEvents(static_cast<uint32_t>(start), static_cast<uint32_t>(start + length));
    // Until a loaded state has faded in, one unit per chunk keeps the engine ticking at little cost.
    int32_t units = stage >= presetFade_FadeIn ? length / kUnitSamples : 1;
    if (stage != presetFade_Off && record.processFunction) {
        int32_t unitStart = 0;
        record.processFunction(&unitStart, &units, &record, block);
    }
    writeOutputs(plan, start, length);
    block->endChunk();
}

// Main input c goes to chunk channel c and its side input to `outputs + c`: with two outputs,
// mains use 0 and 1, sides 2 and 3. A side channel beyond the chunk buffers is dropped, and a
// missing main input becomes silence.
int32_t QV_AudioManRender::stageInputs(BlockPlan& plan, int32_t start, int32_t length) {
    QV_ProcessBlock* block = plan.block;
    int32_t inputsPresent = 0;
    int32_t sidePresent = 0;
    for (int32_t c = 0; c < plan.outputs && c < plan.chunkChannels; ++c) {
        const int32_t source = routing.inputMap[c];
        const float* main = source >= 0 ? block->mainInputs[source] : nullptr;
        const float* side = source >= 0 ? block->sideInputs[source] : nullptr;
        float* to = plan.chunk(c);
        if (!main) {
            std::memset(to, 0, sizeof(float) * ((length + 3) & ~3));
        } else if (plan.aligned) {
            std::memcpy(to, main + start, sizeof(float) * length);
        } else {
            plan.mainStreams[c].read(to, start, length);
        }
        inputsPresent += main != nullptr;

        const int32_t sideChannel = plan.outputs + c;
        if (side && sideChannel < plan.chunkChannels) {
            if (!plan.aligned)
                plan.sideStreams[c].read(plan.chunk(sideChannel), start, length);
            else if (main)
                std::memcpy(plan.chunk(sideChannel), side + start, sizeof(float) * length);
        }
        sidePresent += side != nullptr;
    }
    clearUnusedChannels(plan, inputsPresent, sidePresent);
    return inputsPresent;
}

void QV_AudioManRender::clearUnusedChannels(const BlockPlan& plan, int32_t inputsPresent, int32_t sidePresent) {
    auto clear = [&](int32_t from, int32_t to) {
        to = std::min(to, plan.chunkChannels);
        for (int32_t channel = from; channel < to; ++channel)
            std::memset(plan.chunk(channel), 0, sizeof(float) * kChunkSamples);
    };
    if (sidePresent > 0) {
        if (plan.aligned) return;
        clear(inputsPresent, plan.outputs);
        clear(plan.outputs + sidePresent, plan.mainChannels);
    } else {
        // Without side inputs, one main input and four circuit channels clear channels 1 to 3,
        // over the full 64 samples whatever the chunk's length.
        clear(inputsPresent, plan.mainChannels);
    }
}

void QV_AudioManRender::writeOutputs(BlockPlan& plan, int32_t start, int32_t length) {
    QV_ProcessBlock* block = plan.block;
    for (int32_t c = 0; c < plan.outputs; ++c) {
        const int32_t engine = routing.outputMap[c];
        // Channels without an engine source are left alone; passThroughInputs may fill them later.
        if (engine < 0 || engine >= plan.chunkChannels) continue;
        float* chunk = plan.chunk(engine);
        QV_AudioObject::flushInvalidSamples4(chunk, length / 4);
        float* out = block->outputs[c];
        if (!out) continue;
        if (plan.aligned) {
            const int32_t whole = length & ~3;
            for (int32_t i = 0; i < whole; ++i) out[start + i] = chunk[i] * plan.gainAt(start + i + 1);
            continue;
        }
        float* hold = holdBuffers + c * QV_ProcessBlock::kHoldBufferFloats + kOutputHold;
        for (int32_t i = 0; i < length; ++i) {
            const int32_t produced = start + i;
            const float value = chunk[i] * plan.gainAt(produced + 1);
            // Held output already occupies the start of the block, so new samples follow it. With
            // 16 held and n = 100, produced sample 84 is at position 100 and becomes hold[0];
            // sample 95 becomes hold[11].
            const int32_t position = plan.heldOutput + produced;
            if (position < plan.length) out[position] = value;
            else hold[position - plan.length] = value;
        }
    }
}

// Must run before writeOutputs, which refills the same hold from its start. When the block is
// shorter than the hold, the rest moves to the front: 12 held and n = 10 send 10 and keep 2.
void QV_AudioManRender::sendHeldOutput(BlockPlan& plan) {
    const int32_t held = plan.heldOutput;
    const int32_t sent = std::min(held, plan.length);
    for (int32_t c = 0; c < plan.outputs; ++c) {
        // The same floats serve as the pass-through ring, so a channel without engine output keeps
        // them untouched.
        if (routing.outputMap[c] < 0) continue;
        float* hold = holdBuffers + c * QV_ProcessBlock::kHoldBufferFloats + kOutputHold;
        if (float* out = plan.block->outputs[c]) std::memcpy(out, hold, sizeof(float) * sent);
        if (held > sent) std::memmove(hold, hold + sent, sizeof(float) * (held - sent));
    }
}

// Needed in every buffered block, even one that renders nothing, because keepInputRest works on
// these streams too.
void QV_AudioManRender::beginHeldInputs(BlockPlan& plan) {
    for (int32_t c = 0; c < plan.outputs; ++c) {
        const int32_t source = routing.inputMap[c];
        const float* main = source >= 0 ? plan.block->mainInputs[source] : nullptr;
        const float* side = source >= 0 ? plan.block->sideInputs[source] : nullptr;
        float* hold = holdBuffers + c * QV_ProcessBlock::kHoldBufferFloats;
        plan.mainStreams[c].begin(hold + kMainHold, hold + kMainLookahead, plan.heldInput, main, plan.length);
        plan.sideStreams[c].begin(hold + kSideHold, hold + kSideLookahead, plan.heldSide, side, plan.length);
    }
}

// `position` counts from the first held sample, not from the start of the host buffer.
void QV_AudioManRender::lookAheadInputs(BlockPlan& plan, int32_t position) {
    for (int32_t c = 0; c < plan.outputs; ++c) {
        if (plan.mainStreams[c].present()) plan.mainStreams[c].lookAhead(position);
        if (plan.sideStreams[c].present()) plan.sideStreams[c].lookAhead(position);
    }
}

void QV_AudioManRender::keepInputRest(BlockPlan& plan, int32_t consumed) {
    for (int32_t c = 0; c < plan.outputs; ++c) {
        if (plan.mainStreams[c].present()) plan.mainStreams[c].keepRest(consumed);
        if (plan.sideStreams[c].present()) plan.sideStreams[c].keepRest(consumed);
    }
}

void QV_AudioManRender::passThroughInputs(BlockPlan& plan) {
    QV_ProcessBlock* block = plan.block;
    const int32_t n = plan.length;
    for (int32_t c = 0; c < plan.outputs; ++c) {
        float* out = block->outputs[c];
        if (!routing.passThrough[c] || !out) continue;
        const float* in = block->mainInputs[c];
        if (!in) {
            std::memset(out, 0, sizeof(float) * n);
        } else if (plan.aligned) {
            // An in-place host already has the input in the output, and memcpy must not be given
            // overlapping buffers.
            if (in != out) std::memcpy(out, in, sizeof(float) * n);
        } else {
            // The ring delays the input by the engine's latency, so dry and processed channels stay aligned.
            float* ring = holdBuffers + c * QV_ProcessBlock::kHoldBufferFloats + kOutputHold;
            int32_t index = passThroughIndex;
            for (int32_t i = 0; i < n; ++i) {
                // The input is read before the output is written, so both may be the same buffer.
                const float value = in[i];
                out[i] = ring[index];
                ring[index] = value;
                index = (index + 1) & (kHoldSamples - 1);
            }
        }
    }
    // The index is shared by the channels, so it moves once, after the loop: from 0, a block of
    // 100 samples takes it to 4. The mask works because the ring length of 16 is a power of two.
    if (!plan.aligned) passThroughIndex = (passThroughIndex + n) & (kHoldSamples - 1);
}
