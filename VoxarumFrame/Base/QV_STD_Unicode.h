#pragma once
// UTF-8 helpers: normalisation, grapheme-safe cutting, control-character removal and conversion of old 8-bit
// texts. Results are new strings owned by the caller; everything is reentrant.

#include <cstddef>
#include <string>

namespace QV_STD {

// The longest beginning of text made of whole grapheme clusters that is shorter than maxBytes (so it fits a
// field of maxBytes with its terminating zero). Throws utfcpp's exceptions (utf8::invalid_utf8,
// utf8::not_enough_room, utf8::invalid_code_point) on invalid UTF-8 met before the cut: callers must expect them.
std::string cutAtGraphemes(const std::string& text, size_t maxBytes);
// NFD, then cutAtGraphemes; a text that the normaliser rejects gives "". Throws like cutAtGraphemes.
std::string decomposeAndCut(const char* text, size_t maxBytes);
std::string decomposeAndCut(const std::string& text, size_t maxBytes);

// NFD / NFC of a zero-terminated UTF-8 text; "" when the normaliser rejects it. Never throw.
std::string decomposeUTF8(const char* text);
std::string composeUTF8(const char* text);

// Control characters here are the general categories Zl, Zp, Cc, Cf, Cs and Co. Bytes that are not valid UTF-8
// count as ordinary characters: they are kept, and neither function throws.
bool hasNoControlCharacters(const char* text, long length);
void removeControlCharacters(std::string& text);

// Old 8-bit texts to UTF-8: code page 1 is Mac OS Roman, 2 is Windows-1252; any other value copies the bytes.
std::string codepageToUTF8String(const char* text, int codepage);
std::string codepageToUTF8(const char* bytes, long length, int codepage);

}  // namespace QV_STD
