#pragma once
// Lowpass, bandpass or highpass over the harmonic numbers: the cutoff runs from harmonic 1 at amount 0 to the
// harmonic limit at amount 1 on a logarithmic scale, with a slope of about one octave.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Filter : public Y3_OscFX {
public:
    enum Type : int { Lowpass = 0, Bandpass = 1, Highpass = 2 };

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Filter"; }
    bool followsItsInputs() const override { return true; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

private:
    static void lowpass(float* spectrum, float h, float cutoff);
    static void highpass(float* spectrum, float h, float cutoff);
};
