#pragma once
// Reading property lists (the XML form and the binary "bplist00" form) as the preset files of the audio-unit
// interface store them. Only what presets need: the data value of one key of the top-level dictionary.
//
// Inputs are untrusted: the size is capped, the parser loads nothing from the network or from outside the
// bytes, and every decode is bounded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QV_PropertyList {

inline constexpr size_t kMaxInputSize = 64u << 20;

// The bytes of the <data> value stored under `key` in the top-level dictionary; nothing when the bytes are no
// XML property list, the top level is no dictionary, the key is missing or its value is not data.
std::optional<std::vector<uint8_t>> parseDictionary(const uint8_t* bytes, size_t size, const char* key);

// What reading one key's data of the top-level dictionary found: whether the bytes decoded as a property list
// with a dictionary at the top (else `error` may tell why), and the data when the key holds data.
struct DictionaryData {
    bool decoded = false;
    std::string error;
    std::optional<std::vector<uint8_t>> data;
};

// Either encoding, told apart by the binary form's magic.
DictionaryData readDictionaryData(const uint8_t* bytes, size_t size, const char* key);
DictionaryData readXMLDictionaryData(const uint8_t* bytes, size_t size, const char* key);
DictionaryData readBinaryDictionaryData(const uint8_t* bytes, size_t size, const char* key);

// Standard base64 with white space ignored; nothing on any other character or a bad length.
std::optional<std::vector<uint8_t>> decodeBase64(const char* text, size_t length);

}  // namespace QV_PropertyList
