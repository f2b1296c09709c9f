#pragma once
// Pieces the global delay and reverb share: the 2x oversampler around their frame loops, the linear parameter
// ramps that keep changes from clicking, constant-power placement of the two echo channels and safe reading of
// list parameters.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "VoxarumFrame/Voices/QV_SampleDelay.h"
#include "VoxarumFrame/DSP/QV_Polyphase.h"

namespace Crelk {

// A call covers at most four chunks of 16 host samples: 128 frames at the doubled rate.
inline constexpr int32_t kMaxChunks = 4;
inline constexpr int32_t kSamplesPerChunk = 16;
inline constexpr int32_t kMaxFrames = 2 * kSamplesPerChunk * kMaxChunks;

// Up- and downsampler state with the interleaved frames in between (L, R, L, R ...).
struct alignas(16) Oversampler {
    QV_Polyphase::State up;
    QV_Polyphase::State down;
    float frames[2 * kMaxFrames];

    void clear() {
        std::memset(&up, 0, sizeof up);
        std::memset(&down, 0, sizeof down);
    }
    void upsample(const float* left, const float* right, int32_t samples) {
        QV_Polyphase::upsample2x(frames, left, right, samples, &up, 0);
    }
    void downsample(float* left, float* right, int32_t samples) {
        QV_Polyphase::downsample2x(left, right, frames, samples, &down, 0);
    }
};

// Splits a run of chunks into calls of at most kMaxChunks, call(sampleOffset, chunkCount) each. Without a
// ready signal path the output pair gets silence instead.
template <typename Call>
void runInCalls(bool ready, float* outLeft, float* outRight, int32_t chunks, Call call) {
    if (!ready) {
        for (int32_t i = 0; i < chunks * kSamplesPerChunk; ++i) outLeft[i] = outRight[i] = 0.0f;
        return;
    }
    for (int32_t done = 0; done < chunks; done += kMaxChunks)
        call(done * kSamplesPerChunk, chunks - done < kMaxChunks ? chunks - done : kMaxChunks);
}

// Moves from its value to a target over a call's frames; step is added before each frame.
struct Ramp {
    float value;
    float step;

    void aim(float target, float inverseFrames) { step = (target - value) * inverseFrames; }
    void jump(float target) {
        value = target;
        step = 0.0f;
    }
    float advance() { return value += step; }
};

// Gains of the left and right echo into the left and right output, each pair at constant power.
struct Placement {
    float leftToLeft, leftToRight, rightToLeft, rightToRight;
};

// pan and width in percent; the echoes spread around the pan position by width, narrowing towards the edges.
inline Placement placement(float panPercent, float widthPercent, float scale) {
    const float pan = panPercent * 0.01f;
    const float w = widthPercent * 0.005f * (1.0f - std::fabs(pan));
    auto unit = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    const float gL = unit(0.5f + pan * 0.5f - w);
    const float gR = unit(0.5f + pan * 0.5f + w);
    return {scale * std::sqrt(1.0f - gL), scale * std::sqrt(gL), scale * std::sqrt(1.0f - gR), scale * std::sqrt(gR)};
}

// Allpass diffuser stage around a line (read before the write): v = x - g z goes in, g v + z comes out.
inline float allpass(QV_SampleDelay& line, float x, float g) {
    const float z = line.read();
    const float v = x - g * z;
    line.write(v);
    return g * v + z;
}

// The entry a list parameter selects, kept inside the list for any value (NaN included), since it indexes tables.
inline int32_t listIndex(float value, int32_t last) {
    if (!(value > 0.0f)) return 0;
    if (value >= float(last)) return last;
    return static_cast<int32_t>(value + 0.5f);
}

}  // namespace Crelk
