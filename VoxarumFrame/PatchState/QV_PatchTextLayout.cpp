/*
 * Finds the parts of a patch text and reports them as offsets into the caller's bytes.
 * findMetaValue locates one quoted value behind the meta mark, and linesBegin uses it to find the
 * end of the meta block. forEachPackedSection takes the text from there on and reports the packed
 * headers, whose data boundedPackedText makes ready for expanding.
 */
#include "VoxarumFrame/PatchState/QV_PatchTextLayout.h"

#include <algorithm>
#include <cstring>

namespace QV_PatchTextLayout {

MetaValue findMetaValue(std::string_view text, const char* key) {
    MetaValue result;
    size_t meta = text.find("@Meta");
    if (meta == std::string_view::npos) meta = text.find("@meta");
    if (meta == std::string_view::npos) return result;
    // Only the key's first occurrence behind the mark is tried; if no quote follows it, the value
    // counts as not given. For "Bank: 'Pads'" begin lies on the P and end is 4 further on.
    size_t at = text.find(key, meta);
    if (at == std::string_view::npos) return result;
    size_t i = at + strlen(key);
    while (i < text.size() && uint8_t(text[i]) <= 32 && text[i] != '\0') ++i;
    if (i >= text.size() || text[i] != '\'') return result;
    size_t begin = ++i;
    while (i < text.size() && text[i] != '\0') {
        // The byte after a backslash is skipped unread, so an escaped quote does not close the
        // value. The range still contains the backslashes.
        if (text[i] == '\\') {
            i += 2;
            continue;
        }
        if (text[i] == '\'') {
            result.begin = int32_t(begin);
            result.end = int32_t(i);
            return result;
        }
        ++i;
    }
    return result;
}

int32_t linesBegin(std::string_view text) {
    // The keys in the order the block is closed: the last value written decides.
    static constexpr const char* kClosingOrder[] = {"Character:",  "Features:", "Categories:", "Usage:",
                                                    "Description:", "Author:",   "Bank:"};
    for (const char* key : kClosingOrder) {
        MetaValue value = findMetaValue(text, key);
        if (value.begin < 0) continue;
        size_t close = text.find("*/", size_t(value.end) + 1);
        return close == std::string_view::npos ? int32_t(text.size()) : int32_t(close + 2);
    }
    return 0;
}

void forEachPackedSection(const char* lines, int32_t available,
                          const std::function<void(int32_t position, int64_t size)>& found) {
    auto at = [&](int32_t i) { return i >= 0 && i < available ? lines[i] : '\0'; };
    int32_t textLength = 0;  // up to the terminating zero
    while (textLength < available && at(textLength) != '\0') ++textLength;
    // Texts under 51 bytes have no section, and the limit below counts loop turns, not positions.
    if (textLength < 51) return;
    int32_t position = 0;
    for (int32_t step = 0; step < textLength - 50 && at(position) != '\0'; ++step) {
        if (at(position) != '$') {
            ++position;
            continue;
        }
        int32_t run = 0;
        while (run < 4 && at(position + run) == '$') ++run;
        if (run < 4) {
            position += run + (at(position + run) != '\0' ? 1 : 0);
            continue;
        }
        position += 4;
        bool negative = at(position) == '-';
        int32_t digit = position + (negative ? 1 : 0);
        int64_t size = 0;
        while (at(digit) >= '0' && at(digit) <= '9') {
            // The cap keeps the multiplication within 64 bits however many digits follow.
            size = std::min<int64_t>(size * 10 + (at(digit) - '0'), int64_t(1) << 40);
            ++digit;
        }
        found(position, negative ? -size : size);
    }
}

// The result may point into copy, so copy must live as long as the result is used.
const char* boundedPackedText(const char* packed, int32_t length, std::string& copy) {
    if (length > 0 && memchr(packed, '\0', size_t(length))) return packed;
    copy.assign(packed, size_t(std::max(length, 0)));
    return copy.c_str();
}

}  // namespace QV_PatchTextLayout
