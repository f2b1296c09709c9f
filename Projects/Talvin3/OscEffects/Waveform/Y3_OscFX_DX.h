#pragma once
// Phase modulation between the wave and a sine ("DXDir" picks which is the modulator), at the rate ratios of
// "DxIndex", the modulator shaped by the "Xfer" transfer; the amount is the index, up to ten cycles.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_DX : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "DX"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
