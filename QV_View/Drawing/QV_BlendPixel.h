#pragma once
// The per-pixel blend of compositing: destination and source are premultiplied R, G, B, A bytes, the mode one
// of the thirteen blend-mode names (0 "selected" blends like 1 "normal"). Integer arithmetic throughout, so every
// path that blends gets the same bytes.
#include <cstdint>

namespace QV_Blend {

inline constexpr int kSelected = 0;
inline constexpr int kNormal = 1;
inline constexpr int kMultiply = 2;
inline constexpr int kScreen = 3;
inline constexpr int kOverlay = 4;
inline constexpr int kDarken = 5;
inline constexpr int kLighten = 6;
inline constexpr int kColourDodge = 7;
inline constexpr int kColourBurn = 8;
inline constexpr int kDifference = 9;
inline constexpr int kColour = 10;
inline constexpr int kAlpha = 11;
inline constexpr int kErase = 12;

// Source-over: even a transparent source scales the destination by 255/256.
inline uint8_t normalByte(uint32_t d, uint32_t s, uint32_t sourceAlpha) {
    return uint8_t(((d * (255u - sourceAlpha) + 127u) >> 8) + s);
}

// Modes outside 0..12 leave the destination as it is.
void blendPixel(uint8_t* destination, const uint8_t* source, int mode);

}  // namespace QV_Blend
