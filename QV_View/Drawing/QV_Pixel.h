#pragma once
// One premultiplied 8-bit pixel in the drawing context's memory order R, G, B, A.
#include <cstdint>

struct QV_Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend constexpr bool operator==(QV_Pixel, QV_Pixel) = default;
};
