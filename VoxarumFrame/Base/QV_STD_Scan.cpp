// The scanner: the framework's sscanf family and its number reader. Locale-independent; "," is a decimal
// separator as well as ".".
#include <cmath>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FormatEngine.h"

namespace QV_STD {
namespace {
// Exact powers of ten for fraction digits; pow() beyond.
const double kFractionPowers[24] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
// Exponents beyond this overflow or underflow a float anyway.
constexpr int kExponentLimit = 100000;
constexpr double kSignificantLimit = 1e300;

// Comparing the bytes directly keeps the result free of the locale and defined for negative chars,
// unlike std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 for any other character is what ends the loop in scanHex.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Digits accumulate modulo 2^32, as the stored 32-bit value does.
const char* readDecimal(const char* p, uint32_t& value, bool& any) {
    // With no digit at p, value and any stay as the caller set them, so both must be initialised.
    for (; isDigit(*p); ++p) {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
        any = true;
    }
    return p;
}

// The bits are kept, not the range: 4294967295 is stored as -1.
void storeInt(void* target, uint32_t value) {
    int32_t stored = static_cast<int32_t>(value);
    std::memcpy(target, &stored, sizeof stored);
}

// One conversion at text; returns where the text goes on.
const char* scanSigned(const char* t, int* target) {
    bool sign = false;
    bool negative = false;
    // A plus may be followed by a minus, so "+-5" gives -5. A sign with no digits stores 0, while
    // text with neither sign nor digit leaves the target as it was.
    if (*t == '+') { sign = true; ++t; }
    if (*t == '-') { sign = negative = true; ++t; }
    uint32_t value = 0;
    bool any = false;
    t = readDecimal(t, value, any);
    if (any || sign) storeInt(target, negative ? 0u - value : value);
    return t;
}

// Takes no sign: at "-5" neither the target nor the text position changes.
const char* scanUnsigned(const char* t, unsigned* target) {
    uint32_t value = 0;
    bool any = false;
    t = readDecimal(t, value, any);
    if (any) *target = value;
    return t;
}

const char* scanHex(const char* t, int* target) {
    uint32_t value = 0;
    bool any = false;
    // Older digits shift out at the top, so "123456789" keeps its last eight, 0x23456789. A "0x"
    // prefix is not known here: reading stops at the x.
    for (int digit; (digit = hexValue(*t)) >= 0; ++t) {
        value = (value << 4) | static_cast<uint32_t>(digit);
        any = true;
    }
    if (any) storeInt(target, value);
    return t;
}

// Copies up to the stop character (not consumed) or the end; fields longer than capacity - 1 are cut.
const char* scanText(const char* t, char* target, char stop, size_t capacity) {
    size_t length = 0;
    // Characters that do not fit are still read past, so the next conversion starts at the stop
    // character whatever the capacity. With capacity 4, "hello" is stored as "hel".
    for (; *t && *t != stop; ++t) {
        if (length + 1 < capacity) target[length++] = *t;
    }
    if (capacity > 0) target[length] = 0;
    return t;
}

// Walks format and text side by side until either ends. The result counts conversions that had a
// target, even those that found no digits and stored nothing.
int scanWithCapacity(const char* text, const char* format, FormatArguments& arguments, size_t capacity) {
    if (!text || !format) return 0;
    const char* t = skipBlanks(text);
    const char* f = skipBlanks(format);
    int count = 0;
    while (*f && *t) {
        // A literal in the format skips one text character without comparing it: "a%d" reads 5
        // from "x5".
        if (*f != '%') {
            ++f;
            ++t;
            continue;
        }
        t = skipBlanks(t);
        const char conversion = f[1];
        switch (conversion) {
            case 'd':
            case 'u':
            case 'x':
            case 'X':
            case 'c':
            case 'f':
            case 's': {
                void* target = engine::nextPointer(arguments);
                // A null target is neither filled nor counted; the text stays where it is while
                // the format moves on.
                if (!target) break;
                ++count;
                // For 's' the format character after it is the stop: "%s,%d" on "ab,7" stores
                // "ab", passes the comma as a literal and reads 7. With nothing after the 's', the
                // field runs to the end of the text.
                if (conversion == 'd') t = scanSigned(t, static_cast<int*>(target));
                else if (conversion == 'u') t = scanUnsigned(t, static_cast<unsigned*>(target));
                else if (conversion == 'x' || conversion == 'X') t = scanHex(t, static_cast<int*>(target));
                else if (conversion == 'c') *static_cast<char*>(target) = *t;
                else if (conversion == 'f') t += stringToDouble(t, static_cast<float*>(target), true);
                else t = scanText(t, static_cast<char*>(target), f[2], capacity);
                break;
            }
            case 'S':
                // The argument is still taken and the field skipped, so that later conversions
                // keep their own targets; the count does not rise.
                printMessage("percent-S not supported in SScanf!");
                engine::nextPointer(arguments);
                while (*t && *t != f[2]) ++t;
                break;
            default:
                if (t > text) --t;
                break;
        }
        if (!*t) return count;
        // A lone '%' at the end of the format moves on by one only, so f lands on the terminating
        // zero and not beyond it.
        f += conversion ? 2 : 1;
    }
    return count;
}

}  // namespace

// Returns how many characters were read, which is how far the scanner moves on. Without any digit
// the value is 0; out may be null when only the length is wanted.
int stringToDouble(const char* text, float* out, bool allowComma) {
    const char* p = text;
    bool negative = false;
    if (*p == '+') ++p;
    if (*p == '-') { negative = true; ++p; }
    // All digits gather as one whole number and a single division places the point: "0.25" becomes
    // 25 / 100, with less rounding error than adding up tenths and hundredths.
    double digits = 0.0;
    int fractionDigits = 0;
    bool any = false;
    for (; isDigit(*p); ++p, any = true) digits = digits * 10.0 + (*p - '0');
    if (*p == '.' || (allowComma && *p == ',')) {
        ++p;
        for (; isDigit(*p); ++p, any = true) {
            // Digits this far out cannot change the value; taking them would end in infinity / infinity.
            if (digits >= kSignificantLimit) continue;
            digits = digits * 10.0 + (*p - '0');
            ++fractionDigits;
        }
    }
    double value = digits;
    if (fractionDigits > 0) {
        value /= fractionDigits < 24 ? kFractionPowers[fractionDigits] : std::pow(10.0, fractionDigits);
    }
    if (p - text >= 2 && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (*p == '+') ++p;
        if (*p == '-') { negativeExponent = true; ++p; }
        int exponent = 0;
        for (; isDigit(*p); ++p) {
            // Once the limit is reached further digits are read but ignored, so the exponent stays
            // at 999999 or less and the int cannot overflow.
            if (exponent < kExponentLimit) exponent = exponent * 10 + (*p - '0');
        }
        // Zero is left out because zero times an infinite power would be NaN, as in "0.0e999".
        if (exponent && value != 0.0) value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
    }
    if (!any) value = 0.0;
    else if (negative) value = -value;
    // Values beyond float's range arrive as infinity: "10e38" is above FLT_MAX.
    if (out) *out = engine::toFloat(value);
    return static_cast<int>(p - text);
}

// SIZE_MAX means no bound: the target of each %s must have room for its whole field and the zero.
int scanArgumentBlock(const char* text, const char* format, FormatArguments arguments) {
    return scanWithCapacity(text, format, arguments, SIZE_MAX);
}

// One capacity serves every %s in the format, so it must not exceed the smallest target buffer.
int scanArgumentBlock(const char* text, const char* format, FormatArguments arguments, size_t stringCapacity) {
    return scanWithCapacity(text, format, arguments, stringCapacity);
}

int SScanf(const char* text, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, true);
    return scanWithCapacity(text, format, arguments, SIZE_MAX);
}

// Scans just as SScanf does, with text fields equally unbounded.
int SScanfText(const char* text, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, true);
    return scanWithCapacity(text, format, arguments, SIZE_MAX);
}

// The capacity includes the terminating zero: 8 stores at most seven characters per %s.
int SScanfBounded(const char* text, size_t stringCapacity, const char* format, ...) {
    FormatArguments arguments;
    QV_STD_COLLECT_ARGUMENTS(arguments, format, true);
    return scanWithCapacity(text, format, arguments, stringCapacity);
}

}  // namespace QV_STD
