#pragma once
// Plain text helpers shared by the whole framework: name fields, ASCII case, matching, trimming and splitting,
// the backslash escapes of patch texts and preset meta data, display shortening and small number conversions.
// Everything here is reentrant and keeps no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QV_STD {

// Copies into a 32-byte name field: at most 31 characters, always zero-terminated inside the field.
void strcpy32(char* target, const char* source);

// ASCII only: 'a'..'z' become upper case, every other byte is returned unchanged.
char toUpper(char c);
// toUpper over a zero-terminated text, in place; returns the text.
char* toUpperASCII(char* text);

// Index of the first occurrence of needle in text; -1 when absent, when needle is empty or longer than text.
int findString(const char* needle, const char* text);

// Type-ahead match of a typed pattern against an entry's text (ASCII letters ignore case). The first characters
// must match; a pattern of at most one character then gives 1. Otherwise the pattern's other characters must
// appear in order somewhere from the text's second character on; the result is the text index that matched the
// pattern's last character, 0 when there is no match.
int equalsIgnoreCase(const char* text, const char* pattern);

// Without allWhitespace only blanks and tabs are trimmed; with it also newlines and carriage returns.
std::string trim(const std::string& text, bool allWhitespace);
std::vector<std::string> trimAll(const std::vector<std::string>& texts, bool allWhitespace, bool skipEmpty);

// Pieces between delimiters. A delimiter preceded by an odd run of escape characters does not split (escape 0
// disables this); the escape characters stay in the pieces. The piece after the last delimiter is always made.
std::vector<std::string> split(const std::string& text, char delimiter, char escape, bool skipEmpty = false);

// True for an empty text or one made only of blanks (tabs are not blank here).
bool isBlank(const std::string& text);

// Tab, newline, carriage return, both quotes and the backslash become backslash escapes.
std::string escapeString(const std::string& text);
// Undoes escapeString in place. Both "\n" and "\r" give a carriage return, and a "\n\r" or "\r\n" pair gives
// only one; "\/" gives "/" (how meta blocks write a "*/" inside a value); a backslash before any other
// character is kept.
char* unescapeString(char* text);
// The same rules over at most length bytes (a zero byte ends the text early), as a new string.
std::string unescapeText(const char* text, size_t length);

// Writes at most width characters (target needs width + 1 bytes) and returns the length written. Texts that do
// not fit keep their start and end around "..." when width > 7, else only their first width characters.
int shortenMiddle(char* target, const char* text, int width);

// Decimal text right-aligned in width characters, padded on the left with fill (never cut).
std::string toStringPadded(int value, int width, char fill);
// An optional "-" and decimal digits at offset, up to the first other character. No value when offset is at or
// past the end, when no digit follows, or when the number does not fit a 32-bit int. "+" is not accepted.
std::optional<int> parseInt(std::string_view text, size_t offset = 0);

}  // namespace QV_STD
