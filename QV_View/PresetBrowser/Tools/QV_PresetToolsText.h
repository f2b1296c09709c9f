#pragma once
// Text cuts that never split a UTF-8 character, shared by the preset tools' fixed-size texts.
#include <cstddef>
#include <string>

namespace PresetToolsText {

// At most `maxBytes` bytes, ending before a character that would not fit whole.
std::string cutToBytes(const std::string& text, size_t maxBytes);
// At most `maxCharacters` whole UTF-8 characters.
std::string cutToCharacters(const std::string& text, size_t maxCharacters);
// The text without its last whole UTF-8 character (empty stays empty).
std::string dropLastCharacter(const std::string& text);

}  // namespace PresetToolsText
