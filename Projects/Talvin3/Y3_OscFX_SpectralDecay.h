#pragma once
// Lets harmonics decay along the guide spectrum.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX_GuideFilter.h"

class Y3_OscFX_SpectralDecay : public Y3_OscFX_GuideFilter {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Spectral Decay"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
