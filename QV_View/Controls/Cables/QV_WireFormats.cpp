/*
 * Turns module names into short wire ids and reads and writes the bounded texts that link those
 * ids. An id comes from wireHash followed by formatWireId, and scanWireSequence walks the stored
 * pairs.
 */
#include "QV_View/Controls/Cables/QV_WireFormats.h"

#include <algorithm>
#include <cstring>

namespace QV_WireFormats {

uint32_t wireHash(const char* longName, const char* moduleName) {
    uint32_t h = 0;
    // A null text counts as empty. For "ab" alone the hash is 97 * 37 + 98 = 3687.
    for (const char* text : {longName, moduleName})
        for (const char* c = text; c && *c; ++c) h = h * 37u + uint32_t(int32_t(static_cast<signed char>(*c)));
    return h;
}

void formatWireId(uint32_t hash, char out[4]) {
    auto digit = [](uint32_t v) {
        return char(v < 10 ? '0' + v : v < 36 ? 'a' + (v - 10) : 'A' + (v - 36));
    };
    // Lowest digit first: 3687 gives 29, 59 and 0, hence "tX0". Hashes that differ by a multiple
    // of 238328 share an id.
    out[0] = digit(hash % 62u);
    out[1] = digit((hash / 62u) % 62u);
    out[2] = digit((hash / 3844u) % 62u);
    out[3] = 0;
}

void scanWireSequence(std::string_view text, const std::function<void(std::string_view, std::string_view)>& pair) {
    bool parentNext = false;
    size_t start = 0;
    std::string_view child;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ':' && c != '>') continue;
        const std::string_view token = text.substr(start, i - start);
        // In "a>b:" the '>' stores "a" as child and the ':' reports (a, b). Both views point into
        // text, so a callback that keeps them must copy.
        if (parentNext) pair(child, token);
        else child = token;
        parentNext = c == '>';
        start = i + 1;
    }
}

void copyBounded(char* buffer, size_t capacity, std::string_view text) {
    if (!buffer || capacity == 0) return;
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

void appendBounded(char* buffer, size_t capacity, std::string_view text) {
    if (!buffer || capacity == 0) return;
    // If no zero is found, used is capacity - 1 and the copy just writes a terminator into the
    // last byte.
    const size_t used = strnlen(buffer, capacity - 1);
    copyBounded(buffer + used, capacity - used, text);
}

}  // namespace QV_WireFormats
