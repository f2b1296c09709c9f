#pragma once
// Fixed lists of 32-byte names: each field holds a zero-terminated text of at most 31 characters. Menus,
// preference code and the MIDI-assignment file address entries by position and compare texts byte-wise, so the
// field layout is part of what they rely on.
//
// The lists are constant-initialised (constexpr), so no source file can read one before it is filled, whatever
// order the loader runs static initialisers in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One 32-byte name field, the element type of name vectors ("vector of char[32]").
using QV_Name32 = std::array<char, 32>;

template <size_t N>
struct QV_NameList {
    char names[N][32];

    constexpr const char* operator[](size_t index) const { return names[index]; }
    static constexpr size_t size() { return N; }
    // The raw fields, for callers that hand a list out as "pointer to 32-byte names".
    constexpr const char (*data() const)[32] { return names; }
};

namespace QV_NameListBuild {

// Copies at most 31 characters of text into field at a given offset; returns the new end (always terminated).
constexpr size_t append(char (&field)[32], size_t at, const char* text) {
    while (*text && at < 31) field[at++] = *text++;
    field[at] = 0;
    return at;
}

constexpr size_t appendNumber(char (&field)[32], size_t at, int value) {
    char digits[12] = {};
    int count = 0;
    bool negative = value < 0;
    unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative && at < 31) field[at++] = '-';
    while (count && at < 31) field[at++] = digits[--count];
    field[at] = 0;
    return at;
}

// Two decimal digits, zero-padded ("07").
constexpr size_t appendTwoDigits(char (&field)[32], size_t at, int value) {
    char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
    return append(field, at, text);
}

// prefix, number, suffix: "Group " 3 "" or "" 50 "%".
template <size_t N>
constexpr void numbered(QV_NameList<N>& list, size_t index, const char* prefix, int number, const char* suffix) {
    size_t at = append(list.names[index], 0, prefix);
    at = appendNumber(list.names[index], at, number);
    append(list.names[index], at, suffix);
}

template <size_t N>
constexpr void copyField(QV_NameList<N>& list, size_t index, const char (&field)[32]) {
    for (size_t i = 0; i < 32; ++i) list.names[index][i] = field[i];
}

}  // namespace QV_NameListBuild
