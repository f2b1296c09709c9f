#pragma once
// A fixed formant envelope: the slot's guide spans absolute frequency on a logarithmic axis (about 10.8 Hz to
// 22 kHz) whatever the played pitch, and the amount scales its attenuation in decibels.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Formant : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Formant"; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
