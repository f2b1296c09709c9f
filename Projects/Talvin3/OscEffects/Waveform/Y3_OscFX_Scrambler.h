#pragma once
// Feedback phase modulation of the wave by itself: each sample reads the wave at its own phase moved by the
// transfer ("Xfer") of the two previous outputs, scaled by amount^2 * 2048.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Scrambler : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Scrambler"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
