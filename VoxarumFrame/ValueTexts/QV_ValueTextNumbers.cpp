// Number forms shared by the converters: fixed decimals, significant digits and note names.
#include <algorithm>
#include <cmath>
#include <limits>

#include "VoxarumFrame/ValueTexts/QV_ValueTextBuilder.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace QV_ValueToString {
namespace detail {

int32_t saturateToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

void appendFixed(TextBuffer& out, int decimals, double x) { append(out, "{:.{}f}", x, std::max(decimals, 0)); }

void appendSignificant(TextBuffer& out, int digits, float x) {
    float magnitude = std::fabs(x);
    int shown = magnitude < 1.0f ? digits - 1 : digits;
    float exponent = std::floor(std::log10(std::max(magnitude, 0.000001f)));
    // Infinities and NaN have no digits to count; clamping in float keeps the conversion defined.
    float wanted = std::isnan(exponent) ? 0.0f : static_cast<float>(shown) - exponent - 1.0f;
    int decimals = static_cast<int>(std::clamp(wanted, 0.0f, static_cast<float>(std::max(shown, 0))));
    float factor = static_cast<float>(std::pow(10.0, decimals));
    if (factor > 0.0f && std::isfinite(x)) {
        float scaled = x * factor;
        x = std::trunc(scaled + std::copysign(0.49999997f, scaled)) / factor;
    }
    appendFixed(out, decimals, x);
}

void appendNoteName(TextBuffer& out, int32_t n) {
    // Function-local: built once, under the language's guarded initialisation, on first use.
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    int index = ((n % 12) + 12) % 12;
    int octave = static_cast<int>(std::floor(static_cast<float>(n) / 12.0f)) - 1;
    append(out, "{}{}", kNames[index], octave);
}

}  // namespace detail

std::string formatFixed(int decimals, float x) {
    detail::TextBuffer out;
    detail::appendFixed(out, decimals, x);
    return fmt::to_string(out);
}

std::string formatSignificant(int digits, float x) {
    detail::TextBuffer out;
    detail::appendSignificant(out, digits, x);
    return fmt::to_string(out);
}

std::string noteName(int32_t n) {
    detail::TextBuffer out;
    detail::appendNoteName(out, n);
    return fmt::to_string(out);
}

}  // namespace QV_ValueToString
