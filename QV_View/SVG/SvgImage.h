#pragma once
// The parsed form of an SVG document: shapes in document order, each with its paints and its outlines as cubic
// Bezier paths in pixels (96 dpi). Text, images, clip paths, masks and style sheets are not read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SvgColour {
    uint8_t r = 0, g = 0, b = 0, a = 255;  // straight, not premultiplied
    bool operator==(const SvgColour&) const = default;
};

struct SvgStop {
    SvgColour colour;
    float offset = 0.0f;  // 0..1
};

struct SvgPaint {
    enum Type : int { kNone = 0, kColour = 1, kLinearGradient = 2, kRadialGradient = 3 };
    int type = kNone;
    SvgColour colour;
    std::vector<SvgStop> stops;  // gradients only
};

struct SvgPath {
    // x, y pairs: the start point, then three points (two controls and the end) per cubic segment.
    std::vector<float> pts;
    bool closed = false;
    int pointCount() const { return int(pts.size() / 2); }
};

struct SvgShape {
    std::string id;  // at most 63 characters; inherited from the nearest group with an id
    SvgPaint fill;
    SvgPaint stroke;
    float opacity = 1.0f;
    float strokeWidth = 1.0f;
    int fillRule = 0;  // 1 = even-odd
    bool visible = true;
    std::vector<SvgPath> paths;
};

struct SvgImage {
    float width = 0.0f;
    float height = 0.0f;
    std::vector<SvgShape> shapes;
};

namespace Svg {

// Limits that keep untrusted text (clipboard, drops) from costing unbounded time or memory.
inline constexpr int kMaxDepth = 64;
inline constexpr size_t kMaxPoints = 1000000;
inline constexpr size_t kMaxShapes = 100000;
inline constexpr size_t kMaxIdLength = 63;
inline constexpr size_t kMaxGradients = 10000;

// Never reads past the text and never fails: malformed parts are skipped, and what cannot be read at all gives an
// image without shapes.
SvgImage parse(std::string_view text);
// An unreadable file gives an empty 0 x 0 image.
SvgImage parseFile(const std::string& path);

}  // namespace Svg
