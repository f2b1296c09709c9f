/*
 * Fills the cycle in place from two sources, the wave up to the split and the guide after it, both
 * read with linear interpolation. Amounts close to 0 or 1 return early, so neither division in the
 * loop comes near zero.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DualWave.h"

#include <cmath>
#include <cstring>

void Y3_OscFX_DualWave::process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap,
                                float amount, float) {
    float* guide = state.scratch;  // -1..1
    renderGuide(params, guide, tap, false, params.morph * 0.01f);
    if (amount > 0.99999f) return;
    if (amount < 0.00001f) {
        std::memcpy(wave, guide, kWaveSize * sizeof(float));
        return;
    }
    const float split = amount * 2047.0f;
    const float guideShare = 1.0f - amount;
    for (int i = 0; i < kWaveSize; ++i) {
        // The wave part reads at i / amount >= i, which is not yet written, so the wave needs no copy.
        const bool fromWave = split > float(i);
        // At amount 0.5 the split is 1023.5: sample 512 reads the wave at 1024, sample 1536 the
        // guide at 1025.
        const float r = fromWave ? float(i) / amount : (float(i) - split) / guideShare;
        const float* source = fromWave ? wave : guide;
        const int j = truncIndex(r, 0, kWaveSize - 1);
        const float f = r - std::floor(r);
        const int next = j + 1 < kWaveSize ? j + 1 : kWaveSize - 1;
        wave[i] = (1.0f - f) * source[j] + f * source[next];
    }
}
