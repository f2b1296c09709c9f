#pragma once
// The fast power of two of the oscillator and effect code. Results must match across all of that code (filter
// gains, cutoffs, table pitches), so everything that turns exponents into factors goes through here.

#include <cstdint>
#include <cstring>

// 2^y as 2^i times a cubic in the fraction f = y - i. i comes from rounding y - 0.5 to the nearest integer by the
// float trick of adding 1.5 * 2^23, so f lies in [0, 1] and the cubic meets 2 at f = 1 closely enough that the
// curve has no visible step. Below the float range (and for NaN) the result is 0, above it infinity.
inline float fastExp2(float y) {
    if (!(y > -126.0f)) return 0.0f;
    if (y >= 128.0f) return __builtin_huge_valf();
    constexpr float kRoundingShift = 12582912.0f;
    const float shifted = (y - 0.5f) + kRoundingShift;  // strict IEEE order: the build never uses -ffast-math
    const float i = shifted - kRoundingShift;
    const float f = y - i;
    const int32_t exponent = static_cast<int32_t>(i);  // -126..127 within the guarded range
    const float polynomial = 1.0f + f * (0.69606566f + f * (0.22449434f + f * 0.079440236f));
    const uint32_t bits = static_cast<uint32_t>(exponent + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return scale * polynomial;
}
