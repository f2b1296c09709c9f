/*
 * Gives the harmonics random gains, blended with gain 1 by the amount. process lets the lower ones
 * glide from a previous to a next noise value along a phase kept in scratch, and draws a new value
 * on each update for the rest.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralNoise.h"

#include "VoxarumFrame/DSP/QV_FastRandom.h"

namespace {

// Uniform in -1.4142..1.4142 from the shared generator (these constants, not 2 sqrt 2 and sqrt 2).
float noiseValue() { return QV_FastRandom::nextUnit() * 2.8284f - 1.4142f; }

float limitUnit(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN as well: a phase that is not a number would never advance
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

void Y3_OscFX_SpectralNoise::process(float* spectrum, const FxSlotParameters&, FxSlotState& state, float*,
                                     float amount, float harmonicLimit) {
    const int smooth = truncIndex(harmonicLimit, -1, kHarmonics) + 1;
    const int m = smooth < 1 ? 1 : (smooth < kSmoothHarmonics ? smooth : kSmoothHarmonics);
    const float a = limitUnit(amount);
    float* phases = state.scratch;
    float* previous = state.scratch + kPrevious;
    float* next = state.scratch + kNext;

    // Nothing here sets owner: while it names another effect, the noise values are drawn again on
    // every update.
    if (state.owner != this) {
        for (int k = 1; k < kSmoothHarmonics; ++k) {
            previous[k] = noiseValue();
            next[k] = noiseValue();
            phases[k] = limitUnit(phases[k]);
        }
    }
    if (m >= 2) {
        const float step = 0.5f / float(m);
        float rate = 0.0f;
        for (int k = 1; k < m; ++k) {
            // Harmonic k advances by 0.5 * k / m per update: with m = 500 harmonic 250 gets a new
            // target every 4 updates. Steps stay below 0.5, so one subtraction is enough to bring
            // the phase back into range.
            rate += step;
            float phase = phases[k] + rate;
            if (phase > 1.0f) {
                // The old target becomes the new starting point, so the gain does not jump at the
                // wrap.
                previous[k] = next[k];
                next[k] = noiseValue();
                phase -= 1.0f;
            }
            phases[k] = phase;
            const float v = previous[k] + (next[k] - previous[k]) * phase;
            scaleHarmonic(spectrum, k, (v - 1.0f) * a + 1.0f);
        }
    }
    for (int k = m; k < kHarmonics; ++k) scaleHarmonic(spectrum, k, (noiseValue() - 1.0f) * a + 1.0f);
}
