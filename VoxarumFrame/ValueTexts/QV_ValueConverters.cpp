// The number forms of each converter kind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "VoxarumFrame/ValueTexts/QV_ValueTextBuilder.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace QV_ValueToString {
using detail::append;
using detail::appendFixed;
using detail::appendSignificant;
using detail::result;
using detail::TextBuffer;

namespace {

constexpr float kThousand = 1000.0f;

// Negates in unsigned arithmetic, because -INT32_MIN does not fit int32; that input gives
// 2147483648.
uint32_t magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// Shared by hertz and milliseconds: the base unit below 1000 (or when asked to keep it), else the larger unit.
QV_ValueString scaledInt(int32_t v, int flags, const char* baseUnit, const char* largeUnit) {
    TextBuffer text;
    // The size is compared without its sign, so -1500 changes unit just as 1500 does.
    if (magnitude(v) < 1000u || (flags & kQV_ValueText_BaseUnit)) {
        appendFixed(text, 0, static_cast<float>(v));
        return result(text, baseUnit);
    }
    // Three significant digits make the decimals shrink as the number grows: 1500 gives "1.50" and
    // 12500 gives "12.5".
    appendSignificant(text, 3, static_cast<float>(v) / kThousand);
    return result(text, largeUnit);
}

QV_ValueString scaledFloat(float x, int flags, const char* baseUnit, const char* largeUnit) {
    TextBuffer text;
    // The unit is chosen before rounding: 999.6 is still below the limit and reads "1000" in the
    // base unit, while 1000 itself reads "1.00" in the larger one.
    if (std::fabs(x) < kThousand || (flags & kQV_ValueText_BaseUnit)) {
        appendSignificant(text, 3, x);
        return result(text, baseUnit);
    }
    appendSignificant(text, 3, x / kThousand);
    return result(text, largeUnit);
}

QV_ValueString integerWithUnit(int32_t v, const char* unit) {
    TextBuffer text;
    // The integer is printed directly, with no float step, so the whole int32 range shows exactly.
    append(text, "{}", v);
    return result(text, unit);
}

QV_ValueString twoDecimalsWithUnit(float x, const char* unit) {
    TextBuffer text;
    append(text, "{:.2f}", x);
    return result(text, unit);
}

QV_ValueString integerPair(int32_t v) {
    TextBuffer text;
    // The first half is computed in 64 bits because 100 minus a large negative value overflows
    // int32. Nothing is clamped: 30 gives "70:30" and 120 gives "-20:120".
    append(text, "{}:{}", 100 - int64_t{v}, v);
    return result(text, "");
}

QV_ValueString decimalPair(float x) {
    TextBuffer text;
    // Both halves keep two decimals, so 30.25 gives "69.75:30.25".
    append(text, "{:.2f}:{:.2f}", 100.0f - x, x);
    return result(text, "");
}

}  // namespace

// These two generic forms are also what the mix and balance converters fall back on for
// kQV_ValueText_Plain. The empty unit makes QV_ValueString drop the blank from the template.
QV_ValueString Converter::convertInt(int32_t value, int) const { return integerWithUnit(value, ""); }
QV_ValueString Converter::convertFloat(int, float value) const { return twoDecimalsWithUnit(value, ""); }

// The ratio's second half travels as the unit, so the template's blank gives "4 : 1".
QV_ValueString RatioConverter::convertInt(int32_t value, int) const { return integerWithUnit(value, ": 1"); }
QV_ValueString RatioConverter::convertFloat(int, float value) const {
    TextBuffer text;
    // Unlike the integer form this pads to three significant digits: 2.5 gives "2.50 : 1".
    appendSignificant(text, 3, value);
    return result(text, ": 1");
}

QV_ValueString HertzConverter::convertInt(int32_t value, int flags) const {
    return scaledInt(value, flags, "Hz", "kHz");
}
QV_ValueString HertzConverter::convertFloat(int flags, float value) const {
    return scaledFloat(value, flags, "Hz", "kHz");
}

QV_ValueString MillisecondsConverter::convertInt(int32_t value, int flags) const {
    return scaledInt(value, flags, "ms", "s");
}
QV_ValueString MillisecondsConverter::convertFloat(int flags, float value) const {
    return scaledFloat(value, flags, "ms", "s");
}

QV_ValueString PercentConverter::convertInt(int32_t value, int) const { return integerWithUnit(value, "%"); }
QV_ValueString PercentConverter::convertFloat(int, float value) const { return twoDecimalsWithUnit(value, "%"); }

QV_ValueString MixConverter::convertInt(int32_t value, int flags) const {
    // Plain is tested before anything else, here and in convertFloat, so it wins when Fine is set
    // as well.
    if (flags & kQV_ValueText_Plain) return Converter::convertInt(value, flags);
    return integerPair(value);
}
QV_ValueString MixConverter::convertFloat(int flags, float value) const {
    if (flags & kQV_ValueText_Plain) return Converter::convertFloat(flags, value);
    if (flags & kQV_ValueText_Fine) return decimalPair(value);
    // The value is truncated before the pair is formed, so the two halves still add up to 100:
    // 30.7 becomes 30 and gives "70:30".
    return integerPair(detail::saturateToInt(value));
}

QV_ValueString MixFloatConverter::convertInt(int32_t value, int flags) const {
    if (flags & kQV_ValueText_Plain) return Converter::convertInt(value, flags);
    return integerPair(value);
}
QV_ValueString MixFloatConverter::convertFloat(int flags, float value) const {
    if (flags & kQV_ValueText_Plain) return Converter::convertFloat(flags, value);
    // The decimal pair is used with or without Fine, which is what sets this converter apart from
    // MixConverter.
    return decimalPair(value);
}

QV_ValueString BalanceConverter::convertInt(int32_t value, int flags) const {
    if (flags & kQV_ValueText_Plain) return Converter::convertInt(value, flags);
    // Each side is twice its distance from the far end, capped at 100. For 30, both is 60, so left
    // is min(140, 100) and right is 60: "100 : 60". The 64-bit type keeps the doubling from
    // overflowing.
    int64_t both = 2 * int64_t{value};
    TextBuffer text;
    append(text, "{} : {}", std::min<int64_t>(200 - both, 100), std::min<int64_t>(both, 100));
    return result(text, "");
}
QV_ValueString BalanceConverter::convertFloat(int flags, float value) const {
    if (flags & kQV_ValueText_Plain) return Converter::convertFloat(flags, value);
    float left = std::min(100.0f, (100.0f - value) * 2.0f);
    float right = std::min(100.0f, value * 2.0f);
    TextBuffer text;
    // For 30.25 the right side is 60.5: Fine shows "100.0 : 60.5", while the whole-number form
    // adds 0.5 and floors, giving "100 : 61".
    if (flags & kQV_ValueText_Fine) {
        append(text, "{:.1f} : {:.1f}", left, right);
    } else {
        append(text, "{} : {}", detail::saturateToInt(std::floor(left + 0.5f)),
               detail::saturateToInt(std::floor(right + 0.5f)));
    }
    return result(text, "");
}

// The side follows the sign; a value that reads as zero at the shown precision is the centre.
QV_ValueString PanConverter::convertInt(int32_t value, int) const {
    if (value == 0) return QV_ValueString("Center", "", kQV_ValueTemplate);
    TextBuffer text;
    // The sign is dropped from the number because the unit's letter carries it: -40 gives "40 %
    // L".
    append(text, "{}", magnitude(value));
    return result(text, value < 0 ? "% L" : "% R");
}
QV_ValueString PanConverter::convertFloat(int, float value) const {
    TextBuffer text;
    append(text, "{:.2f}", std::fabs(value));
    // The test is on the formatted text, so it follows the rounding: -0.004 prints as "0.00" and
    // reads "Center" instead of "0.00 % L". The view is built with a length because the buffer has
    // no terminating NUL.
    if (std::string_view(text.data(), text.size()) == "0.00") return QV_ValueString("Center", "", kQV_ValueTemplate);
    return result(text, value < 0.0f ? "% L" : "% R");
}

QV_ValueString SemitoneConverter::convertInt(int32_t value, int) const { return integerWithUnit(value, "st"); }
QV_ValueString SemitoneConverter::convertFloat(int, float value) const { return twoDecimalsWithUnit(value, "st"); }

QV_ValueString DecibelConverter::convertInt(int32_t value, int) const { return integerWithUnit(value, "dB"); }
QV_ValueString DecibelConverter::convertFloat(int, float value) const {
    TextBuffer text;
    appendFixed(text, 2, value);
    return result(text, "dB");
}

QV_ValueString IpsConverter::convertInt(int32_t value, int) const { return integerWithUnit(value, "ips"); }
QV_ValueString IpsConverter::convertFloat(int, float value) const {
    TextBuffer text;
    appendFixed(text, 2, value);
    return result(text, "ips");
}

QV_ValueString NoteConverter::convertInt(int32_t value, int) const {
    TextBuffer text;
    // Octaves change at C and go on below zero: 60 gives "C4", 59 gives "B3" and -1 gives "B-2".
    detail::appendNoteName(text, value);
    return result(text, "");
}
QV_ValueString NoteConverter::convertFloat(int flags, float value) const {
    // The fraction is cut, not rounded, so 60.9 is still "C4"; NaN counts as note 0.
    return convertInt(detail::saturateToInt(value), flags);
}

QV_ValueString BooleanConverter::convertInt(int32_t value, int) const {
    // Zero and negative values both select the off text.
    const char* text = value > 0 ? onText : offText;
    // A null text shows as empty; building a string_view from a null pointer would be undefined.
    return QV_ValueString(text ? text : "", "", kQV_ValueTemplate);
}

}  // namespace QV_ValueToString
