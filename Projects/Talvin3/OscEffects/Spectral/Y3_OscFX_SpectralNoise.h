#pragma once
// Random gains per harmonic: below M = min(trunc(L) + 1, 500) they wander smoothly between noise values, faster
// for higher harmonics; from M up they are fresh white noise on every update. The amount blends from gain 1 to
// the noise values (-1.4142..1.4142, sign changes included). Scratch 1..499 holds the phases, 513..1011 the
// previous and 1025..1523 the next noise values; they are drawn afresh when another effect used the slot last.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_SpectralNoise : public Y3_OscFX {
public:
    static constexpr int kSmoothHarmonics = 500;
    static constexpr int kPrevious = 512;
    static constexpr int kNext = 1024;

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Spectral Noise"; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
