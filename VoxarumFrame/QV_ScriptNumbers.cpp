#include "VoxarumFrame/QV_ScriptNumbers.h"

namespace QV_ScriptNumbers {

int32_t scanInt(const char* digits) {
    uint32_t value = 0;
    for (const char* p = digits; *p >= '0' && *p <= '9'; ++p) value = value * 10u + uint32_t(*p - '0');
    return int32_t(value);
}

// All digits form one integer that is then scaled by the number of fraction digits, as the framework's
// stringToDouble reads numbers.
float scanFloat(const char* text) {
    double value = 0.0;
    double scale = 1.0;
    bool fraction = false;
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        value = value * 10.0 + (*p - '0');
        if (fraction) scale *= 10.0;
    }
    return float(value / scale);
}

}  // namespace QV_ScriptNumbers
