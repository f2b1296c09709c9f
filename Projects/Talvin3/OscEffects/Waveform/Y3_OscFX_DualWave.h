#pragma once
// Plays the whole wave squeezed into the first amount of the cycle and the whole guide (-1..1) squeezed into
// the rest.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_DualWave : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Dual Wave"; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
