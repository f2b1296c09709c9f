/*
 * Measures each text with a bounded scan before copying, so a long source is not read past the
 * limit.
 */
#include "QV_VST/common/QV_VST_Text.h"

#include <cstring>

#include "Platform/vst2/VstAbi.h"

namespace QV_VST_Text {

void copy(char* out, size_t capacity, const char* text) {
    if (!out || capacity == 0) return;
    size_t length = text ? strnlen(text, capacity - 1) : 0;
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

void copyProgramName(char* out, const char* name) {
    constexpr size_t kKept = 20;
    const size_t length = name ? strnlen(name, Vst2::kMaxProgNameLen) : 0;
    if (length < Vst2::kMaxProgNameLen) {
        copy(out, Vst2::kMaxProgNameLen, name);
        return;
    }
    std::memcpy(out, name, kKept);
    // The four bytes include the literal's zero, so 20 + 4 fill the 24-byte buffer exactly.
    std::memcpy(out + kKept, "...", 4);
}

}  // namespace QV_VST_Text
