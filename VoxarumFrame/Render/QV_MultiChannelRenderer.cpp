/*
 * Cuts each host block into chunks of whole 16-sample units and carries what does not fit over to
 * the next block. render feeds held input and then host input to processFunction chunk by chunk
 * and writes the results behind the held output. After the last chunk, holdInput stores the unused
 * input, holdOutput fills the front of the host output and stores the surplus, and applyGain
 * scales the result. That order matters because input and output may share memory. The two latency
 * counters link one block to the next and add up to 16 after every render.
 */
#include "VoxarumFrame/Render/QV_MultiChannelRenderer.h"

#include <algorithm>
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_AudioManEvents.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

std::atomic<int32_t> QV_MultiChannelRenderer::debugCountdown{kDebugCalls};

// The bus sizes start at zero, so an unknown layout here leaves channelCount() at 0 and render
// copies no host channel.
QV_MultiChannelRenderer::QV_MultiChannelRenderer(int32_t layout) {
    setBusLayout(layout);
    reset();
}

void QV_MultiChannelRenderer::setBusLayout(int32_t layout) {
    int32_t sizes[kChannels] = {};
    switch (layout) {
        case 0: sizes[0] = 2; break;
        case 1: sizes[0] = sizes[1] = 2; break;
        case 2: sizes[0] = 8; break;
        case 3:
            sizes[0] = 2;
            for (int32_t i = 1; i < kChannels; ++i) sizes[i] = 1;
            break;
        case 4:
            for (int32_t& size : sizes) size = 1;
            break;
        default: return;
    }
    std::memcpy(busSizes, sizes, sizeof busSizes);
}

void QV_MultiChannelRenderer::reset() {
    std::memset(inLatency, 0, sizeof inLatency);
    std::memset(outLatency, 0, sizeof outLatency);
    inLatencyCounter = 0;
    outLatencyCounter = kLatency;
    // A negative value means no gain has been applied yet, so applyGain starts at its target
    // instead of ramping from an old level.
    previousGain = -1.0f;
}

int32_t QV_MultiChannelRenderer::channelCount() const {
    int32_t count = 0;
    for (int32_t size : busSizes) count += size;
    // Layout 3 adds up to 17 (2 plus 15 mono), one more than the channel arrays hold.
    return std::min(count, kChannels);
}

int32_t QV_MultiChannelRenderer::render(QV_AudioManEvents& events, QV_ProcessBlock& block, float targetGain) {
    const int32_t n = std::max(int32_t(block.blockLength), 0);
    const int32_t c = debugCountdown.fetch_sub(1, std::memory_order_relaxed);
    // fetch_sub returns the count before the decrement, so a countdown of 20 gives 19 verbose
    // calls.
    const bool verbose = c - 1 > 0;
    if (c > 1) QV_STD::printMessage("QV_MultiChannelRenderer::render %d", inLatencyCounter + n);
    if (verbose)
        QV_STD::printMessage("start inLatencyCounter %d outLatencyCounter %d", inLatencyCounter, outLatencyCounter);

    // Later steps rely on this sum: it is why the surplus of the last chunk fits the output hold.
    if (inLatencyCounter + outLatencyCounter != kLatency || inLatencyCounter < 0 || outLatencyCounter < 0) {
        inLatencyCounter = 0;
        outLatencyCounter = kLatency;
    }
    notTaken = n;
    inputPosition = 0;
    // Chunk output goes behind the held output, whose place at the front is filled last, by
    // holdOutput.
    outputPosition = outLatencyCounter;
    int32_t total = inLatencyCounter + n;
    const int32_t channels = channelCount();
    // Limits every access to the chunk buffers, so layout channels beyond the block's own count
    // are neither fed nor written from them.
    const int32_t rows = std::clamp(block.channelCount, 1, kChannels);
    for (int32_t ch = 0; ch < channels; ++ch)
        inputs[ch].begin(inLatency[ch], inputLookahead[ch], inLatencyCounter, block.mainInputs[ch], n);
    int32_t consumed = 0;  // samples of held plus host input the chunks have taken

    int32_t start = 0;
    int32_t chunk = 0;
    int32_t unfitted = 0;
    while (total >= kLatency) {
        if (verbose) QV_STD::printMessage("numSamplesLeftToProcess %d", total);
        if (block.chunkBuffers) std::memset(block.chunkBuffers, 0, sizeof(float) * size_t(rows) * kChunk);

        // Every whole unit of held plus new input is rendered, so at most 15 samples are ever left to hold.
        const int32_t available = inLatencyCounter + notTaken;
        if (available < kLatency) {
            chunk = 0;
            if (verbose)
                QV_STD::printMessage("not rendering %d + %d = %d samples", inLatencyCounter, notTaken, available);
        } else {
            // Rounds down to whole units. With 5 held samples and a block of 100, total is 105:
            // the chunks are 64 and then 41 & ~15 = 32, and 9 samples wait for the next block.
            chunk = available >= kChunk ? kChunk : available & ~(kLatency - 1);
        }
        if (verbose) QV_STD::printMessage("chunkSize %d", chunk);

        // The chunk hears the held input first, then the host input that follows it.
        const int32_t held = chunk ? inLatencyCounter : 0;
        const int32_t fresh = chunk - held;
        for (int32_t ch = 0; chunk && ch < channels && ch < rows && block.chunkBuffers; ++ch) {
            float* row = block.chunkBuffers + size_t(ch) * kChunk;
            // Without host input only the held samples are copied; the cleared row stays silent
            // behind them.
            if (inputs[ch].present()) inputs[ch].read(row, consumed, chunk);
            else std::memcpy(row, inLatency[ch], sizeof(float) * size_t(held));
        }
        if (chunk) {
            consumed += chunk;
            // All streams look ahead before any output is written. With 5 samples held for input
            // and 11 for output, a first chunk of 64 uses host input up to 59, but its output
            // reaches 75.
            for (int32_t ch = 0; ch < channels; ++ch)
                if (inputs[ch].present()) inputs[ch].lookAhead(consumed);
            inputPosition += fresh;
            notTaken -= fresh;
            // The first chunk uses up the held input. Clearing the count keeps the next chunk from
            // taking it again.
            inLatencyCounter = 0;
        }

        const int32_t units = chunk / kLatency;
        block.advanceChunk(chunk);
        events.deliverEvents(uint32_t(start), uint32_t(start + chunk));
        // total still includes this chunk: in the example of 105 samples the two chunks see 6 and
        // 2.
        block.remainingUnits = uint32_t(total / kLatency);
        if (processFunction && units > 0) {
            int32_t unitStart = 0;
            int32_t unitCount = units;
            processFunction(&unitStart, &unitCount, &record, &block);
            if (verbose) QV_STD::printMessage("\nrendered\n");
        }

        // With 11 samples held for output and a block of 100, the second chunk starts at 75, so 25
        // of its 32 samples fit and 7 are left over. Only the last chunk can have such a surplus,
        // which holdOutput reads from the chunk buffers after the loop.
        const int32_t w = std::clamp(n - outputPosition, 0, chunk);
        for (int32_t ch = 0; ch < channels && ch < rows && block.chunkBuffers; ++ch)
            if (float* output = block.outputs[ch])
                std::memcpy(output + outputPosition, block.chunkBuffers + size_t(ch) * kChunk,
                            sizeof(float) * size_t(w));
        outputPosition += w;
        unfitted = chunk - w;
        if (verbose) QV_STD::printMessage("numSamplesReadyForOutputLatency %d", unfitted);

        total -= chunk;
        block.endChunk();
        if (chunk == 0 && total >= kLatency) {
            if (verbose)
                QV_STD::printMessage("ALERT! numSamplesLeftToProcess >= QV_SIZE_CHUNK (%d) && chunkSize == 0", total);
            break;
        }
        start += chunk;
    }

    if (verbose)
        QV_STD::printMessage("post loop inLatencyCounter %d outLatencyCounter %d", inLatencyCounter,
                             outLatencyCounter);
    // holdInput must come first: holdOutput writes the front of the output, where unread input may
    // still lie if no chunk ran.
    holdInput(block, channels, total - inLatencyCounter, consumed, verbose);
    holdOutput(block, channels, n, chunk, unfitted, verbose);
    if (verbose)
        QV_STD::printMessage("post everything inLatencyCounter %d outLatencyCounter %d", inLatencyCounter,
                             outLatencyCounter);
    // Held output is stored without gain, so each sample is scaled once, in the block that
    // delivers it.
    if (targetGain >= 0.0f) applyGain(block, n, targetGain);
    return start;
}

void QV_MultiChannelRenderer::holdInput(QV_ProcessBlock& block, int32_t channels, int32_t count, int32_t consumed,
                                        bool verbose) {
    // When no chunk ran, the new input joins what is held: 5 held and a block of 4 give a count of
    // 9 - 5 = 4, and 9 are held afterwards.
    const int32_t m = std::clamp(count, 0, kLatency - inLatencyCounter);
    for (int32_t ch = 0; ch < channels; ++ch) {
        if (!block.mainInputs[ch]) continue;
        if (verbose)
            QV_STD::printMessage("copyBuffers %s + %d to %s + %d, numsamples %d", "input", inputPosition,
                                 "inlatency", inLatencyCounter, m);
        // The held samples stay in front; what follows them comes from the stream, safe from the output.
        inputs[ch].keepRest(consumed);
    }
    inputPosition += m;
    inLatencyCounter += m;
    outputPosition = 0;
}

void QV_MultiChannelRenderer::holdOutput(QV_ProcessBlock& block, int32_t channels, int32_t n, int32_t lastChunk,
                                         int32_t unfitted, bool verbose) {
    // A short block takes only part of the held output: of 11 samples a block of 4 takes 4, and
    // the other 7 move to the front. The ranges overlap, hence the memmove below.
    const int32_t k = std::min(outLatencyCounter, n);
    const int32_t rest = outLatencyCounter - k;
    const int32_t rows = std::clamp(block.channelCount, 1, kChannels);
    unfitted = std::clamp(unfitted, 0, kLatency - rest);
    for (int32_t ch = 0; ch < channels; ++ch) {
        if (float* output = block.outputs[ch]) {
            if (verbose)
                QV_STD::printMessage("copyBuffers %s + %d to %s + %d, numsamples %d", "outLatency", 0, "output", 0,
                                     k);
            std::memcpy(output, outLatency[ch], sizeof(float) * size_t(k));
        }
        std::memmove(outLatency[ch], outLatency[ch] + k, sizeof(float) * size_t(rest));
        if (unfitted > 0 && ch < rows && block.chunkBuffers) {
            // The surplus is the end of the last chunk: 7 left over from 32 start at sample 25.
            const float* tail = block.chunkBuffers + size_t(ch) * kChunk + (lastChunk - unfitted);
            std::memcpy(outLatency[ch] + rest, tail, sizeof(float) * size_t(unfitted));
        }
    }
    outLatencyCounter = rest + std::max(unfitted, 0);
}

void QV_MultiChannelRenderer::applyGain(QV_ProcessBlock& block, int32_t n, float target) {
    if (previousGain < 0.0f) previousGain = target;
    if (n > 0) {
        const float step = (target - previousGain) / float(n);
        float* done[kChannels] = {};
        int32_t doneCount = 0;
        // Only the channels of the first bus are scaled.
        for (int32_t ch = 0; ch < busSizes[0] && ch < kChannels; ++ch) {
            float* output = block.outputs[ch];
            // Two channels may share one output buffer, which must not be scaled twice.
            if (!output || std::find(done, done + doneCount, output) != done + doneCount) continue;
            done[doneCount++] = output;
            float gain = previousGain;
            for (int32_t j = 0; j < n; ++j) {
                // Stepping before the multiplication makes the last sample land on the target:
                // from 0.5 to 1.0 over 4 samples the gains are 0.625, 0.75, 0.875 and 1.0.
                gain += step;
                output[j] *= gain;
            }
        }
    }
    previousGain = target;
}
