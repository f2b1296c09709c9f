/*
 * Scales each harmonic by an envelope that is multiplied on every update by a factor read from the
 * guide. reset sets the envelopes to 1 and must precede the first process. process renders the
 * guide anew each time, while the envelopes live on in a separate part of scratch.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralDecay.h"

#include <cmath>

namespace {
constexpr double kNepersPerDecibel = 0.11512925464970228;  // ln(10) / 20
constexpr float kFloorDecibels = -60.0f;
}  // namespace

void Y3_OscFX_SpectralDecay::reset(const FxSlotParameters&, FxSlotState& state) {
    float* envelopes = state.scratch + kEnvelopes;
    for (int k = 0; k < kHarmonics; ++k) envelopes[k] = 1.0f;
    decayTable_.follow(state);
    state.fresh = 1;
}

void Y3_OscFX_SpectralDecay::process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap,
                                     float amount, float) {
    decayTable_.followFirstUse(state);
    float* guide = state.scratch;
    renderGuideSpectrum(params, guide, tap, params.morph * 0.01f);
    // Amount 1 gives a floor of 0.001; amount 0 gives 1, so no envelope can fall.
    const float floor = float(std::exp(double(amount * kFloorDecibels) * kNepersPerDecibel));

    // Envelope k + 1 follows guide value k: harmonic 1 takes the guide's first value.
    float* envelopes = state.scratch + kEnvelopes + 1;
    for (int k = 0; k < kHarmonics - 1; ++k) {
        const float decay = decayTable_.decayOf(guide[k]);
        const float e = envelopes[k];
        // The envelope is applied before it decays, so the first update after a reset has full
        // level.
        scaleHarmonic(spectrum, k + 1, e);
        const float next = decay * e;
        envelopes[k] = next > floor ? next : floor;
    }
    spectrum[0] = 0.0f;
    spectrum[kNyquist] = 0.0f;
}
