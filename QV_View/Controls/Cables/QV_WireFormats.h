#pragma once
// The texts that patches store about cables: three-character wire ids, and the "child>parent:" pairs of the
// cable sequence. Patches hold the ids, so the hash (signed bytes, 32-bit wrap) must never change.
#include <cstdint>
#include <functional>
#include <string_view>

namespace QV_WireFormats {

// Longest text of the sequence parameter that is read back.
inline constexpr size_t kMaxSequenceLength = 10000;

// h = h * 37 + c over the long name, then the module name, c a signed byte.
uint32_t wireHash(const char* longName, const char* moduleName);
// The id of a hash: digits h mod 62, (h / 62) mod 62, (h / 3844) mod 62 of 0-9, a-z, A-Z; out holds four bytes.
void formatWireId(uint32_t hash, char out[4]);
// Calls pair(child, parent) for each "child>parent" ended by ':'; text after the last separator is ignored.
void scanWireSequence(std::string_view text, const std::function<void(std::string_view, std::string_view)>& pair);
// Copies at most capacity - 1 bytes of text and a terminating zero; nothing without room.
void copyBounded(char* buffer, size_t capacity, std::string_view text);
// Appends within the same bound.
void appendBounded(char* buffer, size_t capacity, std::string_view text);

}  // namespace QV_WireFormats
