#pragma once
// Lets every harmonic fall from full level, at each voice trigger, toward a floor of -60 * amount dB, each at
// the speed the slot's guide spectrum gives at its position (guide level 1: no decay, 0: 60 dB in 1 ms).
// Scratch 0..1023 holds the guide spectrum of the update, 2049..3071 the envelopes of harmonics 1..1023.

#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"

class Y3_OscFX_SpectralDecay : public Y3_OscFX_GuideFilter {
public:
    static constexpr int kEnvelopes = 2048;  // scratch index of the (unused) envelope of harmonic 0

    const char* getName() const override { return "Spectral Decay"; }
    // Puts every envelope back to full level.
    void reset(const FxSlotParameters& params, FxSlotState& state) override;
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

private:
    Y3_OscFX_DecayTable decayTable_;
};
