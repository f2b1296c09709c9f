#pragma once
// Zooms into or out of the cycle.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Zoom : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Zoom"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
