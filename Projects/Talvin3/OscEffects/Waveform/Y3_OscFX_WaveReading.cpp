#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

#include <array>
#include <numbers>

namespace Y3_OscFX_WaveReading {
namespace {

// Built when the program loads, so the audio thread never meets a first-use guard.
const std::array<float, kWaveSize + kSineGuards> kSine = [] {
    std::array<float, kWaveSize + kSineGuards> table{};
    const double step = 2.0 * std::numbers::pi / kWaveSize;
    for (int i = 0; i < kWaveSize; ++i) table[i] = float(std::numbers::sqrt2 * std::sin(step * i));
    for (int i = 0; i < kSineGuards; ++i) table[kWaveSize + i] = table[i];
    return table;
}();

}  // namespace

const float* sineTable() { return kSine.data(); }

}  // namespace Y3_OscFX_WaveReading
