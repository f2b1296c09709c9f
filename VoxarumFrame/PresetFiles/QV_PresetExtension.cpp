#include "VoxarumFrame/PresetFiles/QV_PresetExtension.h"

#include <cstring>

namespace QV_STD {

void stripPresetExtension(char* text, const char* kinds) {
    if (!text || !kinds) return;
    char* dot = std::strrchr(text, '.');
    if (!dot) return;
    const char* extension = dot + 1;
    const size_t length = std::strlen(extension);
    for (const char* kind = kinds; *kind;) {
        const char* end = std::strchr(kind, ',');
        size_t kindLength = end ? size_t(end - kind) : std::strlen(kind);
        if (kindLength == length && std::memcmp(kind, extension, length) == 0) {
            *dot = 0;
            return;
        }
        if (!end) break;
        kind = end + 1;
    }
}

}  // namespace QV_STD
