#pragma once
// Integer arithmetic of the script machine: defined for every input, so no script can trap the process.

#include <climits>
#include <cstdint>

namespace QV_ScriptValues {

// Truncation toward zero; NaN and values outside the int range give INT32_MIN, as the x86 conversion does.
inline int32_t truncate(float value) {
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
    return int32_t(value);
}
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
// Division by zero gives 0; INT32_MIN / -1 gives INT32_MIN (the wrapped quotient).
inline int32_t safeDivide(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return wrapSub(0, a);
    return a / b;
}
// Remainder with the sign of the dividend; by zero gives 0.
inline int32_t safeModulo(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

}  // namespace QV_ScriptValues
