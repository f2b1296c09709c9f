#pragma once
// Arithmetic shared by the LFO module and its generators: the fast power of two used for every rate, the
// polynomial sine of the block generator and the sync-rate table behind the "Sync" list.

#include <cstdint>
#include <cstring>

#include "VoxarumFrame/Events/QV_SyncRates.h"

namespace QV_LfoMath {

inline constexpr int kSyncMin = -3;
inline constexpr int kSyncMax = 23;

// Cycles per second for the three free entries (-3, -2, -1), cycles per quarter note for the others. "10s" is
// the single-precision 0.1 widened, so stored patches keep their exact rate.
inline double syncFactor(int32_t syncIndex) {
    if (syncIndex <= -3) return 10.0;
    if (syncIndex == -2) return 1.0;
    if (syncIndex == -1) return double(0.1f);
    return kQV_SyncRates[syncIndex < kSyncMax ? syncIndex : kSyncMax];
}

inline bool isTempoSynced(int32_t syncIndex) { return syncIndex >= 0; }

// 2^x from a cubic on the fraction and the exponent bits; adding 1.5 * 2^23 rounds x - 0.5 to the nearest
// integer, ties to even, in the low mantissa bits.
inline float fastPow2(float x) {
    float magic = (x - 0.5f) + 12582912.0f;
    int32_t bits;
    std::memcpy(&bits, &magic, sizeof bits);
    int32_t n = (bits & 0x7FFFFF) - 0x400000;
    float f = x - float(n);
    float p = ((0.07944023609161377f * f + 0.2244943380355835f) * f + 0.6960656642913818f) * f + 1.0f;
    int32_t pb;
    std::memcpy(&pb, &p, sizeof pb);
    pb += n << 23;
    float result;
    std::memcpy(&result, &pb, sizeof result);
    return result;
}

// Approximates sin(2 pi p) for p in 0 ... 1 from x = 0.5 - p.
inline float polySine(float x) {
    float ax = x < 0 ? -x : x;
    float y = x * (8.0f - 16.0f * ax);
    float ay = y < 0 ? -y : y;
    return y + 0.22499999403953552f * (y * ay - y);
}

inline double fraction(double v) {
    double r = v - double(int64_t(v));
    return r < 0 ? r + 1.0 : r;
}
inline float fractionF(float v) {
    float t = float(int32_t(v));
    float r = v - t;
    return r < 0 ? r + 1.0f : r;
}

}  // namespace QV_LfoMath
