#pragma once
// Where the parts of a patch text lie: the meta block's values, where the lines begin, and the headers of the
// packed binary sections. The reader and the check of a whole state text both find them here, so that what is
// checked is exactly what is read.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace QV_PatchTextLayout {

struct MetaValue {
    int32_t begin = -1;  // -1: not given
    int32_t end = -1;    // the closing quote
};

// The value of a meta key: after the key only control characters and blanks, then a quote; it runs to the next
// quote that no backslash escapes.
MetaValue findMetaValue(std::string_view text, const char* key);

// Where the lines begin: behind the "*/" after the last meta value found, 0 without a meta block.
int32_t linesBegin(std::string_view text);

// Calls found(position, size) for every "$$$$" marker the reader takes for a packed section header, in the
// lines (the text from where the lines begin, `available` bytes; the scan also ends at a zero byte). Position
// lies just after the marker; size is the decimal number there (negative after "-", at most 2^40).
void forEachPackedSection(const char* lines, int32_t available,
                          const std::function<void(int32_t position, int64_t size)>& found);

// The packed text at `packed` as a zero-terminated text that ends within `length` bytes: the bytes themselves
// when a zero lies among them, else a copy kept in `copy`.
const char* boundedPackedText(const char* packed, int32_t length, std::string& copy);

}  // namespace QV_PatchTextLayout
