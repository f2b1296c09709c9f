#pragma once
// The slot's guide drawn as a gain curve over the harmonics.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_GuideFilter : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Curve Filter"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
