#pragma once
// Allpass coefficients of the 2x polyphase half-band filters (single precision).
//
// Stage k of a chain uses the pair (c[2k], c[2k+1]) as the four-lane vector (c[2k], c[2k], c[2k+1], c[2k+1]):
// the even coefficients filter path A (lanes 0 and 1), the odd ones path B (lanes 2 and 3).

#include <array>

namespace QV_PolyphaseCoefficients {

// Set Q: the fast upsampler, two stages.
inline constexpr float kSetQ[4] = {0.120732121f, 0.390362173f, 0.663202047f, 0.890786827f};

// Set P: the quality set, six stages, both directions.
inline constexpr float kSetP[12] = {0.0167746674f, 0.0650131926f, 0.139021486f, 0.230941296f,
                                    0.332501113f,  0.436494231f,  0.537661076f, 0.632960975f,
                                    0.721418381f,  0.803780854f,  0.882185817f, 0.959968746f};

// Set R: the fast downsampler, six stages.
inline constexpr float kSetR[12] = {0.0366815031f, 0.136547625f, 0.274631768f, 0.423138618f,
                                    0.561098993f,  0.677540064f, 0.769741833f, 0.839889646f,
                                    0.89226079f,   0.931541979f, 0.962094545f, 0.987816393f};

// A set spread into its stage vectors: 2 floats of the set become 4 lanes.
template <size_t Count>
constexpr std::array<float, Count * 2> toLanes(const float (&set)[Count]) {
    std::array<float, Count * 2> lanes{};
    for (size_t i = 0; i < Count; ++i) {
        lanes[2 * i] = set[i];
        lanes[2 * i + 1] = set[i];
    }
    return lanes;
}

inline constexpr std::array<float, 8> kLanesQ = toLanes(kSetQ);
inline constexpr std::array<float, 24> kLanesP = toLanes(kSetP);
inline constexpr std::array<float, 24> kLanesR = toLanes(kSetR);

}  // namespace QV_PolyphaseCoefficients
