#include "VoxarumFrame/Scripts/QV_ScriptNumbers.h"

#include "VoxarumFrame/Base/QV_STD.h"

// Both go through the framework's locale-independent scanner, which wraps integers modulo 2^32.
namespace QV_ScriptNumbers {

int32_t scanInt(const char* digits) {
    int value = 0;
    QV_STD::SScanf(digits, "%d", &value);
    return value;
}

float scanFloat(const char* text) {
    float value = 0.0f;
    QV_STD::SScanf(text, "%f", &value);
    return value;
}

}  // namespace QV_ScriptNumbers
