#pragma once
// Sine and exponential over whole cycles, written so the compiler can run several samples per instruction: the
// per-sample library calls cost more than the rest of an effect. Both agree
// with the float library functions to within one or two units in the last place; NaN stays NaN.

namespace Y3_OscFX_BlockMath {

// The largest |values[i]|, passing over NaN.
float largestMagnitude(const float* values, int count);

// values[i] = sin(values[i]). Arguments beyond a million radians go through the library's own reduction.
void sineInPlace(float* values, int count);

// out[i] = e^(sign * in[i]) - 1 for inputs already limited to -2..2 (sign is 1 or -1).
void exponentialMinusOne(const float* in, float* out, int count, float sign);

}  // namespace Y3_OscFX_BlockMath
