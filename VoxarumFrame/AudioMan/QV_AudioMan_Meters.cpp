// The level meters the render measures before and after the engine runs: per channel a smoothed level (the
// root of the block's mean square, mixed into the previous level) and a peak that holds and decays. Four
// samples at a time, so the cost per block stays a few instructions per sample.
#include <emmintrin.h>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

constexpr int32_t kMeterChannels = 16;
constexpr float kLevelScale = 0.03f;
constexpr float kLevelKeep = 0.93f;
constexpr float kPeakHold = 0.999f;
constexpr float kLaneDecay = 0.997f;
constexpr float kSilentPower = 1.1920929e-7f;  // keeps the root estimate away from 1/sqrt(0)
constexpr float kAbsentLevel = -1.0f;

// `levels` holds 16 levels followed by 16 peaks.
void measureChannel(const float* samples, int32_t n, float k, float* levels, int32_t ch) {
    const int32_t whole = n & ~3;
    const float held = levels[kMeterChannels + ch] * kPeakHold;
    __m128 lanes = _mm_set1_ps(held);
    __m128 squares = _mm_setzero_ps();
    const __m128 decay = _mm_set1_ps(kLaneDecay);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int32_t i = 0; i < whole; i += 4) {
        const __m128 x = _mm_loadu_ps(samples + i);
        lanes = _mm_max_ps(_mm_mul_ps(lanes, decay), _mm_and_ps(x, magnitude));
        squares = _mm_add_ps(squares, _mm_mul_ps(x, x));
    }
    float lane[4], square[4];
    _mm_storeu_ps(lane, lanes);
    _mm_storeu_ps(square, squares);
    levels[kMeterChannels + ch] = whole > 0 ? (lane[0] + lane[1] + lane[2] + lane[3]) * 0.25f : held;

    float v = (square[0] + square[1] + square[2] + square[3]) * k;
    if (v == 0.0f) v = kSilentPower;
    // The processor's reciprocal-root estimate: the meters need speed, not the last bits.
    const float root = v * _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
    levels[ch] = root + levels[ch] * kLevelKeep;
}

void markAbsent(float* levels, int32_t ch) {
    levels[ch] = kAbsentLevel;
    levels[kMeterChannels + ch] = 0.0f;
}

}  // namespace

void QV_AudioMan::measureLevels(int32_t which, int32_t channels, int32_t samples) {
    QV_ProcessBlock* block = processBlock;
    // An empty block says nothing about the level (and would divide by zero).
    if (!block || samples <= 0) return;
    const bool inputs = which == 0;
    float* levels = inputs ? levelMetersA : levelMetersB;
    if (inputs && info.mainInputChannels <= 0) {
        for (int32_t ch = 0; ch < kMeterChannels; ++ch) {
            levels[ch] = 0.0f;
            levels[kMeterChannels + ch] = kAbsentLevel;
        }
        return;
    }
    float* const* buffers = inputs ? block->mainInputs : block->outputs;
    const float k = kLevelScale / float(samples);
    const int32_t measured = channels < 0 ? 0 : channels > kMeterChannels ? kMeterChannels : channels;
    for (int32_t ch = 0; ch < measured; ++ch) {
        if (buffers[ch]) measureChannel(buffers[ch], samples, k, levels, ch);
        else markAbsent(levels, ch);
    }
    for (int32_t ch = measured; ch < kMeterChannels; ++ch) markAbsent(levels, ch);
}
