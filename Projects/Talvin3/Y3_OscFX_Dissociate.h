#pragma once
// Lets the harmonics drift apart.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Dissociate : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Dissociate"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
