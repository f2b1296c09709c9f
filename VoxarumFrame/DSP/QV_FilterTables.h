#pragma once
// Tables of the filter code: filter type names, the allpass coefficients of the 2x polyphase half-band filters
// laid out as four-lane vectors, and a block of zero bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"
#include "VoxarumFrame/DSP/QV_PolyphaseCoefficients.h"

// 12 names and 20 empty entries, so a filter type read from a file indexes safely up to 31.
inline constexpr QV_NameList<32> kQV_FilterTypeNames = {{"Low Pass", "High Pass", "Band Pass", "Notch", "Peaking",
                                                         "Low Shelving", "High Shelving", "Bell", "Gain", "LP6",
                                                         "HP6", "Allpass"}};

namespace QV_FilterTablesBuild {

// Sets Q, P and R one after the other, each coefficient already doubled into adjacent lanes.
constexpr std::array<float, 56> coefficientSets() {
    std::array<float, 56> lanes = {};
    size_t at = 0;
    for (float c : QV_PolyphaseCoefficients::kLanesQ) lanes[at++] = c;
    for (float c : QV_PolyphaseCoefficients::kLanesP) lanes[at++] = c;
    for (float c : QV_PolyphaseCoefficients::kLanesR) lanes[at++] = c;
    return lanes;
}

}  // namespace QV_FilterTablesBuild

alignas(16) inline constexpr std::array<float, 56> kQV_CoefficientSets = QV_FilterTablesBuild::coefficientSets();

// 256 zero bytes, created on first use and kept for the life of the process.
const std::vector<uint8_t>& kQV_ZeroBytes();
