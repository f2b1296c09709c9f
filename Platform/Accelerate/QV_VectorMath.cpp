/*
 * Applies square root, two-argument arctangent, or sine and cosine together, one element at a time
 * in index order; a count of zero or less writes nothing.
 */
#include "Platform/Accelerate/QV_VectorMath.h"

#include <cmath>

namespace QV_Accelerate {

void squareRoots(float* out, const float* in, int count) {
    // A negative input gives NaN.
    for (int i = 0; i < count; ++i) out[i] = std::sqrt(in[i]);
}

void arcTangents2(float* out, const float* y, const float* x, int count) {
    for (int i = 0; i < count; ++i) out[i] = std::atan2(y[i], x[i]);
}

void sinesAndCosines(float* sines, float* cosines, const float* angles, int count) {
    for (int i = 0; i < count; ++i) {
        const float angle = angles[i];  // read first: sines or cosines may be the angle array
        sines[i] = std::sin(angle);
        cosines[i] = std::cos(angle);
    }
}

}  // namespace QV_Accelerate
