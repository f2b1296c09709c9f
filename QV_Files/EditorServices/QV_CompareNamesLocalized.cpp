#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

#include <utf8proc.h>

#include <cstdlib>

namespace {

// Compatibility-composed and case-folded, so that full-width and ligature forms and case do not count. Text that
// is not valid UTF-8 is compared as its bytes with ASCII letters folded.
std::string foldedForOrder(const std::string& text) {
    utf8proc_uint8_t* folded = nullptr;
    auto options = utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD);
    utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), utf8proc_ssize_t(text.size()), &folded,
                     utf8proc_option_t(options));
    if (length < 0) {
        std::string bytes = text;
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
    explicit OrderText(const std::string& text) : plain(isAscii(text)) {
        if (!plain) folded = foldedForOrder(text);
        view = plain ? &text : &folded;
    }
    OrderText(const OrderText&) = delete;
    OrderText& operator=(const OrderText&) = delete;
    size_t size() const { return view->size(); }
    char operator[](size_t i) const {
        const char c = (*view)[i];
        return plain && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }

private:
    static bool isAscii(const std::string& text) {
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    }

    bool plain;
    std::string folded;
    const std::string* view;
};

// Digit runs by value (leading zeros ignored, then the shorter run first); everything else by code point, which
// is the byte order of UTF-8.
int compareNatural(const OrderText& a, const OrderText& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t runA = i, runB = j;
            while (runA < a.size() && a[runA] == '0') ++runA;
            while (runB < b.size() && b[runB] == '0') ++runB;
            size_t endA = runA, endB = runB;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            if (endA - runA != endB - runB) return endA - runA < endB - runB ? -1 : 1;
            for (size_t k = 0; k < endA - runA; ++k)
                if (a[runA + k] != b[runB + k]) return a[runA + k] < b[runB + k] ? -1 : 1;
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    return sign(int(a.size() - i) - int(b.size() - j));
}

}  // namespace

int compareNamesLocalized(const std::string& a, const std::string& b) {
    int order = compareNatural(OrderText(a), OrderText(b));
    return order != 0 ? order : sign(a.compare(b));
}
