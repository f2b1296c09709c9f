#pragma once
// Names in the containers' fixed fields: copied whole when they fit, else cut at a UTF-8 character boundary so
// that no field ends in half a character.
#include <cstddef>
#include <cstring>

inline size_t QV_utf8CutLength(const char* text, size_t limit) {
    const size_t length = std::strlen(text);
    if (length <= limit) return length;
    size_t cut = limit;
    // Back off continuation bytes (10xxxxxx) so the cut lands before a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
    return cut;
}

template <size_t N>
void QV_copyName(char (&field)[N], const char* text) {
    const size_t kept = text ? QV_utf8CutLength(text, N - 1) : 0;
    if (kept > 0) std::memcpy(field, text, kept);
    field[kept] = '\0';
}
