/*
 * Reshapes the spectrum in place with one of four gain rules picked by params.toneType; other
 * values change nothing. Brilliance and smoothness derive the gain from the harmonic number below
 * n and hold the last gain above. The magnitude modes derive it from each harmonic's own level
 * instead.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"

#include <cmath>

void Y3_OscFX_ToneWorks::process(float* spectrum, const FxSlotParameters& params, FxSlotState&, float*,
                                 float amount, float harmonicLimit) {
    const int n = truncIndex(harmonicLimit < 1023.0f ? harmonicLimit : 1023.0f, 0, kHarmonics - 1);
    switch (params.toneType) {
        case Brilliance: brilliance(spectrum, n, amount); break;
        case Smoothness: smoothness(spectrum, n, amount); break;
        case Compression:
            reshapeMagnitudes(spectrum, amount, [](float m) { return std::sqrt(m); });
            break;
        case Expansion:
            reshapeMagnitudes(spectrum, amount, [](float m) { return m * m; });
            break;
        default: break;
    }
}

void Y3_OscFX_ToneWorks::brilliance(float* spectrum, int n, float amount) {
    const int half = n / 2;
    const float step = 4.0f / float(half);  // infinite for half = 0: then only harmonic 0 is visited, at gain 1
    const float boost = amount * amount * amount;
    // With n = 100, half is 50 and step 0.08: v rises from 0 at harmonic 2 to 3.84 at harmonic 50,
    // then falls. The peak gain is 4.84 at amount 1 but only 1.48 at 0.5, because boost is the
    // cube.
    float v = 0.0f;
    if (n >= 6) {
        const int rise = half > 3 ? half : 3;
        for (int k = 2; k < rise; ++k) {
            scaleHarmonic(spectrum, k, 1.0f + boost * v);
            v += step;
        }
    }
    float last = 1.0f;
    for (int k = half; k < n; ++k) {
        last = 1.0f + boost * v;
        scaleHarmonic(spectrum, k, last);
        v -= step;
    }
    for (int k = n; k < kHarmonics; ++k) scaleHarmonic(spectrum, k, last);
}

void Y3_OscFX_ToneWorks::smoothness(float* spectrum, int n, float amount) {
    if (n < 3) return;
    const float a2 = amount * amount;
    float last = 1.0f;
    for (int k = 2; k < n; ++k) {
        // At amount 0.5 harmonic 8 gets 1 / (1 + 0.25 * 4) = 0.5.
        last = 1.0f / (1.0f + a2 * float(k) * 0.5f);
        scaleHarmonic(spectrum, k, last);
    }
    for (int k = n; k < kHarmonics; ++k) scaleHarmonic(spectrum, k, last);
}

template <typename Target>
void Y3_OscFX_ToneWorks::reshapeMagnitudes(float* spectrum, float amount, Target target) {
    for (int k = 2; k < kHarmonics; ++k) {
        const float re = spectrum[k];
        const float im = spectrum[kHarmonics + k];
        const float m = std::sqrt(re * re + im * im);
        // The factor below divides by m, so silent and NaN harmonics are skipped.
        if (!(m > 0.0f)) continue;
        // Compression at amount 0.5 takes m = 0.25 to 0.375, a factor of 1.5. Magnitude 1 stays
        // put under both targets, and the square root lowers louder ones.
        scaleHarmonic(spectrum, k, (m + (target(m) - m) * amount) / m);
    }
}
