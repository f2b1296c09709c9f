/*
 * Converts between UTF-8 bytes and UTF-16 units, refusing invalid input when decoding and
 * replacing unpaired surrogates when encoding.
 */
#include "Platform/CoreFoundation/SystemText.h"

#include <utf8.h>

namespace Platform::CoreFoundation {

std::optional<PlatformString> decodeSystemText(const char* bytes, size_t count) {
    if (count == 0) return PlatformString();
    if (!bytes || !utf8::is_valid(bytes, bytes + count)) return std::nullopt;
    PlatformString units;
    // UTF-8 takes at least one byte for each UTF-16 unit, so count units are always enough.
    units.reserve(count);
    utf8::unchecked::utf8to16(bytes, bytes + count, std::back_inserter(units));
    return units;
}

size_t encodeSystemText(const char16_t* units, size_t unitCount, char* out, size_t capacity, size_t* unitsRead) {
    size_t written = 0;
    size_t i = 0;
    while (i < unitCount) {
        uint32_t codePoint = units[i];
        size_t used = 1;
        bool lost = false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (i + 1 < unitCount && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                used = 2;
            } else {
                lost = true;
            }
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            lost = true;
        }
        char encoded[4];
        size_t length = 1;
        if (lost) encoded[0] = '?';
        else length = static_cast<size_t>(utf8::unchecked::append(codePoint, encoded) - encoded);
        // A character that does not fit is left whole for a later call: with two bytes free, a
        // three-byte one stops here and i still points at its first unit.
        if (written + length > capacity) break;
        for (size_t k = 0; k < length; ++k) out[written++] = encoded[k];
        i += used;
    }
    if (unitsRead) *unitsRead = i;
    return written;
}

}  // namespace Platform::CoreFoundation
