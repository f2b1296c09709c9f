#pragma once
// Turns every harmonic by one running angle that grows by 2 pi * 16 * amount per second: each partial moves
// 16 * amount Hz away from its harmonic position and the spectrum becomes inharmonic. The angle lives in scratch
// element 0 and carries over across voice triggers.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Dissociate : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Dissociate"; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
