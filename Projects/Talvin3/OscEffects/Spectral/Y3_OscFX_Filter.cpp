/*
 * Weakens harmonics beyond a cutoff that lies between harmonic 1 and the limit. process turns
 * limit and amount into one cutoff, then runs the lowpass at it, the highpass at half of it, or
 * both in turn for a bandpass. Each works in place, with a squared linear slope next to its cutoff
 * and zeros past the slope.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"

#include <cmath>

namespace {
// (h + 1)^a as the filter has always computed it, through the natural logarithm in single precision.
float cutoffFor(float h, float amount) { return std::exp2(std::log(h + 1.0f) * amount / 0.6931472f); }
}  // namespace

void Y3_OscFX_Filter::process(float* spectrum, const FxSlotParameters& params, FxSlotState&, float*, float amount,
                              float harmonicLimit) {
    const int type = params.filter;
    if (type != Lowpass && type != Bandpass && type != Highpass) return;
    float h = harmonicLimit < 1023.0f ? harmonicLimit : 1023.0f;
    // A negative limit becomes 0, which keeps the argument of the logarithm at 1 or more.
    if (!(h > 0.0f)) h = 0.0f;
    const float fc = cutoffFor(h, amount);
    if (type != Highpass) lowpass(spectrum, h, fc);
    if (type != Lowpass) highpass(spectrum, h, 0.5f * fc);
}

void Y3_OscFX_Filter::lowpass(float* spectrum, float h, float fc) {
    const int m = truncIndex(fc, 0, kHarmonics);
    if (h < float(m)) return;
    const int end = 2 * m + 1 <= h ? 2 * m + 1 : truncIndex(h, 0, kHarmonics - 1);
    if (end > m) {
        const float step = 1.0f / fc;
        // t equals 2 - n / fc and reaches 0 at twice the cutoff: fc = 4 gives harmonics 5, 6, 7
        // and 8 the gains 0.5625, 0.25, 0.0625 and 0.
        float t = 1.0f - (float(m) + 1.0f - fc) * step;
        for (int n = m + 1; n <= end; ++n) {
            scaleHarmonic(spectrum, n, t * t);
            t -= step;
            if (t < 0.0f) t = 0.0f;
        }
    }
    for (int n = end + 1; n < kHarmonics; ++n) {
        spectrum[n] = 0.0f;
        spectrum[kHarmonics + n] = 0.0f;
    }
    spectrum[kNyquist] = 0.0f;
}

void Y3_OscFX_Filter::highpass(float* spectrum, float h, float g) {
    const int k0 = truncIndex(g, 0, kHarmonics - 1);
    const int end = 2 * k0 + 1 <= h ? 2 * k0 + 1 : truncIndex(h, 0, kHarmonics - 1);
    if (end > k0) {
        const float step = 1.0f / g;
        // w equals (k + 1) / g - 1: g = 4 gives harmonics 4 to 7 the gains 0.0625, 0.25, 0.5625
        // and 1.
        float w = (float(k0) + 1.0f - g) * step;
        for (int k = k0; k < end; ++k) {
            scaleHarmonic(spectrum, k, w * w);
            w += step;
            if (w > 1.0f) w = 1.0f;
        }
    }
    for (int k = 0; k < k0; ++k) {
        spectrum[k] = 0.0f;
        spectrum[kHarmonics + k] = 0.0f;
    }
}
