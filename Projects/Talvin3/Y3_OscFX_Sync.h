#pragma once
// Hard sync of the cycle.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Sync : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Sync"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
