#pragma once
// Tone shaping over the harmonics: a triangular presence boost (Brilliance), a gentle high-cut (Smoothness), and
// magnitude compression or expansion that keeps every harmonic's phase.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_ToneWorks : public Y3_OscFX {
public:
    enum Type : int { Brilliance = 0, Smoothness = 1, Compression = 2, Expansion = 3 };

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Tone Works"; }
    bool followsItsInputs() const override { return true; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

private:
    static void brilliance(float* spectrum, int n, float amount);
    static void smoothness(float* spectrum, int n, float amount);
    // Moves every magnitude m of harmonics 2..1023 to m + (target(m) - m) * amount.
    template <typename Target>
    static void reshapeMagnitudes(float* spectrum, float amount, Target target);
};
