#pragma once
// Shapes the spectrum with a formant drawn by the guide.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_Formant : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Formant"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
