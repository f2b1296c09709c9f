#pragma once
// Amplifies the wave by up to 21 and folds ("Mirror"), wraps ("Rotate") or bends ("Multiply") it back into its
// own peak range, or clips it ("Clip", "Softclip") at 1 with a gain of 20 * amount.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Wrap : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Wrap and Zap"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
