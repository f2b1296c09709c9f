/*
 * Turns the text of SVG attribute values into numbers: colours into 8-bit channels, lengths into
 * pixels and transform lists into one matrix. The parsers share no state and work on views of the
 * caller's text; numbers are read through readNumber, which moves a position forward so that the
 * caller can look at what follows, such as a percent sign or a unit. Colours and lengths that
 * cannot be read come back as an empty optional, while a transform list keeps whatever was
 * composed before the bad entry.
 */
#include "QV_View/SVG/SvgStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "QV_View/SVG/SvgPathData.h"

namespace Svg {

namespace {

// `rgb` holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. There is no alpha here;
// parseColour adds 255.
struct NamedColour {
    std::string_view name;
    uint32_t rgb;
};

// The colour keywords of SVG 1.1, sorted by name for the binary search.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969},
    {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22}, {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xadff2f}, {"grey", 0x808080}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c}, {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3}, {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead},
    {"navy", 0x000080}, {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb}, {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d}, {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd}, {"slategray", 0x708090}, {"slategrey", 0x708090},
    {"snow", 0xfffafa}, {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c},
    {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347}, {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee}, {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};

// An entry added out of order stops the build here. Without the check, lower_bound in parseColour
// could miss names that are in the table.
static_assert(std::is_sorted(std::begin(kNamedColours), std::end(kNamedColours),
                             [](const NamedColour& a, const NamedColour& b) { return a.name < b.name; }));

// Gives -1 for a character that is no hex digit, which parseColour tests for before it uses the
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an angle in degrees and returns radians, as std::cos, std::sin and std::tan expect: 180
// gives pi.
float degrees(float a) { return a * float(std::numbers::pi) / 180.0f; }

}  // namespace

// The result points into the caller's buffer and is valid only as long as that is. Text made of
// blanks alone gives an empty view.
std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Translate(10,0) as `p` and scale(2) as `q` give {2, 0, 0, 2, 10, 0}, which sends (1,1) to
// (12,2): scaled first, then moved. The order matters, as swapping the two would double the offset
// as well.
Matrix multiply(const Matrix& p, const Matrix& q) {
    return {p[0] * q[0] + p[2] * q[1],        p[1] * q[0] + p[3] * q[1],
            p[0] * q[2] + p[2] * q[3],        p[1] * q[2] + p[3] * q[3],
            p[0] * q[4] + p[2] * q[5] + p[4], p[1] * q[4] + p[3] * q[5] + p[5]};
}

// The mean length of the transformed unit vectors, for places where one factor has to stand for
// both axes. Scale(2,4) gives 3, and a pure rotation gives 1.
float averageScale(const Matrix& m) {
    return (std::sqrt(m[0] * m[0] + m[1] * m[1]) + std::sqrt(m[2] * m[2] + m[3] * m[3])) * 0.5f;
}

// Each pass takes one "name(args)" entry and multiplies it onto the right of `result`, so the
// entry written last acts on a point first. Any entry that cannot be used returns what has been
// composed up to there: "translate(5) foo(1) scale(2)" yields the translation alone.
Matrix parseTransform(std::string_view text) {
    Matrix result = kIdentity;
    size_t pos = 0;
    for (;;) {
        // Commas and blanks between entries have to go before the name is cut out, because trim
        // does not remove commas and ", scale" would match no name.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == ',' || text[pos] == '\t' || text[pos] == '\n' ||
                                     text[pos] == '\r'))
            ++pos;
        const size_t open = text.find('(', pos);
        if (open == std::string_view::npos) return result;
        const size_t close = text.find(')', open);
        if (close == std::string_view::npos) return result;
        const std::string_view name = trim(text.substr(pos, open - pos));
        const std::string_view args = text.substr(open + 1, close - open - 1);
        float v[6] = {};
        int n = 0;
        // The count is tested before readNumber is called, so `v` is never written past its sixth
        // element. Numbers after the sixth are not read.
        size_t at = 0;
        while (n < 6 && readNumber(args, at, v[n])) ++n;
        Matrix t = kIdentity;
        if (name == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && n >= 1) {
            // A missing second number means no vertical shift, whereas for scale below it repeats
            // the first: scale(3) is scale(3,3).
            t = {1, 0, 0, 1, v[0], n >= 2 ? v[1] : 0.0f};
        } else if (name == "scale" && n >= 1) {
            t = {v[0], 0, 0, n >= 2 ? v[1] : v[0], 0, 0};
        } else if (name == "rotate" && n >= 1) {
            const float c = std::cos(degrees(v[0])), s = std::sin(degrees(v[0]));
            t = {c, s, -s, c, 0, 0};
            // Rotation about a centre moves the centre to the origin, rotates, and moves back; the
            // rightmost factor acts first. With only two numbers the second is ignored and the
            // rotation is about the origin.
            if (n >= 3) t = multiply(multiply(Matrix{1, 0, 0, 1, v[1], v[2]}, t), Matrix{1, 0, 0, 1, -v[1], -v[2]});
        } else if (name == "skewX" && n >= 1) {
            t = {1, 0, std::tan(degrees(v[0])), 1, 0, 0};
        } else if (name == "skewY" && n >= 1) {
            t = {1, std::tan(degrees(v[0])), 0, 1, 0, 0};
        } else {
            return result;
        }
        // One infinite or NaN element would spread through the following products, so such an
        // entry ends the list like a malformed one.
        for (float& x : t)
            if (!std::isfinite(x)) return result;
        result = multiply(result, t);
        pos = close + 1;
    }
}

// Tries the '#' form, then "rgb(", then the keyword table. A text that starts like one of the
// first two is never looked up as a keyword.
std::optional<SvgColour> parseColour(std::string_view text) {
    text = trim(text);
    if (text.starts_with('#')) {
        const std::string_view hex = text.substr(1);
        // Only as many elements are set as there are digits, so `d` may be read only after the
        // length checks below. Digits past the sixth are not examined, since that length is
        // rejected anyway.
        int d[6];
        for (size_t i = 0; i < hex.size() && i < 6; ++i)
            if ((d[i] = hexDigit(hex[i])) < 0) return std::nullopt;
        // Multiplying by 17 doubles the digit: 'a' is 10 and gives 170, which is 0xaa, and 'f'
        // gives 255.
        if (hex.size() == 3)
            return SvgColour{uint8_t(d[0] * 17), uint8_t(d[1] * 17), uint8_t(d[2] * 17), 255};
        if (hex.size() == 6)
            return SvgColour{uint8_t(d[0] * 16 + d[1]), uint8_t(d[2] * 16 + d[3]), uint8_t(d[4] * 16 + d[5]), 255};
        return std::nullopt;
    }
    if (text.starts_with("rgb(")) {
        const size_t close = text.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view args = text.substr(4, close - 4);
        size_t pos = 0;
        uint8_t channels[3];
        for (uint8_t& channel : channels) {
            float v = 0;
            if (!readNumber(args, pos, v)) return std::nullopt;
            // Each channel decides for itself whether it is a percentage. 50% becomes 127.5 and
            // rounds to 128. The sign must be stepped over, or the next readNumber would start on
            // it.
            if (pos < args.size() && args[pos] == '%') {
                v = v * 255.0f / 100.0f;
                ++pos;
            }
            // Clamping comes before the narrowing, otherwise 300 would wrap round to 44 instead of
            // ending at 255.
            channel = uint8_t(std::clamp(std::lround(v), 0L, 255L));
        }
        return SvgColour{channels[0], channels[1], channels[2], 255};
    }
    // The table holds lower-case names, so ASCII capitals are folded in a copy; the view itself
    // cannot be changed.
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    const auto* end = std::end(kNamedColours);
    const auto* it = std::lower_bound(std::begin(kNamedColours), end, lower,
                                      [](const NamedColour& n, const std::string& key) { return n.name < key; });
    // lower_bound gives the first name not less than the key, which need not be equal: "bluish"
    // lands on "brown". For a key after the last name it gives `end`, which must be tested before
    // `it` is dereferenced.
    if (it == end || it->name != lower) return std::nullopt;
    // The casts keep the low byte of each shift: 0xff7f50 gives 255, 127, 80.
    return SvgColour{uint8_t(it->rgb >> 16), uint8_t(it->rgb >> 8), uint8_t(it->rgb), 255};
}

std::optional<float> parseLength(std::string_view text, float percentBase, float fontSize) {
    text = trim(text);
    size_t pos = 0;
    float v = 0;
    if (!readNumber(text, pos, v)) return std::nullopt;
    // Everything after the number must be the unit, so "12 px" is accepted and "12px 3" is not.
    const std::string_view unit = trim(text.substr(pos));
    // Pixels per unit with 96 pixels to the inch: 12pt is 12 * 96 / 72 = 16 pixels. The units
    // relative to a base or font size follow below, as their factor comes from the caller.
    static constexpr std::pair<std::string_view, float> kUnits[] = {
        {"", 1.0f},           {"px", 1.0f},          {"pt", 96.0f / 72.0f}, {"pc", 16.0f},
        {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f}, {"in", 96.0f},
    };
    for (const auto& [name, factor] : kUnits)
        if (unit == name) return v * factor;
    if (unit == "%") return v * percentBase / 100.0f;
    if (unit == "em") return v * fontSize;
    // One ex is taken as half an em, without asking a font for its real x-height.
    if (unit == "ex") return v * fontSize * 0.5f;
    return std::nullopt;
}

}  // namespace Svg
