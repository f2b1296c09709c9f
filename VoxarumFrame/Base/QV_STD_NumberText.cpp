// Texts of single values: integers, hexadecimal, note names and the fixed-point form of doubles.
#include <cfloat>
#include <cmath>

#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_FormatEngine.h"

namespace QV_STD {
namespace {
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// No entry is above 10^7, so a chunk scaled by one of these still fits a uint32_t.
const double kPowersOfTen[8] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0, 10000000.0};

// Writes value with exactly `digits` digits, leading zeros included.
void writeDigits(char* out, uint32_t value, int digits) {
    // Filling from the right puts the leading zeros in by itself: 42 with four digits gives
    // "0042".
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// Adds one to the last digit of text[begin, end), carrying leftwards over the point; a carry out of the first
// digit inserts a "1" before it. Returns the new length of the text.
int roundUpLastDigit(char* text, int begin, int end) {
    // Nines turn to zeros until another digit takes the carry: "1.99" becomes "2.00" and keeps its
    // length. In "9.99" no digit takes it, so the text moves right by one and becomes "10.00"; the
    // buffer needs room for that extra character.
    for (int i = end - 1; i >= begin; --i) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return end;
        }
        text[i] = '0';
    }
    std::memmove(text + begin + 1, text + begin, static_cast<size_t>(end - begin));
    text[begin] = '1';
    return end + 1;
}
}  // namespace

// Returns the length written and adds no terminating zero. The integer part goes out first, then
// the decimals in chunks, and what is left of the fraction decides the rounding.
int formatDouble(char* out, const double* value, int decimals) {
    double magnitude = *value;
    int length = 0;
    if (std::isnan(magnitude)) {
        std::memcpy(out, "NaN", 3);
        return 3;
    }
    if (magnitude < 0.0) {
        out[length++] = '-';
        magnitude = -magnitude;
    }
    // This also catches infinity, and it keeps the cast to uint32_t below within range.
    if (magnitude > 2147483647.0) {
        std::memcpy(out + length, "beyond", 6);
        return length + 6;
    }
    const int integerStart = length;
    const uint32_t integerPart = static_cast<uint32_t>(magnitude);
    length += engine::writeUnsigned(out + length, integerPart);
    // Without decimals the fraction is dropped, not rounded: 2.9 gives "2".
    if (decimals <= 0) return length;

    out[length++] = '.';
    double fraction = magnitude - integerPart;
    // Nine decimals take two rounds, of seven and two digits. Each round carries the unprinted
    // rest of its product into the next.
    for (int missing = decimals; missing > 0;) {
        const int k = missing < 7 ? missing : 7;
        const double product = fraction * kPowersOfTen[k];
        uint32_t chunk = static_cast<uint32_t>(product);
        // Should the product come out as the full power of ten, the chunk stays at k nines so that
        // it still fits k digits; the rest of 1.0 then carries in the final rounding.
        if (chunk >= kPowersOfTen[k]) chunk = static_cast<uint32_t>(kPowersOfTen[k]) - 1;
        writeDigits(out + length, chunk, k);
        length += k;
        fraction = product - chunk;
        missing -= k;
    }
    const bool lastDigitOdd = (out[length - 1] - '0') % 2 == 1;
    // An exact half goes to the even digit: with two decimals 0.125 gives "0.12" and 0.375 gives
    // "0.38".
    if (fraction > 0.5 || (fraction == 0.5 && lastDigitOdd)) length = roundUpLastDigit(out, integerStart, length);
    return length;
}

namespace engine {

int writeUnsigned(char* out, uint32_t value) {
    char reversed[10];
    int count = 0;
    // The body runs once even for zero, which gives "0"; ten places hold the largest value,
    // 4294967295.
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

int writeSigned(char* out, int32_t value) {
    if (value >= 0) return writeUnsigned(out, static_cast<uint32_t>(value));
    out[0] = '-';
    // Negating as unsigned also works for -2147483648, which has no positive int32_t.
    return 1 + writeUnsigned(out + 1, 0u - static_cast<uint32_t>(value));
}

int writeHex(char* out, uint32_t value, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[8];
    int count = 0;
    do {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

// Note 61 gives "C#5"; note -1 gives "n/a-1", since negative notes have no entry in the name
// table.
int writeNoteName(char* out, int32_t note, bool upperCase) {
    int length;
    int32_t octave;
    if (note < 0) {
        std::memcpy(out, upperCase ? "N/A" : "n/a", 3);
        length = 3;
        octave = -1 - (-1 - note) / 12;  // rounded down: notes -1 to -12 lie in octave -1
    } else {
        const char* name = kNoteNames[note % 12];
        length = static_cast<int>(std::strlen(name));
        std::memcpy(out, name, static_cast<size_t>(length));
        octave = note / 12;
    }
    return length + writeSigned(out + length, octave);
}

int writeFixed(char* out, double value, int decimals) {
    return formatDouble(out, &value, decimals < kMaxDecimals ? decimals : kMaxDecimals);
}

// Converting a double outside float's range is undefined, so such values become infinities first.
// NaN fails both comparisons and stays NaN.
float toFloat(double value) {
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

}  // namespace engine
}  // namespace QV_STD
