/*
 * Renders the guide, copies the wave, then rebuilds the cycle from the two. The phase modes move
 * the position at which the copy is read, which can lie behind the sample being written, hence the
 * copy. The value modes instead turn each wave value into a position in the guide.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Rephase.h"

#include <cstring>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using Y3_OscFX_WaveReading::read;

namespace {

enum MapType { kRePhase = 0, kPhaseOffset = 1, kValueGrade = 2, kDrawStortion = 3 };

// A wave value, scaled by 1024, as a point of the guide: -1..1 onto 0..2047 (NaN stays NaN).
float guidePoint(float scaled) {
    // A value of 0 lands on 1024; a value of 1 gives 2048 and is cut to 2047, because read would
    // wrap it round to sample 0.
    float q = scaled + 1024.0f;
    if (q < 0.0f) q = 0.0f;
    if (q > 2047.0f) q = 2047.0f;
    return q;
}

}  // namespace

void Y3_OscFX_Rephase::process(float* wave, const FxSlotParameters& params, FxSlotState& state, float* tap,
                               float amount, float) {
    float* guide = state.scratch;  // levels 0..1
    renderGuide(params, guide, tap, true, params.morph * 0.01f);
    float source[kWaveSize];
    std::memcpy(source, wave, sizeof source);

    switch (params.mapType) {
        case kPhaseOffset:  // up to eight cycles either way
            // The 65536 is 32 whole cycles, so it does not shift the phase; it keeps the position
            // positive, as read truncates toward zero and would extrapolate below it. A guide
            // level of 0.75 at amount 1 moves the reading by 8188 samples.
            for (int i = 0; i < kWaveSize; ++i)
                wave[i] = read(source, float(i) + 65536.0f + (2.0f * guide[i] - 1.0f) * 2047.0f * amount * 8.0f);
            break;
        case kValueGrade:
            for (int i = 0; i < kWaveSize; ++i) {
                const float x = source[i];
                const float mapped = 2.0f * read(guide, guidePoint(x * 1024.0f)) - 1.0f;
                wave[i] = x + (mapped - x) * amount;
            }
            break;
        case kDrawStortion:
            for (int i = 0; i < kWaveSize; ++i) {
                float x = source[i];
                if (x > 1.0f) x = 1.0f;
                if (x < -1.0f) x = -1.0f;
                // The amount scales the lookup, not a blend with the wave: at 0 the cycle flattens
                // to the guide's level at point 1024.
                wave[i] = 2.0f * read(guide, guidePoint(x * amount * 1024.0f)) - 1.0f;
            }
            break;
        default:  // "RePhase": the guide replaces the phase ramp
            for (int i = 0; i < kWaveSize; ++i) {
                const float ramp = float(i);
                wave[i] = read(source, (guide[i] * 2047.0f - ramp) * amount + ramp + 4096.0f);
            }
            break;
    }
}
