#pragma once
// Brilliance, smoothness, compression or expansion of the harmonic levels.
// Until its processing is built the effect leaves the buffer as it is.

#include "Projects/Talvin3/Y3_OscFX.h"

class Y3_OscFX_ToneWorks : public Y3_OscFX {
public:
    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Tone Works"; }
    void process(float*, const FxSlotParameters&, FxSlotState&, float*, float, float) {}
};
