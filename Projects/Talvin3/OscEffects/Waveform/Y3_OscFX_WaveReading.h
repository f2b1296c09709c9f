#pragma once
// What the waveform effects share: the sine they read as a carrier or a distorted phase, and the wrapped reading
// of one cycle at a fractional position.

#include <cmath>

namespace Y3_OscFX_WaveReading {

constexpr int kWaveSize = 2048;
constexpr int kWaveMask = kWaveSize - 1;
constexpr int kSineGuards = 4;

// 2048 entries of sqrt(2) * sin(2 pi i / 2048), then copies of the first four. The peak is sqrt(2), not 1.
const float* sineTable();

// One cycle read at position p with linear interpolation; positions wrap around the cycle. A position too large
// for an index (or NaN) reads from sample 0, so no input can reach outside the table.
inline float read(const float* wave, float p) {
    const int i = std::fabs(p) < 2.0e9f ? int(p) : 0;
    const float f = p - float(i);
    const float a = wave[i & kWaveMask];
    const float b = wave[(i + 1) & kWaveMask];
    return a + (b - a) * f;
}

// Limits every sample to -2..2 in place; the exponential transfers would overflow beyond it. NaN stays.
inline void limitForExponential(float* wave) {
    for (int i = 0; i < kWaveSize; ++i) {
        const float v = wave[i] > 2.0f ? 2.0f : wave[i];
        wave[i] = v < -2.0f ? -2.0f : v;
    }
}

// The "Xfer" transfers shared by DX and the Scrambler: 0 linear, 1 abs, 2 square, 3 signed square, 4 e^v,
// 5 e^-v. DX subtracts 1 from the exponential ones, the Scrambler does not.
enum Transfer { kLinear = 0, kAbs = 1, kSquare = 2, kSquareAbs = 3, kExp = 4, kExpNegative = 5 };

inline bool isExponential(int transfer) { return transfer == kExp || transfer == kExpNegative; }

inline float transfer(int mode, float v) {
    switch (mode) {
        case kAbs: return std::fabs(v);
        case kSquare: return v * v;
        case kSquareAbs: return std::fabs(v) * v;
        case kExp: return std::exp(v);
        case kExpNegative: return std::exp(-v);
        default: return v;
    }
}

}  // namespace Y3_OscFX_WaveReading
