#pragma once
// Windows the cycle with the guide.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Window : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Window"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
