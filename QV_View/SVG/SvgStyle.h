#pragma once
// Reading SVG attribute values: colours, lengths with units, transforms.

#include <array>
#include <optional>
#include <string_view>

#include "QV_View/SVG/SvgImage.h"

namespace Svg {

// x' = a x + c y + e, y' = b x + d y + f, stored as {a, b, c, d, e, f}.
using Matrix = std::array<float, 6>;
inline constexpr Matrix kIdentity{1, 0, 0, 1, 0, 0};

// The product that applies `second` first, then `first`.
Matrix multiply(const Matrix& first, const Matrix& second);
// The transform list of a "transform" attribute, composed left to right; malformed parts end the list.
Matrix parseTransform(std::string_view text);
float averageScale(const Matrix& m);

// #rgb, #rrggbb, rgb() with numbers or percentages, and the named colours; nothing for anything else.
std::optional<SvgColour> parseColour(std::string_view text);

// A length in pixels at 96 dpi; `percentBase` is what 100% is, `fontSize` what 1em is.
std::optional<float> parseLength(std::string_view text, float percentBase, float fontSize);

std::string_view trim(std::string_view text);

}  // namespace Svg
