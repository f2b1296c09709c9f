#pragma once
// Sample and hold of whole waves with glide. With a "Trigger" source the wave is captured at each slot trigger
// and the output glides from its last value toward the capture; without one the output follows the wave through a
// one-pole smoothing over wave updates. The amount sets the glide time (0 jumps at once, 1 never moves).
// Scratch 0..2047 holds the captured wave, 2048..4095 the output.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.h"

class Y3_OscFX_Posterize : public Y3_OscFX {
public:
    int isSpectral() const override { return 0; }
    const char* getName() const override { return "Posterize"; }
    void reset(const FxSlotParameters& params, FxSlotState& state) override;
    void process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override;

    const Y3_OscFX_DecayTable& decayTable() const { return decayTable_; }

private:
    Y3_OscFX_DecayTable decayTable_;
};
