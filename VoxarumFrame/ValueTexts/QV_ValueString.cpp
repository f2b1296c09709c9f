/*
 * Stores display texts in fixed-size fields, joins them through their template on request, and
 * reads a tagged number as an integer. The constructor settles the template, so format() has only
 * to substitute.
 */
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

void fill(char (&field)[QV_ValueString::kFieldSize], std::string_view text) {
    // The last byte is left unwritten: the fields start zeroed, so it is the terminator that
    // format() and getValue() rely on.
    size_t length = std::min(text.size(), QV_ValueString::kFieldSize - 1);
    memcpy(field, text.data(), length);
}

}  // namespace

QV_ValueString::QV_ValueString(std::string_view value, std::string_view unit, std::string_view templ) {
    fill(valueText, value);
    fill(unitText, unit);
    if (unit.empty() && templ == kQV_ValueTemplate) templ = "{value}{unit}";
    fill(templateText, templ);
}

std::string QV_ValueString::format() const {
    try {
        return fmt::format(fmt::runtime(templateText), fmt::arg("value", valueText), fmt::arg("unit", unitText));
    } catch (const fmt::format_error&) {
        return valueText;
    }
}

int32_t QV_ValueVariant::asInt() const {
    if (!isFloat()) return payload.i;
    float x = payload.f;
    if (std::isnan(x)) return 0;
    // Out-of-range floats would make the conversion undefined; they land on the nearest representable end.
    if (x > 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (x < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    // The cast truncates toward zero, so the offset takes the sign of x: 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<int32_t>(x + std::copysign(0.49999997f, x));
}
