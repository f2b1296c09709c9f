#pragma once
// Every slot trigger pings one harmonic between 2 and min(64, L), drawn log-uniformly and never the previous one:
// a value added to the harmonic's real part that decays with a release set by the amount (at 1 it never fades).
// Scratch 0 holds the last pinged harmonic, 2..1023 the ping envelopes.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.h"

class Y3_OscFX_Twinkles : public Y3_OscFX {
public:
    static constexpr int kFirstHarmonic = 2;
    static constexpr float kHighestPing = 64.0f;

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Twinkles"; }
    void reset(const FxSlotParameters& params, FxSlotState& state) override;
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

private:
    Y3_OscFX_DecayTable decayTable_;
};
