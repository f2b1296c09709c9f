#pragma once
// Moves the middle of the cycle: the first half of the wave plays in the first 2046 * amount + 1 samples, the
// second half in the rest. Amount 0.5 leaves the wave as it is.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Symmetry : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Symmetry"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
