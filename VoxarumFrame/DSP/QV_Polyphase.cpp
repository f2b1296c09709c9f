// The allpass chains run in SSE: one vector operation per stage filters both channels and both phases. Buffers
// are read and written with unaligned loads and stores, which cost nothing extra on aligned data and keep a
// misaligned buffer from faulting when release builds go on after reporting it.
#include "VoxarumFrame/DSP/QV_Polyphase.h"

#include <xmmintrin.h>

#include <atomic>

#include "VoxarumFrame/DSP/QV_AlignmentCheck.h"
#include "VoxarumFrame/DSP/QV_PolyphaseCoefficients.h"

namespace QV_Polyphase {
namespace {

constexpr const char* kBadAlignment = "Assert failed at VoxarumFrame/QV_Polyphase line 1005: \"bad memory alignment\"";
std::atomic<bool> gBadAlignmentReported{false};

// The chain's memory in registers for the length of a block.
template <int Stages>
struct Chain {
    __m128 coefficient[Stages];
    __m128 previousInput;
    __m128 output[Stages];

    Chain(const float* lanes, const State& state) {
        for (int k = 0; k < Stages; ++k) {
            coefficient[k] = _mm_loadu_ps(lanes + 4 * k);
            output[k] = _mm_loadu_ps(state.stageOutput[k]);
        }
        previousInput = _mm_loadu_ps(state.previousInput);
    }

    void store(State& state) const {
        _mm_storeu_ps(state.previousInput, previousInput);
        for (int k = 0; k < Stages; ++k) _mm_storeu_ps(state.stageOutput[k], output[k]);
    }

    // y[n] = (x[n] - y[n-1]) * c + x[n-1] per stage; a stage's x[n-1] is the previous output of the stage before.
    __m128 run(__m128 x) {
        __m128 inputBefore = previousInput;
        previousInput = x;
        for (int k = 0; k < Stages; ++k) {
            const __m128 outputBefore = output[k];
            x = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(x, outputBefore), coefficient[k]), inputBefore);
            output[k] = x;
            inputBefore = outputBefore;
        }
        return x;
    }
};

template <int Stages>
void upsample(float* work, const float* left, const float* right, int count, State& state, const float* lanes) {
    Chain<Stages> chain(lanes, state);
    for (int n = 0; n < count; ++n) {
        const __m128 pair = _mm_set_ps(right[n], left[n], right[n], left[n]);  // lanes L, R, L, R
        _mm_storeu_ps(work + 4 * n, chain.run(pair));
    }
    chain.store(state);
}

template <int Stages>
void downsample(float* left, float* right, float* work, int count, State& state, const float* lanes) {
    Chain<Stages> chain(lanes, state);
    const __m128 half = _mm_set1_ps(0.5f);
    for (int n = 0; n < count; ++n) {
        // Path B of the previous step, lanes 2 and 3 moved to both halves.
        const __m128 last = chain.output[Stages - 1];
        const __m128 pathBBefore = _mm_shuffle_ps(last, last, _MM_SHUFFLE(3, 2, 3, 2));
        const __m128 sum = _mm_add_ps(chain.run(_mm_loadu_ps(work + 4 * n)), pathBBefore);
        _mm_storeu_ps(work + 4 * n, sum);
        const __m128 average = _mm_mul_ps(sum, half);
        left[n] = _mm_cvtss_f32(average);
        right[n] = _mm_cvtss_f32(_mm_shuffle_ps(average, average, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    chain.store(state);
}

}  // namespace

void upsample2x(float* work, const float* left, const float* right, int count, State* state, int quality) {
    using namespace QV_PolyphaseCoefficients;
    if (count <= 0) return;
    if (quality)
        upsample<6>(work, left, right, count, *state, kLanesP.data());
    else
        upsample<2>(work, left, right, count, *state, kLanesQ.data());
}

void downsample2x(float* left, float* right, float* work, int count, State* state, int quality) {
    using namespace QV_PolyphaseCoefficients;
    if (!QV_AlignmentCheck::isAligned16(work)) QV_AlignmentCheck::reportMisaligned(kBadAlignment, gBadAlignmentReported);
    if (count <= 0) return;
    downsample<6>(left, right, work, count, *state, quality ? kLanesP.data() : kLanesR.data());
}

}  // namespace QV_Polyphase
