/*
 * Orders two names in up to three passes, each tried only when the one before ties: folded text
 * without accents, folded text with accents, then the raw bytes. The first two passes turn both
 * texts into lists of code points and walk them in step, taking digit runs as numbers.
 */
#include "VoxarumFrame/Text/QV_CompareLikeFinder.h"

#include <utf8proc.h>

#include <cstdlib>
#include <vector>

namespace {

// The text as code points after compatibility folding (full-width forms become plain ones) and case
// folding, optionally without accents. Bytes that are not UTF-8 stay as they are, one code point each.
std::vector<int32_t> folded(const std::string& text, bool stripMarks) {
    int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD;
    if (stripMarks) options |= UTF8PROC_STRIPMARK;
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                           utf8proc_ssize_t(text.size()), &mapped, utf8proc_option_t(options));
    std::vector<int32_t> points;
    // A negative length is an error code, and no mapped text is handed out with it, so there is
    // nothing to free. This path lowers only A to Z.
    if (length < 0) {
        for (unsigned char c : text) points.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return points;
    }
    for (utf8proc_ssize_t at = 0; at < length;) {
        utf8proc_int32_t point = 0;
        utf8proc_ssize_t used = utf8proc_iterate(mapped + at, length - at, &point);
        if (used <= 0) break;
        points.push_back(point);
        at += used;
    }
    std::free(mapped);
    return points;
}

bool isDigit(int32_t point) { return point >= '0' && point <= '9'; }

int sign(long long value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int compareFolded(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // Compare by value without converting: skip leading zeros, then the longer run is larger.
            size_t startA = i;
            size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0') ++startA;
            while (startB + 1 < endB && b[startB] == '0') ++startB;
            // With the zeros gone, "007" against "12" leaves runs of 1 and 2 digits, so 7 comes
            // first. The skip keeps the last digit, so "000" still compares as "0".
            if (endA - startA != endB - startB) return endA - startA < endB - startB ? -1 : 1;
            for (; startA < endA; ++startA, ++startB)
                if (a[startA] != b[startB]) return a[startA] < b[startB] ? -1 : 1;
            // Runs of equal value, such as "01" and "1", tie here and leave the decision to later
            // characters or the byte comparison.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one text is used up here, so the one with code points left is larger: "Pad" sorts
    // before "Pad 2".
    return sign(static_cast<long long>(a.size() - i) - static_cast<long long>(b.size() - j));
}

}  // namespace

int QV_compareLikeFinder(const std::string& a, const std::string& b) {
    if (int primary = compareFolded(folded(a, true), folded(b, true))) return primary;
    if (int secondary = compareFolded(folded(a, false), folded(b, false))) return secondary;
    return sign(a.compare(b));
}
