// Output sanitising: the host must never receive denormals, infinities or NaNs.
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"

namespace {

// Exponent field 0 (zero or subnormal) or 255 (infinite or NaN).
inline bool isInvalid(uint32_t bits) {
    uint32_t exponent = (bits >> 23) & 0xFF;
    return exponent == 0 || exponent == 0xFF;
}

inline void flushOne(float* sample) {
    uint32_t bits;
    memcpy(&bits, sample, sizeof bits);
    if (isInvalid(bits)) *sample = 0.0f;
}

}  // namespace

void QV_AudioObject::flushInvalidSamples(float* buffer, int32_t count) {
    for (int32_t i = 0; i < count; ++i) flushOne(buffer + i);
}

void QV_AudioObject::flushInvalidSamples4(float* buffer, int32_t groups) {
    // Plain loops over groups of four; the compiler turns them into vector code on the aligned buffer.
    for (int32_t g = 0; g < groups; ++g) {
        float* group = buffer + 4 * g;
        for (int k = 0; k < 4; ++k) flushOne(group + k);
    }
}
