/*
 * Resamples a copy of the wave at a position that advances by a fixed step: from 1 down to 0.25
 * when zooming in, from 1 up to 11 when zooming out.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Zoom.h"

#include <cstring>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

namespace {

constexpr int kZoomIn = 0;

// Zoom out reads past the cycle's ends and holds the end samples there instead of wrapping.
float readHeld(const float* wave, float p, int size) {
    // The negated test also catches NaN, which must not reach the int conversion.
    if (!(p > -1.0f)) return wave[0];  // trunc toward zero: -1 < p < 0 still interpolates from sample 0
    if (p >= float(size)) return wave[size - 1];
    const int j = int(p);
    return wave[j] + (wave[(j + 1) & (size - 1)] - wave[j]) * (p - float(j));
}

}  // namespace

void Y3_OscFX_Zoom::process(float* wave, const FxSlotParameters& params, FxSlotState&, float*, float amount, float) {
    float source[kWaveSize];
    std::memcpy(source, wave, sizeof source);
    if (params.zoomType == kZoomIn) {
        const float window = float(kWaveSize) / (3.0f * amount + 1.0f);
        const float step = window * 0.00048828125f;
        // At amount 1 the window is 512 samples, so a center of 50 starts at 768, with equal parts
        // left out on either side.
        float p = params.center * 0.01f * (float(kWaveSize) - window);
        for (int i = 0; i < kWaveSize; ++i) {
            wave[i] = Y3_OscFX_WaveReading::read(source, p);
            p += step;
        }
    } else {
        const float step = 10.0f * amount + 1.0f;
        // Center 100 at amount 1 starts at -20470, and 2047 steps of 11 end on 2047, so the last
        // sample stays in place.
        float p = params.center * -0.01f * 2047.0f * 10.0f * amount;
        for (int i = 0; i < kWaveSize; ++i) {
            wave[i] = readHeld(source, p, kWaveSize);
            p += step;
        }
    }
}
