#pragma once
// The oscillator's internal lowpass: a guide filter over three fixed guides (a shelf, a resonant peak and a
// band), positioned by "Emphss". No "FX" value selects it.

#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"

class Y3_OscFX_Lowpass : public Y3_OscFX_GuideFilter {
public:
    Y3_OscFX_Lowpass();
    ~Y3_OscFX_Lowpass() override = default;
    const char* getName() const override { return "Lowpass"; }
};
