/*
 * Keeps two cycles in scratch from one update to the next, the held wave and the last output, and
 * moves the output part of the way to its target on each call. The first update after a reset
 * fills both from the incoming wave, so no glide starts from old scratch contents.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Posterize.h"

#include <cstring>

void Y3_OscFX_Posterize::reset(const FxSlotParameters&, FxSlotState& state) {
    decayTable_.follow(state);
    state.fresh = 1;
}

void Y3_OscFX_Posterize::process(float* wave, const FxSlotParameters& params, FxSlotState& state, float*,
                                 float amount, float) {
    decayTable_.followFirstUse(state);
    const float glide = decayTable_.decayOf(amount);
    float* held = state.scratch;
    float* output = state.scratch + kWaveSize;
    constexpr size_t kBytes = kWaveSize * sizeof(float);

    // While the voice is fresh a pending slot trigger is left for the next update.
    if (state.fresh || takeTrigger(params, state)) std::memcpy(held, wave, kBytes);
    if (state.fresh) {
        std::memcpy(output, wave, kBytes);
        state.fresh = 0;
        return;
    }
    if (params.trigger != 0) {
        // With a glide of 0.75, an output of 1 over a held 0 becomes 0.75, then 0.5625.
        for (int i = 0; i < kWaveSize; ++i) wave[i] = output[i] = held[i] + (output[i] - held[i]) * glide;
    } else {
        for (int i = 0; i < kWaveSize; ++i) wave[i] = output[i] = wave[i] + (output[i] - wave[i]) * glide;
    }
}
