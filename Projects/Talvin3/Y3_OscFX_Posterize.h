#pragma once
// Holds the cycle for a while.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Posterize : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Posterize"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
