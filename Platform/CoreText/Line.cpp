/*
 * Turns a UTF-8 string into positioned glyphs in a single pass. Each code point is decoded, mapped
 * to a glyph, shifted by the kerning against its predecessor and recorded before its advance moves
 * the pen. The font's face lock is held throughout, because the pixel size set here belongs to the
 * shared face.
 */
#include "Platform/CoreText/Line.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstring>

namespace Platform::CoreText {

namespace {

// The next code point of a UTF-8 text; malformed bytes give U+FFFD and advance one byte.
uint32_t nextCodePoint(const unsigned char*& at, const unsigned char* end) {
    // Read without a check, so the caller must ensure at < end. E2 82 AC decodes as 2, then 130,
    // then 8364 (U+20AC).
    const unsigned char lead = *at++;
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07;
    else return 0xFFFD;
    if (end - at < extra) return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if ((at[i] & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (at[i] & 0x3F);
    }
    at += extra;
    return code;
}

}  // namespace

std::unique_ptr<Line> Line::create(const char* utf8, const TextFont& font, const CoreGraphics::Color& color) {
    if (!utf8 || !*utf8 || !font.font || font.pixelSize < 1) return nullptr;
    auto line = std::unique_ptr<Line>(new Line);
    line->font_ = font;
    line->color_ = color;
    line->ascent_ = font.font->ascent(font.pixelSize);
    line->descent_ = font.font->descent(font.pixelSize);

    std::lock_guard<std::mutex> guard(font.font->faceLock());
    FT_Face face = font.font->face();
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.pixelSize)) != 0) return nullptr;
    const bool kerning = FT_HAS_KERNING(face);
    const auto* at = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = at + std::strlen(utf8);
    // A code point takes at least one byte, so the byte count is an upper bound for the glyphs.
    line->glyphs_.reserve(size_t(end - at));
    int64_t pen = 0;  // 16.16 pixels: exact sums of FreeType's advances
    uint32_t previous = 0;
    while (at < end) {
        const uint32_t glyph = FT_Get_Char_Index(face, nextCodePoint(at, end));
        if (kerning && previous && glyph) {
            FT_Vector delta{};
            // Kerning comes in 26.6 units and the pen counts in 16.16, hence the shift by 10: 64
            // becomes 65536, one pixel.
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &delta) == 0) pen += int64_t(delta.x) << 10;
        }
        line->glyphs_.push_back({glyph, double(pen) / 65536.0});
        FT_Fixed advance = 0;
        // A glyph whose advance cannot be read stays in the line but does not move the pen.
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_HINTING, &advance) == 0) pen += advance;
        previous = glyph;
    }
    line->width_ = double(pen) / 65536.0;
    return line;
}

}  // namespace Platform::CoreText
