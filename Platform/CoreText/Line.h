#pragma once
// One line of text laid out with a text font: glyph ids with their pen positions (pixels from the line's start),
// the typographic width (unhinted advances plus kerning), ascent and descent, and the colour it is drawn in.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/CoreGraphics/DrawingTypes.h"
#include "Platform/CoreText/Font.h"

namespace Platform::CoreText {

class Line {
public:
    struct Glyph {
        uint32_t index = 0;
        double x = 0;
    };

    // Null for a null or empty text, a font without a face or a pixel size below 1. Bytes that are no UTF-8
    // become the replacement character.
    static std::unique_ptr<Line> create(const char* utf8, const TextFont& font, const CoreGraphics::Color& color);

    double width() const { return width_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    const TextFont& font() const { return font_; }
    const CoreGraphics::Color& color() const { return color_; }

private:
    std::vector<Glyph> glyphs_;
    double width_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    TextFont font_;
    CoreGraphics::Color color_;
};

}  // namespace Platform::CoreText
