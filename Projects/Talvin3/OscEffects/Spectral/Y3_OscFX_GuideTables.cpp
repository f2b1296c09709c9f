/*
 * Builds the gain, octave and guide tables and reads curves with linear interpolation.
 * guideLevelAt picks a level from a guide, and guideDecibelGain turns a level into a gain factor.
 * Static initialization fills the tables, so they must not be read before it has run.
 */
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Y3_OscFX_GuideTables {
namespace {

const std::array<float, kDecibelEntries> kDecibels = [] {
    std::array<float, kDecibelEntries> table{};
    for (int i = 0; i <= 100; ++i) table[i] = float(std::pow(10.0, (i - 100) / 20.0));
    // Level 1 gives j = 100, and the interpolation then reads entry 101 as well; its equal value
    // keeps the gain at exactly 1.
    table[101] = 1.0f;
    return table;
}();

const std::array<float, kOctaveFractionEntries> kOctaveFractions = [] {
    std::array<float, kOctaveFractionEntries> table{};
    for (int i = 0; i < kOctaveFractionEntries; ++i) table[i] = float(std::log2(1.0 + i / 256.0));
    return table;
}();

// Raised-cosine slope from 1 at point `from` to 0 at point `to`.
double fall(int i, int from, int to) { return 0.5 * (1.0 + std::cos(std::numbers::pi * (i - from) / (to - from))); }

// The shelf holds 1 up to point 256 and the peak climbs from 0.5 to 1 there; both then share the
// slope to 0 at point 2047. The band rises from 0 to 1 at point 256 and is back at 0 from point
// 512 on.
const std::array<float, kLowpassGuides * kGuidePoints> kLowpassGuide = [] {
    std::array<float, kLowpassGuides * kGuidePoints> table{};
    constexpr int kCorner = 256;
    constexpr int kLast = kGuidePoints - 1;
    float* shelf = table.data();
    float* peak = shelf + kGuidePoints;
    float* band = peak + kGuidePoints;
    for (int i = 0; i < kGuidePoints; ++i) {
        const double slope = i <= kCorner ? 1.0 : fall(i, kCorner, kLast);
        shelf[i] = float(slope);
        peak[i] = float(i <= kCorner ? 0.75 - 0.25 * std::cos(std::numbers::pi * i / kCorner) : slope);
        band[i] = float(i <= 2 * kCorner ? 0.5 - 0.5 * std::cos(std::numbers::pi * i / kCorner) : 0.0);
    }
    return table;
}();

}  // namespace

const float* decibelTable() { return kDecibels.data(); }
const float* octaveFractionTable() { return kOctaveFractions.data(); }
const float* lowpassGuideTable() { return kLowpassGuide.data(); }

float guideDecibelGain(float level) {
    float x = 100.0f * level;
    if (!(x > 0.0f)) x = 0.0f;
    if (x > 100.0f) x = 100.0f;
    const int j = int(x);
    // Level 0.505 gives x = 50.5, halfway between the factors for -50 and -49 dB: about 0.00336.
    return kDecibels[j] + (kDecibels[j + 1] - kDecibels[j]) * (x - float(j));
}

float guideLevelAt(const float* guide, double p) {
    if (!(p > 0.0)) return guide[0];
    if (p >= kGuidePoints - 1) return guide[kGuidePoints - 1];
    const int i = int(p);
    return guide[i] + (guide[i + 1] - guide[i]) * float(p - i);
}

}  // namespace Y3_OscFX_GuideTables
