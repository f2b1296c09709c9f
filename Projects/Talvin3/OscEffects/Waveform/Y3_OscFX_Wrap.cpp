#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.h"

#include <cmath>
#include <numbers>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.h"

namespace {

enum WrapType { kMirror = 0, kRotate = 1, kMultiply = 2, kClip = 3, kSoftclip = 4 };

constexpr int kMirrorPasses = 19;
constexpr int kRotatePasses = 11;

// Comparisons leave NaN as it is, as the folding and the limiting do.
float limitUnit(float v) {
    if (v > 1.0f) v = 1.0f;
    if (v < -1.0f) v = -1.0f;
    return v;
}

}  // namespace

void Y3_OscFX_Wrap::process(float* wave, const FxSlotParameters& params, FxSlotState&, float*, float amount, float) {
    const float gain = 20.0f * amount;
    switch (params.wrapType) {
        case kMirror: {
            // Pass by pass over the whole cycle (the same steps per sample) so the folds run as vector selects.
            const float peak = Y3_OscFX_BlockMath::largestMagnitude(wave, kWaveSize);
            for (int i = 0; i < kWaveSize; ++i) wave[i] *= gain + 1.0f;
            // Above the peak, 2P - y is the smaller of the two, below -P, -2P - y the larger: each fold is a
            // minimum and a maximum (NaN and infinities come out as the comparisons would leave them).
            for (int pass = 0; pass < kMirrorPasses; ++pass)
                for (int i = 0; i < kWaveSize; ++i) {
                    float y = wave[i];
                    const float high = 2.0f * peak - y;
                    y = high < y ? high : y;
                    const float low = -2.0f * peak - y;
                    wave[i] = low > y ? low : y;
                }
            break;
        }
        case kRotate: {
            const float peak = Y3_OscFX_BlockMath::largestMagnitude(wave, kWaveSize);
            for (int i = 0; i < kWaveSize; ++i) wave[i] *= gain + 1.0f;
            for (int pass = 0; pass < kRotatePasses; ++pass)
                for (int i = 0; i < kWaveSize; ++i) {
                    float y = wave[i];
                    y = y > peak ? y - 2.0f * peak : y;
                    wave[i] = y < -peak ? y + 2.0f * peak : y;
                }
            break;
        }
        case kMultiply: {
            const float scale = 0.5f * Y3_OscFX_BlockMath::largestMagnitude(wave, kWaveSize) + gain;
            for (int i = 0; i < kWaveSize; ++i) wave[i] = wave[i] * scale * std::numbers::pi_v<float>;
            Y3_OscFX_BlockMath::sineInPlace(wave, kWaveSize);
            break;
        }
        case kClip:
            for (int i = 0; i < kWaveSize; ++i) wave[i] = limitUnit(gain * wave[i]);
            break;
        case kSoftclip:
            for (int i = 0; i < kWaveSize; ++i) {
                const float c = limitUnit(gain * wave[i]);
                wave[i] = (2.0f - std::fabs(c)) * c;
            }
            break;
        default:
            break;
    }
}
