#pragma once
// Uses the slot's guide as a map ("MapType"): a new phase ramp, a phase offset, or a transfer curve applied to
// the wave's values. The guide is rendered into scratch 0..2047 on every call.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Rephase : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Map-O-Matic"; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
