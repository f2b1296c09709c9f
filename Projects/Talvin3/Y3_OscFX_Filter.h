#pragma once
// Lowpass, bandpass or highpass over the harmonic numbers.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Filter : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Filter"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
