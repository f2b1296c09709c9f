#pragma once
// "Curve Filter": the slot's guide drawn as a gain curve over six octaves of harmonic numbers. The guide's level
// (0..1) is read as decibels (1 passes, 0 is -100 dB); the amount slides the six octaves from harmonics 1/8..8
// up to L/8..8L. Spectral Decay and the internal lowpass follow guides the same way.

#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Y3_OscFX_GuideFilter : public Y3_OscFX {
public:
    static constexpr int kGuideOctaves = 6;

    int isSpectral() const override { return 1; }
    const char* getName() const override { return "Curve Filter"; }
    void process(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap, float amount,
                 float harmonicLimit) override {
        applyOctaveGuide(spectrum, params, state, tap, amount, harmonicLimit);
    }
    // Renders the guide into scratch 0..2047 and multiplies each harmonic by the gain of its octave distance
    // above the base harmonic.
    virtual void applyOctaveGuide(float* spectrum, const FxSlotParameters& params, FxSlotState& state, float* tap,
                                  float amount, float harmonicLimit);

protected:
    // Set by guide filters that take their guide position from "Emphss" instead of "Morph".
    bool positionFromEmphasis_ = false;
};
