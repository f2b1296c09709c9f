#pragma once
// Hard sync: the output cycle plays 1 + 16 * amount cycles of the wave. "Center" picks the point of the output
// cycle that stays in place while the amount changes.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Sync : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Sync"; }
    bool followsItsInputs() const override { return true; }
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
