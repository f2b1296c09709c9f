/*
 * Normalises UTF-8, cuts it to a byte limit and strips control characters. Text for a bounded
 * field is decomposed first and then cut between grapheme clusters, so a letter and its combining
 * marks stay or go together. Cutting decodes with utfcpp, which throws on malformed bytes; the
 * control-character functions share one utf8proc test that lets such bytes pass as ordinary ones.
 */
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

#include <utf8.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace QV_STD {
namespace {

using NormaliseFunction = utf8proc_uint8_t* (*)(const utf8proc_uint8_t*);

std::string normalise(const char* text, NormaliseFunction function) {
    if (text == nullptr) return {};
    // utf8proc allocates the result with malloc, so it must be released with free and not delete.
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> result(
        function(reinterpret_cast<const utf8proc_uint8_t*>(text)), &std::free);
    if (!result) return {};
    return std::string(reinterpret_cast<const char*>(result.get()));
}

bool isControlCategory(utf8proc_int32_t codePoint) {
    // Zl, Zp, Cc, Cf, Cs and Co are the last categories of utf8proc's enumeration.
    return utf8proc_category(codePoint) >= UTF8PROC_CATEGORY_ZL;
}

// Whether the code point at text[position] is a control character; advance receives its length in bytes. A byte
// that does not start valid UTF-8 is treated as an ordinary one-byte character.
bool isControlAt(const char* text, long position, long length, long& advance) {
    utf8proc_int32_t codePoint = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text + position),
                                          length - position, &codePoint);
    // An advance of at least one byte is what keeps the callers' loops moving over malformed
    // input.
    if (n <= 0) {
        advance = 1;
        return false;
    }
    advance = long(n);
    return isControlCategory(codePoint);
}

}  // namespace

std::string cutAtGraphemes(const std::string& text, size_t maxBytes) {
    auto it = text.begin();
    // Holds the last cluster boundary found below maxBytes, the place to cut once a later one lies
    // too far.
    size_t cut = 0;
    utf8proc_int32_t breakState = 0;
    uint32_t previous = 0;
    bool first = true;
    while (it != text.end()) {
        size_t clusterStart = size_t(it - text.begin());
        uint32_t codePoint = utf8::next(it, text.end());
        // The state carries over between calls because some breaks depend on more than two code
        // points, as in flags and joined emoji. The first code point has nothing before it to
        // compare with.
        if (!first && utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(codePoint),
                                                       &breakState)) {
            // With maxBytes 4, "abcdef" has boundaries at 1, 2 and 3; the one at 4 leaves no room
            // for the zero, so "abc" is returned.
            if (clusterStart >= maxBytes) return text.substr(0, cut);
            cut = clusterStart;
        }
        first = false;
        previous = codePoint;
    }
    // The loop sees only where clusters start, so the end of the text is checked here. If the
    // whole text does not fit, its last cluster is dropped.
    if (text.size() < maxBytes) cut = text.size();
    return text.substr(0, cut);
}

std::string decomposeAndCut(const char* text, size_t maxBytes) {
    // Decomposing can lengthen the text (a composed "é" grows from two bytes to three), so the cut
    // has to come after it.
    std::string decomposed = decomposeUTF8(text);
    return decomposed.empty() ? decomposed : cutAtGraphemes(decomposed, maxBytes);
}

std::string decomposeAndCut(const std::string& text, size_t maxBytes) { return decomposeAndCut(text.c_str(), maxBytes); }

std::string decomposeUTF8(const char* text) { return normalise(text, &utf8proc_NFD); }

std::string composeUTF8(const char* text) { return normalise(text, &utf8proc_NFC); }

// The length is in bytes, and a zero byte within it counts as a control character.
bool hasNoControlCharacters(const char* text, long length) {
    if (text == nullptr) return true;
    long advance = 0;
    for (long position = 0; position < length; position += advance) {
        if (isControlAt(text, position, length, advance)) return false;
    }
    return true;
}

void removeControlCharacters(std::string& text) {
    // A text with nothing to remove is left as it is, without building a copy.
    if (hasNoControlCharacters(text.data(), long(text.size()))) return;
    std::string kept;
    kept.reserve(text.size());
    const long length = long(text.size());
    long advance = 0;
    for (long position = 0; position < length; position += advance) {
        if (!isControlAt(text.data(), position, length, advance))
            kept.append(text, size_t(position), size_t(advance));
    }
    text = std::move(kept);
}

}  // namespace QV_STD
