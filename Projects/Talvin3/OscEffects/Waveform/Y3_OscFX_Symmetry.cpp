#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Symmetry.h"

#include <cstring>

void Y3_OscFX_Symmetry::process(float* wave, const FxSlotParameters&, FxSlotState&, float*, float amount, float) {
    constexpr float kHalf = kWaveSize / 2;
    float source[kWaveSize + 1];  // one guard sample for the interpolation at the end of the cycle
    std::memcpy(source, wave, kWaveSize * sizeof(float));
    source[kWaveSize] = source[0];

    const float split = 2046.0f * amount + 1.0f;
    const float firstStep = kHalf / split;
    const float secondStep = kHalf / (float(kWaveSize) - split);
    float e = 0.0f;
    float step = firstStep;
    for (int i = 0; i < kWaveSize; ++i) {
        const int j = truncIndex(e, 0, kWaveSize - 1);
        wave[i] = source[j] + (source[j + 1] - source[j]) * (e - float(j));
        e += step;
        // Re-scales the overshoot past the middle into the second half's step (an identity once it is taken).
        if (e >= kHalf) {
            e = (e - kHalf) / step * secondStep + kHalf;
            step = secondStep;
        }
    }
}
