/*
 * Finds character borders by skipping UTF-8 continuation bytes; each function returns a new
 * string.
 */
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsText.h"

namespace PresetToolsText {
namespace {
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string cutToBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // With "aé" (three bytes) and a limit of 2, byte 2 continues the é, so end drops to 1 and "a"
    // remains.
    size_t end = maxBytes;
    while (end > 0 && isContinuation(text[end])) --end;
    return text.substr(0, end);
}

std::string cutToCharacters(const std::string& text, size_t maxCharacters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(text[i])) continue;
        // Cuts where the next character starts, so the last one kept has all its bytes.
        if (count == maxCharacters) return text.substr(0, i);
        ++count;
    }
    return text;
}

std::string dropLastCharacter(const std::string& text) {
    if (text.empty()) return text;
    size_t start = text.size() - 1;
    while (start > 0 && isContinuation(text[start])) --start;
    return text.substr(0, start);
}

}  // namespace PresetToolsText
