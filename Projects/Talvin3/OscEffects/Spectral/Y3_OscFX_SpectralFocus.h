#pragma once
// Moves energy between overtone sets: odd or even harmonics, into the octaves of the fundamental, or sets the
// fundamental's level.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_SpectralFocus : public Y3_OscFX {
public:
    enum Type : int { Odd = 0, Even = 1, Octaves = 2, Fundamental = 3 };

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Spectral Focus"; }
    bool followsItsInputs() const override { return true; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

private:
    // For the pairs (2j - 1, 2j), j = 1..511: the harmonic `from` (0 the odd one, 1 the even one) gives its share
    // to the other one.
    static void foldPairs(float* spectrum, int from, float amount);
    static void octaves(float* spectrum, float amount);
    static void fundamental(float* spectrum, float amount);
};
