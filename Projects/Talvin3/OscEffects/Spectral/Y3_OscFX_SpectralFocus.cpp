/*
 * Shifts amplitude between harmonics in place, in one of four ways chosen by params.overtone;
 * other values leave the spectrum alone. The folding and octave modes add real and imaginary parts
 * separately, so opposite phases can cancel. The last mode rewrites harmonic 1 alone.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralFocus.h"

#include <cmath>

void Y3_OscFX_SpectralFocus::process(float* spectrum, const FxSlotParameters& params, FxSlotState&, float*,
                                     float amount, float) {
    switch (params.overtone) {
        case Odd: foldPairs(spectrum, 1, amount); break;
        case Even: foldPairs(spectrum, 0, amount); break;
        case Octaves: octaves(spectrum, amount); break;
        case Fundamental: fundamental(spectrum, amount); break;
        default: break;
    }
}

void Y3_OscFX_SpectralFocus::foldPairs(float* spectrum, int from, float amount) {
    float* im = spectrum + kHarmonics;
    for (int j = 1; j <= 511; ++j) {
        const int giver = 2 * j - 1 + from;
        const int taker = 2 * j - from;
        // The taker needs the giver's value from before the scaling: at amount 0.25 a giver of 1
        // and a taker of 0.5 both end at 0.75.
        spectrum[taker] += amount * spectrum[giver];
        im[taker] += amount * im[giver];
        scaleHarmonic(spectrum, giver, 1.0f - amount);
    }
}

void Y3_OscFX_SpectralFocus::octaves(float* spectrum, float amount) {
    float* im = spectrum + kHarmonics;
    int power = 4;
    float sumRe = 0.0f;
    float sumIm = 0.0f;
    for (int k = 3; k < kHarmonics; ++k) {
        // Harmonic 3 feeds 4, harmonics 5 to 7 feed 8, and so on up to 512; those above 512 reach
        // no further octave and are only scaled down.
        if (k == power) {
            spectrum[k] += amount * sumRe;
            im[k] += amount * sumIm;
            power *= 2;
            sumRe = sumIm = 0.0f;
        } else {
            sumRe += spectrum[k];
            sumIm += im[k];
            scaleHarmonic(spectrum, k, 1.0f - amount);
        }
    }
}

void Y3_OscFX_SpectralFocus::fundamental(float* spectrum, float amount) {
    const float re = spectrum[1];
    const float im = spectrum[kHarmonics + 1];
    const float m = std::sqrt(re * re + im * im);
    // Scaling by amount / m keeps the phase; a silent fundamental has none, so the amount goes
    // into its real part.
    if (m != 0.0f) {
        scaleHarmonic(spectrum, 1, amount / m);
    } else {
        spectrum[1] = amount;
    }
}
