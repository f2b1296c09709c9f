#pragma once
// Texts into the host's fixed buffers: every copy is cut to the buffer and ends with a zero.
#include <cstddef>

namespace QV_VST_Text {

// Copies at most capacity - 1 bytes of `text` (null: empty) and the terminating zero.
void copy(char* out, size_t capacity, const char* text);
// A program name into the host's 24-byte buffer: shorter names whole, longer ones as their first 20 characters
// and "...".
void copyProgramName(char* out, const char* name);

}  // namespace QV_VST_Text
