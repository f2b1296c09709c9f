#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Y3_OscFX_BlockMath {
namespace {

// Adding and subtracting 1.5 * 2^52 rounds a double to the nearest integer without leaving the vector unit.
constexpr double kRoundingShift = 6755399441055744.0;
constexpr double kPiLow = 1.2246467991473532e-16;  // pi minus its double
constexpr double kLargestReduced = 1.0e6;

double roundToInteger(double v) { return (v + kRoundingShift) - kRoundingShift; }

// Up to here pi split into three floats takes k * pi off exactly enough for single precision.
constexpr float kLargestInSingle = 8192.0f;
constexpr float kFloatRoundingShift = 12582912.0f;  // 1.5 * 2^23
float roundToInteger(float v) { return (v + kFloatRoundingShift) - kFloatRoundingShift; }

// sin(x) for |x| < 8192 in single precision: x = k pi + r with |r| <= pi/2 (pi in three parts, the first two
// with few enough bits that k times them is exact), then the Taylor terms of sin r up to r^13.
float sineSingle(float x) {
    const float k = roundToInteger(x * 0.31830988618f);
    const float odd = k - 2.0f * roundToInteger(k * 0.5f - 0.25f);
    const float r = ((x - k * 3.140625f) - k * 9.67502593994140625e-4f) - k * 1.509957990978376432e-7f;
    const float r2 = r * r;
    float p = 1.6059043836821613e-10f;
    p = p * r2 - 2.505210838544172e-08f;
    p = p * r2 + 2.7557319223985893e-06f;
    p = p * r2 - 1.984126984126984e-04f;
    p = p * r2 + 8.333333333333333e-03f;
    p = p * r2 - 1.6666666666666666e-01f;
    return (1.0f - 2.0f * odd) * (r + r * r2 * p);
}

// sin(r) for |r| <= pi/2: Taylor terms up to r^15 (error below 1e-11).
double sineNearZero(double r) {
    const double r2 = r * r;
    double p = -7.647163731819816e-13;
    p = p * r2 + 1.6059043836821613e-10;
    p = p * r2 - 2.505210838544172e-08;
    p = p * r2 + 2.7557319223985893e-06;
    p = p * r2 - 1.984126984126984e-04;
    p = p * r2 + 8.333333333333333e-03;
    p = p * r2 - 1.6666666666666666e-01;
    return r + r * r2 * p;
}

// e^v for |v| <= 2 in single precision: v = k ln 2 + r with k in -3..3 and |r| <= 0.35, e^r by its Taylor
// terms up to r^7 (error below 1e-8), 2^k put straight into the exponent bits. NaN gives k = 0 and stays NaN.
float exponentialLimited(float v) {
    constexpr float kLn2High = 0.693145751953125f;       // few bits, so k * kLn2High is exact
    constexpr float kLn2Low = 1.428606765330187e-06f;
    float k = roundToInteger(v * 1.44269504f);
    k = k >= -3.0f && k <= 3.0f ? k : 0.0f;
    const float r = (v - k * kLn2High) - k * kLn2Low;
    float p = 1.0f / 5040.0f;
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    const uint32_t exponentBits = uint32_t(int32_t(k) + 127) << 23;
    return p * std::bit_cast<float>(exponentBits);
}

}  // namespace

float largestMagnitude(const float* values, int count) {
    // Non-negative floats order like their bit patterns, and integer maxima run as vector code.
    constexpr int32_t kInfinityBits = 0x7f800000;
    int32_t largest = 0;
    for (int i = 0; i < count; ++i) {
        int32_t bits = std::bit_cast<int32_t>(values[i]) & 0x7fffffff;
        bits = bits > kInfinityBits ? 0 : bits;
        largest = bits > largest ? bits : largest;
    }
    return std::bit_cast<float>(largest);
}

void sineInPlace(float* values, int count) {
    const float largest = largestMagnitude(values, count);
    if (!(largest < kLargestReduced)) {
        for (int i = 0; i < count; ++i) values[i] = std::sin(values[i]);
        return;
    }
    if (largest < kLargestInSingle) {
        for (int i = 0; i < count; ++i) values[i] = sineSingle(values[i]);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const double d = values[i];
        const double k = roundToInteger(d * std::numbers::inv_pi);
        // Odd multiples of pi flip the sign: k - 2 * round((k - 0.5) / 2) is 1 for odd k, 0 for even k.
        const double odd = k - 2.0 * roundToInteger(k * 0.5 - 0.25);
        const double r = (d - k * std::numbers::pi) - k * kPiLow;
        values[i] = float((1.0 - 2.0 * odd) * sineNearZero(r));
    }
}

void exponentialMinusOne(const float* in, float* out, int count, float sign) {
    for (int i = 0; i < count; ++i) out[i] = exponentialLimited(sign * in[i]) - 1.0f;
}

}  // namespace Y3_OscFX_BlockMath
