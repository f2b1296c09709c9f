#pragma once
// Thins the spectrum out: every harmonic has a threshold, drawn at each voice trigger, and fades out over an
// amount range of 0.2 once the amount passes it. Within each octave block from harmonic 8 on the thresholds are
// the fractions 0, 1/c, ..., (c - 1)/c in a random order; harmonics 1..7 sit above 1 and never vanish.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_Sparse : public Y3_OscFX {
public:
    static constexpr int kFixedThresholds = 8;

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Sparse"; }
    // Draws the 1024 thresholds into scratch 0..1023 from the process-wide generator (1016 draws).
    void reset(const FxSlotParameters& params, FxSlotState& state) override;
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;
};
