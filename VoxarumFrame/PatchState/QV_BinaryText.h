#pragma once
// The packed form in which the binary block of a state text travels: 7-bit text of letters, digits and a few
// marks, in lines of 64 characters, closed by a checksum. A table of up to ten frequent 32-bit words ("q" to
// "z") and 26 frequent bytes ("A" to "Z") comes first; other bytes are written as two letters "a" to "p", and
// a decimal number after a token repeats it.

#include <cstdint>

// Writes the packed text of `length` bytes of `block` to `out` (no terminating zero) and returns the number of
// characters written, line feeds included. `out` must hold compressedTextBound(length) characters.
int compressBinaryText(char* out, const uint8_t* block, int length);

// The most characters compressBinaryText can write for a block of `length` bytes.
int compressedTextBound(int length);

// Expands the packed text at or after the first "?" of the zero-terminated `text` into `out`, writing at most
// `expectedSize` bytes. True when the text was complete and its checksum matched; a checksum mismatch is
// logged, the other reasons for false are printed to the standard output.
bool expandBinaryText(uint8_t* out, const char* text, int expectedSize);
// The same, telling how many bytes the text produced (a complete text may produce fewer than expected).
bool expandBinaryText(uint8_t* out, const char* text, int expectedSize, int* produced);
