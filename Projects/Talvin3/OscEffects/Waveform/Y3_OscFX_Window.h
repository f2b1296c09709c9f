#pragma once
// Multiplies the wave by the slot's guide (as a level 0..1), blended in by the amount. "Bipolar" pulls the wave
// toward 0, "Unipolar" toward -1.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Window : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Window"; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
