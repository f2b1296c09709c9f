#pragma once
// The oscillator's internal lowpass; no "FX" value selects it.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX_GuideFilter.h"

class Y3_OscFX_Lowpass : public Y3_OscFX_GuideFilter {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Lowpass"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
