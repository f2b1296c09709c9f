/*
 * Copies, matches, trims, splits and shortens short texts and converts small integers. Functions
 * that write through a char pointer rely on the caller for room, while the others return new
 * strings, vectors or numbers. Case folding goes through one ASCII-only rule, used both for
 * upper-casing in place and for matching, and list trimming applies the single-text trim to each
 * entry.
 */
#include "VoxarumFrame/Base/QV_STD_Text.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <charconv>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace QV_STD {

// The cut counts bytes, so a multi-byte UTF-8 character at the limit may be split. Bytes after the
// terminating zero keep their old content.
void strcpy32(char* target, const char* source) {
    size_t n = 0;
    while (n < 31 && source[n] != 0) {
        target[n] = source[n];
        ++n;
    }
    target[n] = 0;
}

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

char* toUpperASCII(char* text) {
    for (char* p = text; *p != 0; ++p) *p = toUpper(*p);
    return text;
}

int findString(const char* needle, const char* text) {
    // strstr would find an empty needle at index 0, so this case is answered first.
    if (needle[0] == 0) return -1;
    const char* found = std::strstr(text, needle);
    return found ? int(found - text) : -1;
}

int equalsIgnoreCase(const char* text, const char* pattern) {
    if (toUpper(text[0]) != toUpper(pattern[0])) return 0;
    if (pattern[0] == 0 || pattern[1] == 0) return 1;
    int at = 1;
    // Taking the earliest match for each character leaves the most text for the rest, so no match
    // is missed. "fl" on "Filter" matches F at 0 and l at 2, and returns 2.
    for (const char* wanted = pattern + 1; *wanted != 0; ++wanted) {
        while (text[at] != 0 && toUpper(text[at]) != toUpper(*wanted)) ++at;
        if (text[at] == 0) return 0;
        if (wanted[1] == 0) return at;
        ++at;
    }
    return 0;
}

std::string trim(const std::string& text, bool allWhitespace) {
    return boost::algorithm::trim_copy_if(text, boost::algorithm::is_any_of(allWhitespace ? " \t\n\r" : " \t"));
}

std::vector<std::string> trimAll(const std::vector<std::string>& texts, bool allWhitespace, bool skipEmpty) {
    std::vector<std::string> result;
    result.reserve(texts.size());
    for (const std::string& text : texts) {
        std::string trimmed = trim(text, allWhitespace);
        // Tested after trimming, so a text of blanks alone is skipped as well.
        if (skipEmpty && trimmed.empty()) continue;
        result.push_back(std::move(trimmed));
    }
    return result;
}

std::vector<std::string> split(const std::string& text, char delimiter, char escape, bool skipEmpty) {
    std::vector<std::string> pieces;
    std::string piece;
    auto finishPiece = [&] {
        if (!(skipEmpty && piece.empty())) pieces.push_back(piece);
        piece.clear();
    };
    // Counts the escape characters directly before the current one. With a backslash as escape,
    // one before the delimiter keeps it in the piece; after two the text splits, as the first
    // escapes the second.
    size_t escapeRun = 0;
    for (char c : text) {
        if (c == delimiter && escapeRun % 2 == 0) {
            finishPiece();
        } else {
            piece += c;
        }
        escapeRun = (escape != 0 && c == escape) ? escapeRun + 1 : 0;
    }
    finishPiece();
    return pieces;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

int shortenMiddle(char* target, const char* text, int width) {
    // Nothing is written here, not even a terminating zero.
    if (width <= 0) return 0;
    size_t length = std::strlen(text);
    if (length <= size_t(width)) {
        std::memcpy(target, text, length + 1);
        return int(length);
    }
    if (width <= 7) {
        std::memcpy(target, text, size_t(width));
        target[width] = 0;
        return width;
    }
    const int head = width / 2;
    // Head, three dots and tail add up to the width: 5 + 3 + 2 for 10, and 4 + 3 + 2 for 9.
    const int tail = width % 2 == 0 ? width / 2 - 3 : width / 2 - 2;
    std::memcpy(target, text, size_t(head));
    std::memcpy(target + head, "...", 3);
    std::memcpy(target + head + 3, text + length - size_t(tail), size_t(tail));
    target[width] = 0;
    return width;
}

std::string toStringPadded(int value, int width, char fill) {
    std::ostringstream out;
    // The fill goes before a minus sign too: -5 in width 4 with '0' gives "00-5".
    out << std::setw(width) << std::setfill(fill) << value;
    return out.str();
}

std::optional<int> parseInt(std::string_view text, size_t offset) {
    // An offset past the end must not reach the pointer arithmetic below. For "ch12x" and offset 2
    // the result is 12.
    if (offset >= text.size()) return std::nullopt;
    int value = 0;
    const char* first = text.data() + offset;
    // from_chars takes exactly this grammar: an optional '-', digits, no '+', no blanks, range-checked.
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

}  // namespace QV_STD
