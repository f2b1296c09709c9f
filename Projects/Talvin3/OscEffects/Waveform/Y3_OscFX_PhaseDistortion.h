#pragma once
// Reads a sine at a phase made of the wave: at amount 1 the wave value (-1..1) is the sine's phase, at amount 0
// the sine plays undisturbed whatever the wave.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_PhaseDistortion : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Phase Distortion"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
