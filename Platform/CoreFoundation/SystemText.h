#pragma once
// Conversions between the system text encoding (UTF-8 here) and the UTF-16 units of the platform string type.

#include <cstddef>
#include <optional>
#include <string>

namespace Platform::CoreFoundation {

// The platform's string object: UTF-16 code units.
using PlatformString = std::u16string;

// Decodes count bytes of system text; nothing when the bytes are not valid in the system encoding.
std::optional<PlatformString> decodeSystemText(const char* bytes, size_t count);

// Encodes UTF-16 units as system text, one "?" for every unit the encoding cannot hold (unpaired surrogates).
// Writes whole characters only, at most capacity bytes, and no terminating zero; returns the bytes written and
// sets unitsRead (when given) to the units consumed.
size_t encodeSystemText(const char16_t* units, size_t unitCount, char* out, size_t capacity,
                        size_t* unitsRead = nullptr);

// Bytes the system text of count units can need at most.
inline size_t maxSystemTextBytes(size_t unitCount) { return unitCount * 3; }

}  // namespace Platform::CoreFoundation
