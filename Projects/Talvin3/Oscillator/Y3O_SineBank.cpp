/*
 * Adds blocks of sine partials into a buffer, four at a time, using trigonometric approximations
 * only to start each block and a recurrence for the samples. Amplitudes and phases live in the
 * caller's arrays and are written back after each block, so consecutive calls continue the same
 * tones.
 */
#include "Projects/Talvin3/Oscillator/Y3O_SineBank.h"

#include <algorithm>
#include <cmath>

namespace Y3O_SineBank {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

}  // namespace

float fastCos(float w) {
    // Uses cos w = sin(pi/2 - w): the polynomial takes the distance from pi/2 and the sign is put
    // back afterwards.
    const float d = kPi * 0.5f - w;
    const float x = std::fabs(d);
    float p = -0.00095739536f * x * (x - 3.174412f) * (x - 4.9105568f) * (x - 8.0039339f) *
              (x * x + 5.3861079f * x + 8.3718119f);
    if (d < 0.0f) p = -p;
    return std::min(p, 1.0f);
}

float fastSin2Pi(float v) {
    // Wraps v into -0.5..0.5, where the fraction below is fitted: 0.75 becomes -0.25, whose sine
    // is -1.
    const float shifted = v + 0.5f;
    const float u = shifted - std::floor(shifted) - 0.5f;
    const float numerator =
        ((((22.18363f * u + 2.2502973e-6f) * u - 26.154943f) * u - 5.620044e-7f) * u + 5.1522598f) * u -
        1.537929e-11f;
    const float denominator =
        (((((0.55537605f * u - 5.4329331e-7f) * u + 0.98887998f) * u - 2.0875346e-7f) * u + 1.2328362f) * u -
         9.0183697e-8f) * u +
        0.82000679f;
    return numerator / denominator;
}

float lanePhase(uint32_t& state) {
    // The added constant moves a zero state on; the xor shifts alone would leave it at zero.
    state += 545403021u;
    uint32_t t = state ^ (state << 5);
    t ^= t >> 21;
    t ^= t << 11;
    state = t;
    return float(t & 0x7FFFFFu) / 8388608.0f;
}

void synthesise(const float* frequencies, float* amplitudes, const float* steps, float* phases,
                int32_t partialCount, int32_t count, float* sum) {
    if (count <= 0) return;
    for (int32_t group = 0; group + 4 <= partialCount; group += 4) {
        // Tests the amplitude that the first sample would use.
        bool silent = true;
        for (int32_t lane = group; lane < group + 4; ++lane)
            silent = silent && amplitudes[lane] + steps[lane] <= kSilence;
        if (silent) continue;
        // The four recurrences run side by side, so that one sample of the group is one vector step.
        float twoC[4], previous[4], current[4], amplitude[4], step[4];
        for (int32_t lane = 0; lane < 4; ++lane) {
            const int32_t p = group + lane;
            const float c = fastCos(frequencies[p]);
            // The approximated cosine can slightly exceed 1 in magnitude, and the clamp keeps the
            // root from becoming NaN.
            const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
            const float phase = phases[p];
            previous[lane] = fastSin2Pi(phase);
            // Angle addition gives the sine one step after the stored phase, which is the first
            // sample played.
            current[lane] = previous[lane] * c + std::min(1.0f, fastSin2Pi(phase + 0.25f)) * s;
            twoC[lane] = 2.0f * c;
            amplitude[lane] = amplitudes[p];
            step[lane] = steps[p];
        }
        for (int32_t i = 0; i < count; ++i) {
            float value = 0.0f;
            for (int32_t lane = 0; lane < 4; ++lane) {
                amplitude[lane] += step[lane];
                value += current[lane] * amplitude[lane];
                // sin(x + w) = 2 cos(w) sin(x) - sin(x - w).
                const float next = twoC[lane] * current[lane] - previous[lane];
                previous[lane] = current[lane];
                current[lane] = next;
            }
            sum[i] += value;
        }
        for (int32_t lane = 0; lane < 4; ++lane) {
            const int32_t p = group + lane;
            amplitudes[p] = amplitude[lane];
            // Computed from the frequency, not the recurrence, so its rounding errors end with the
            // block. Phase 0.25 at pi/2 radians per sample for 6 samples gives 1.75, stored as
            // 0.75.
            const float advanced = phases[p] + frequencies[p] * float(count) / kTwoPi;
            phases[p] = advanced - std::floor(advanced);
        }
    }
}

}  // namespace Y3O_SineBank
