/*
 * Multiplies the harmonics by a gain curve read from a guide. process renders the guide into
 * scratch, reads it at a logarithmic position for each harmonic below the limit, and holds the
 * last gain for the rest. DC and Nyquist end at 0.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.h"

#include <cmath>

#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.h"

using namespace Y3_OscFX_GuideTables;

namespace {
constexpr float kLogOf2048 = 7.6246189861593985f;  // the guide's 2048 points span ln(2048)
constexpr float kLastPoint = 2046.0f;
}  // namespace

void Y3_OscFX_Formant::process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap,
                               float amount, float harmonicLimit) {
    float* guide = state.scratch;
    renderGuide(params, guide, tap, true, params.morph * 0.01f);

    const float m = harmonicLimit < 1023.0f ? harmonicLimit : 1023.0f;
    const int count = truncIndex(m, 0, kHarmonics - 1);
    float gain = 1.0f;
    if (count >= 2) {
        // A harmonic at k = m / 2 lands at 10 / 11 of 2048, about point 1862.
        const float perHarmonic = 20480.0f / m;
        for (int k = 1; k < count; ++k) {
            // 2048 * ln(2048 k / m) / ln(2048): the harmonic's frequency over about 10.77 Hz, as a guide point.
            float point = std::log(float(k) * perHarmonic * 0.1f) * 2048.0f / kLogOf2048;
            if (point > kLastPoint) point = kLastPoint;
            const float level = guideLevelAt(guide, point);
            // Level 0.5 at amount 0.5 becomes 0.75, which is -25 dB in place of -50 dB; amount 0
            // gives gain 1 throughout.
            gain = guideDecibelGain(1.0f - (1.0f - level) * amount);
            scaleHarmonic(spectrum, k, gain);
        }
    }
    for (int k = count; k < kHarmonics; ++k) scaleHarmonic(spectrum, k, gain);
    spectrum[0] = 0.0f;
    spectrum[kNyquist] = 0.0f;
}
