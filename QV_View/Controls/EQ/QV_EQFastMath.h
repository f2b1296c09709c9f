#pragma once
// The cheap logarithm, power and tangent the EQ views use for their frequency axes and filter responses. Their
// small errors are part of what the views show (the axis ends of the spline EQ carry them), so they are not
// replaced by the library functions.
#include <cstdint>
#include <cstring>

#include "ObjectLibrary/Modulators/QV_LfoMath.h"

namespace QV_EQFastMath {

// 0 for x <= 0; else the exponent plus a quadratic in the mantissa m (1 <= m < 2).
inline float fastLog2(float x) {
    if (x <= 0.0f) return 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int exponent = int((bits >> 23) & 0xFF);
    const uint32_t mantissaBits = (bits & 0x7FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    return float(exponent - 128) + (-1.0f / 3.0f * m + 2.0f) * m - 2.0f / 3.0f;
}

inline float fastPow2(float x) { return QV_LfoMath::fastPow2(x); }

// A rational approximation of tan x for 0 <= x < pi/2.
inline float fastTan(float x) {
    return 0.7197523f * x * (x + 3.4828176f) * (x - 3.1587996f) * (x - 16.588167f) /
           ((x + 1.5766186f) * (x - 1.570797f) * (x + 9.960001f) * (x - 5.3251066f));
}

}  // namespace QV_EQFastMath
