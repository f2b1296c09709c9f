#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Compatibility-composed and case-folded, so that full-width and ligature forms and case do not count. Text that
// is not valid UTF-8 is compared as its bytes with ASCII letters folded.
std::string foldedForOrder(std::string_view text) {
    utf8proc_uint8_t* folded = nullptr;
    auto options = utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD);
    utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), utf8proc_ssize_t(text.size()), &folded,
                     utf8proc_option_t(options));
    if (length < 0) {
        std::string bytes(text);
        for (char& c : bytes) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return bytes;
    }
    std::string result(reinterpret_cast<const char*>(folded), size_t(length));
    std::free(folded);
    return result;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int sign(int value) { return (value > 0) - (value < 0); }

// A text as the order reads it: folded (an owned copy), or plain ASCII read with A-Z lowered in place, which is
// what the folding makes of it; most preset names are ASCII and need no copy.
class OrderText {
public:
    explicit OrderText(std::string_view text) : plain(isAscii(text)) {
        if (!plain) folded = foldedForOrder(text);
        view = plain ? text : std::string_view(folded);
    }
    OrderText(const OrderText&) = delete;
    OrderText& operator=(const OrderText&) = delete;
    size_t size() const { return view.size(); }
    char operator[](size_t i) const {
        const char c = view[i];
        return plain && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }

private:
    static bool isAscii(std::string_view text) {
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    }

    bool plain;
    std::string folded;
    std::string_view view;
};

// A run of digits: where its value starts (past leading zeros) and where it ends.
struct DigitRun {
    size_t value;
    size_t end;
};

template <class Text>
DigitRun digitRunAt(const Text& text, size_t start) {
    DigitRun run{start, start};
    while (run.value < text.size() && text[run.value] == '0') ++run.value;
    run.end = run.value;
    while (run.end < text.size() && isDigit(text[run.end])) ++run.end;
    return run;
}

// Two runs (starting at i and j) by value, then the one with fewer leading zeros first; 0 when they are equal.
template <class Text>
int compareDigitRuns(const Text& a, size_t i, DigitRun runA, const Text& b, size_t j, DigitRun runB) {
    const size_t digitsA = runA.end - runA.value, digitsB = runB.end - runB.value;
    if (digitsA != digitsB) return digitsA < digitsB ? -1 : 1;
    for (size_t k = 0; k < digitsA; ++k)
        if (a[runA.value + k] != b[runB.value + k]) return a[runA.value + k] < b[runB.value + k] ? -1 : 1;
    if (runA.end - i != runB.end - j) return runA.end - i < runB.end - j ? -1 : 1;
    return 0;
}

// Digit runs by value (leading zeros ignored, then the shorter run first); everything else by code point, which
// is the byte order of UTF-8.
int compareNatural(const OrderText& a, const OrderText& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const DigitRun runA = digitRunAt(a, i), runB = digitRunAt(b, j);
            if (int order = compareDigitRuns(a, i, runA, b, j, runB)) return order;
            i = runA.end;
            j = runB.end;
            continue;
        }
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    return sign(int(a.size() - i) - int(b.size() - j));
}

char lowered(unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool isPlainFrom(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool plainAt(std::string_view text, size_t i) { return i >= text.size() || static_cast<unsigned char>(text[i]) < 0x80; }

// The natural order read straight from the bytes, for pairs that are plain ASCII as far as the order needs to
// read them; most pairs of preset names are decided early that way, without a copy or a scan to either end.
// 0 when the full comparison must decide: a byte past ASCII before the decision, or right after the letter or run
// of digits that decides, since a mark there could compose with the letter and a compatibility form (such as a
// superscript digit) could lengthen the run.
int plainNaturalOrder(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca >= 0x80 || cb >= 0x80) return 0;
        if (isDigit(char(ca)) && isDigit(char(cb))) {
            const DigitRun runA = digitRunAt(a, i), runB = digitRunAt(b, j);
            if (!plainAt(a, runA.end) || !plainAt(b, runB.end)) return 0;
            if (int order = compareDigitRuns(a, i, runA, b, j, runB)) return order;
            i = runA.end;
            j = runB.end;
            continue;
        }
        const auto la = static_cast<unsigned char>(lowered(ca)), lb = static_cast<unsigned char>(lowered(cb));
        if (la != lb) {
            if (!plainAt(a, i + 1) || !plainAt(b, j + 1)) return 0;
            return la < lb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i == a.size() && j == b.size()) return sign(a.compare(b));
    if (!isPlainFrom(a, i) || !isPlainFrom(b, j)) return 0;
    return i == a.size() ? -1 : 1;
}

}  // namespace

int compareNamesLocalized(std::string_view a, std::string_view b) {
    if (int plain = plainNaturalOrder(a, b)) return plain;
    int order = compareNatural(OrderText(a), OrderText(b));
    return order != 0 ? order : sign(a.compare(b));
}
