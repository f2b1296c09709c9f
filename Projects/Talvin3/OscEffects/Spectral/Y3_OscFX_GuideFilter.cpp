#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"

#include <cmath>

#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.h"

using namespace Y3_OscFX_GuideTables;

namespace {

constexpr double kPointsPerOctave = (kGuidePoints - 1) / double(Y3_OscFX_GuideFilter::kGuideOctaves);

// log2(ratio) for ratio >= 1 as the octave count plus the tabulated fraction of the octave, read with linear
// interpolation.
double octaveDistance(double ratio) {
    int exponent = 0;
    const double mantissa = std::frexp(ratio, &exponent);  // ratio = mantissa * 2^exponent, mantissa in [0.5, 1)
    const double y = (2.0 * mantissa - 1.0) * 256.0;
    const int i = int(y);
    const float* fractions = octaveFractionTable();
    return (exponent - 1) + fractions[i] + (fractions[i + 1] - fractions[i]) * (y - i);
}

}  // namespace

void Y3_OscFX_GuideFilter::applyOctaveGuide(float* spectrum, const FxSlotParameters& params, FxSlotState& state,
                                            float* tap, float amount, float harmonicLimit) {
    float* guide = state.scratch;
    const float position = (positionFromEmphasis_ ? params.emphasis : params.morph) * 0.01f;
    renderGuide(params, guide, tap, true, position);

    double limit = harmonicLimit;
    if (!(limit > 1e-3)) limit = 1e-3;  // keeps the logarithm finite for a limit of 0 or NaN
    const double base = std::exp2(double(amount) * std::log2(limit) - 3.0);
    const double top = 64.0 * base;
    const int topIndex = truncIndex(top, 0, kHarmonics);
    const int end = topIndex < kHarmonics - 1 ? topIndex : kHarmonics - 1;
    const int firstAbove = truncIndex(std::ceil(base), 0, kHarmonics);
    int start = end > firstAbove ? firstAbove : end - 1;
    if (start < 0) start = 0;

    for (int k = start; k <= end; ++k) {
        const double ratio = k / base;
        // Harmonics below the base (only at the lowest limits) read the guide's first point.
        const double point = ratio >= 1.0 ? octaveDistance(ratio) * kPointsPerOctave : 0.0;
        scaleHarmonic(spectrum, k, guideDecibelGain(guideLevelAt(guide, point)));
    }
    const float nyquist = spectrum[kNyquist];
    const float lastGain = guideDecibelGain(guide[kGuidePoints - 1]);
    if (topIndex <= kHarmonics - 2)
        for (int k = end + 1; k < kHarmonics; ++k) scaleHarmonic(spectrum, k, lastGain);
    if (start > 0) {
        const float firstGain = guideDecibelGain(guide[0]);
        for (int k = 0; k < start; ++k) scaleHarmonic(spectrum, k, firstGain);
    }
    spectrum[kNyquist] = nyquist * lastGain;
}
