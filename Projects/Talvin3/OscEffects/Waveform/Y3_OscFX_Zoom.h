#pragma once
// "Zoom In" stretches a window of 2048 / (3 * amount + 1) samples over the cycle, "Center" sliding it from the
// start to the end; "Zoom Out" plays 10 * amount + 1 cycles' worth of samples per cycle, holding the end samples
// outside the cycle instead of wrapping.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Zoom : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Zoom"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
