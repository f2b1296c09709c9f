/*
 * Scales the wave in place by a gain that goes from 1 to the guide's own level as the amount
 * rises.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Window.h"

namespace {
constexpr int kBipolar = 1;
}

void Y3_OscFX_Window::process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap,
                              float amount, float) {
    float* guide = state.scratch;  // levels 0..1
    renderGuide(params, guide, tap, true, params.morph * 0.01f);
    const float open = 1.0f - amount;
    if (params.polarity == kBipolar) {
        for (int i = 0; i < kWaveSize; ++i) wave[i] = wave[i] * (guide[i] * amount + open);
    } else {
        // A gain of 0.5 takes a value of 1 to 0 and leaves -1 where it is.
        for (int i = 0; i < kWaveSize; ++i) wave[i] = (guide[i] * amount + open) * (wave[i] + 1.0f) - 1.0f;
    }
}
