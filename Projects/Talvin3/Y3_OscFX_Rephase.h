#pragma once
// Maps the cycle through the guide.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Rephase : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Map-O-Matic"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
