#pragma once
// Element-wise single-precision maths over arrays (plain loops; the compiler vectorises what it can).
// Outputs may be the same arrays as inputs.

namespace QV_Accelerate {

void squareRoots(float* out, const float* in, int count);
// out[i] = atan2(y[i], x[i])
void arcTangents2(float* out, const float* y, const float* x, int count);
void sinesAndCosines(float* sines, float* cosines, const float* angles, int count);

}  // namespace QV_Accelerate
