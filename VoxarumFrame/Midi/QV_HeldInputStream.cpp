/*
 * Presents held samples and host samples as one stream, with position 0 at the first held sample.
 * begin() sets up a block; lookAhead() then saves samples that output is about to overwrite, and
 * reads prefer that copy over the original buffers. keepRest() ends the block by carrying the
 * remainder over.
 */
#include "VoxarumFrame/Midi/QV_HeldInputStream.h"

#include <algorithm>
#include <cstring>

void QV_HeldInputStream::begin(float* holdBuffer, float* lookaheadBuffer, int32_t heldSamples,
                               const float* hostSamples, int32_t hostSampleCount) {
    hold = holdBuffer;
    lookahead = lookaheadBuffer;
    held = heldSamples;
    host = hostSamples;
    hostLength = hostSampleCount;
    lookStart = 0;
    lookCount = 0;
}

float QV_HeldInputStream::at(int32_t position) const {
    if (position >= lookStart && position < lookStart + lookCount) return lookahead[position - lookStart];
    if (position < held) return hold[position];
    const int32_t hostPosition = position - held;
    return hostPosition < hostLength ? host[hostPosition] : 0.0f;
}

void QV_HeldInputStream::read(float* to, int32_t position, int32_t length) const {
    // Whole runs from the look-ahead, the hold or the host buffer, whichever holds each part.
    for (int32_t i = 0; i < length;) {
        const int32_t k = position + i;
        const float* from;
        int32_t count;
        if (k >= lookStart && k < lookStart + lookCount) {
            from = lookahead + (k - lookStart);
            count = lookStart + lookCount - k;
        } else {
            // A run must stop where the look-ahead begins, since the samples behind it may be
            // overwritten. With 4 held and a look-ahead at 16, a read of 32 from 0 takes 4, 12 and
            // 16 samples.
            const int32_t untilLookahead = lookCount > 0 && k < lookStart ? lookStart - k : length;
            if (k < held) {
                from = hold + k;
                count = std::min(held - k, untilLookahead);
            } else {
                from = host + (k - held);
                count = std::min(hostLength - (k - held), untilLookahead);
            }
        }
        count = std::min(count, length - i);
        if (count <= 0) {
            std::memset(to + i, 0, sizeof(float) * (length - i));
            return;
        }
        std::memcpy(to + i, from, sizeof(float) * count);
        i += count;
    }
}

void QV_HeldInputStream::lookAhead(int32_t position) {
    // Collected locally first, because at() may still read from the look-ahead being replaced.
    float next[kLookahead];
    const int32_t count = std::clamp(held + hostLength - position, 0, kLookahead);
    for (int32_t i = 0; i < count; ++i) next[i] = at(position + i);
    std::memcpy(lookahead, next, sizeof(float) * count);
    lookStart = position;
    lookCount = count;
}

// The local copy is needed because source and destination can overlap in the hold. held is not
// updated, so the next begin() must be given the new count.
void QV_HeldInputStream::keepRest(int32_t consumed) {
    float rest[kLookahead];
    const int32_t count = std::clamp(held + hostLength - consumed, 0, kLookahead);
    for (int32_t i = 0; i < count; ++i) rest[i] = at(consumed + i);
    std::memcpy(hold, rest, sizeof(float) * count);
}
