#pragma once
// A value shown to a person: value text, unit text and the {fmt} template that joins them ("{value} {unit}").
// Also the tagged value handed to the converters and the flags every value-text request carries.

#include <cstdint>
#include <string>
#include <string_view>

// Requests of a value text.
inline constexpr int kQV_ValueText_Fine = 0x1;      // mix and balance floats in their decimal pair forms
inline constexpr int kQV_ValueText_BaseUnit = 0x2;  // hertz and milliseconds keep "Hz"/"ms" from 1000 up
inline constexpr int kQV_ValueText_Plain = 0x4;     // mix and balance as the plain generic number

inline constexpr const char* kQV_ValueTemplate = "{value} {unit}";

struct QV_ValueString {
    static constexpr size_t kFieldSize = 95;

    char valueText[kFieldSize] = {};
    char unitText[kFieldSize] = {};
    char templateText[kFieldSize] = {};

    QV_ValueString() = default;
    // Texts longer than 94 characters are cut there. An empty unit with the standard template stores
    // "{value}{unit}", so texts without a unit carry no trailing blank.
    QV_ValueString(std::string_view value, std::string_view unit, std::string_view templateText);

    // The template with {value} and {unit} filled in; a template {fmt} cannot read gives the value text alone.
    std::string format() const;
    std::string getValue() const { return valueText; }
    std::string getUnit() const { return unitText; }
};

// A value tagged integer (0; -1 counts as integer too) or float (1).
struct QV_ValueVariant {
    static constexpr int32_t kInteger = 0;
    static constexpr int32_t kFloat = 1;

    int32_t tag = kInteger;
    union {
        int32_t i;
        float f;
    } payload = {0};

    static QV_ValueVariant fromInt(int32_t value) {
        QV_ValueVariant v;
        v.tag = kInteger;
        v.payload.i = value;
        return v;
    }
    static QV_ValueVariant fromFloat(float value) {
        QV_ValueVariant v;
        v.tag = kFloat;
        v.payload.f = value;
        return v;
    }

    bool isFloat() const { return tag == kFloat; }
    // A float payload rounds half away from zero (0.49999997 keeps x.4999999 from rounding up).
    int32_t asInt() const;
    float asFloat() const { return isFloat() ? payload.f : static_cast<float>(payload.i); }
};
