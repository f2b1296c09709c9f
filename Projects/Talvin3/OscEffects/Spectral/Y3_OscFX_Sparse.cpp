/*
 * Draws a threshold per harmonic in reset and turns its distance from the amount into a gain in
 * process. Scratch carries the thresholds between the two, so reset must have run first. Until the
 * next reset only the amount moves the gains.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"

#include <utility>

#include "VoxarumFrame/DSP/QV_FastRandom.h"

void Y3_OscFX_Sparse::reset(const FxSlotParameters&, FxSlotState& state) {
    float* thresholds = state.scratch;
    // At amount 1 harmonic 1 still keeps a gain of 0.93 and harmonic 7 one of 0.53.
    for (int i = 0; i < kFixedThresholds; ++i) thresholds[i] = 1.2f - float(i) / 75.0f;
    for (int block = kFixedThresholds; block < kHarmonics; block *= 2) {
        float* fractions = thresholds + block;
        for (int j = 0; j < block; ++j) fractions[j] = float(j) / float(block);
        for (int j = 0; j < block; ++j) {
            const float u = QV_FastRandom::nextUnit();
            const int r = int(u * float(block - 1) + 0.5f);
            std::swap(fractions[j], fractions[r]);
        }
    }
    state.fresh = 1;
}

void Y3_OscFX_Sparse::process(float* spectrum, const FxSlotParameters&, FxSlotState& state, float*, float amount,
                              float) {
    const float* thresholds = state.scratch;
    for (int k = 1; k < kHarmonics; ++k) {
        // A threshold of 0.5 leaves full level up to amount 0.3, half at 0.4 and silence from 0.5
        // on.
        float gain = (thresholds[k] - amount) * 5.0f;
        if (!(gain > 0.0f)) gain = 0.0f;
        if (gain > 1.0f) gain = 1.0f;
        scaleHarmonic(spectrum, k, gain);
    }
}
