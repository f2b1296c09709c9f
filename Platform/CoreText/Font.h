#pragma once
// Fonts of the drawing layer: a FreeType face loaded from a font file, shared by reference, and a face at one
// pixel size. Layout and rasterisation of one face are serialised by the face's own lock, so a font may be used
// by the GUI thread and an offscreen worker at once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct _cairo_font_face;

namespace Platform::CoreText {

// One rendered glyph: coverage rows from the top, placed relative to the pen position (y up).
struct GlyphBitmap {
    int left = 0;
    int top = 0;  // distance of the first row above the baseline
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with the reason in error when the file cannot be read or FreeType does not take it.
    static std::shared_ptr<Font> createFromFile(const std::string& path, std::string* error = nullptr);

    const std::string& path() const { return path_; }
    std::string familyName() const;
    // Ascent and descent at a pixel size, from the face's design metrics (unhinted); both positive.
    double ascent(double pixelSize) const;
    double descent(double pixelSize) const;

    // Held while the face is laid out or drawn (layout, glyph rendering, cairo drawing).
    std::mutex& faceLock() const { return faceLock_; }
    FT_FaceRec_* face() const { return face_; }
    // The glyph at that pixel size; the reference stays valid while the font lives. Takes the face lock.
    const GlyphBitmap& renderGlyph(uint32_t glyph, int pixelSize, bool antialias);
    // cairo's view of the face, made on first use (cairo then owns closing the face).
    _cairo_font_face* cairoFace();

private:
    explicit Font(FT_FaceRec_* face, std::string path) : face_(face), path_(std::move(path)) {}

    FT_FaceRec_* face_;
    std::string path_;
    _cairo_font_face* cairoFace_ = nullptr;
    mutable std::mutex faceLock_;
    std::unordered_map<uint64_t, GlyphBitmap> glyphs_;
};
using FontRef = std::shared_ptr<Font>;

// The face of a font file that fontconfig matches for the family, or none.
std::optional<std::string> matchFontFile(const char* family);
// A font by name; "LucidaGrande" (the interface font) resolves through fontconfig to "Lucida Grande", then to
// "sans-serif". Fonts made by name are kept for the life of the process. Null when nothing matches.
FontRef createFontByName(const char* name);

// A font at a whole pixel size.
struct TextFont {
    FontRef font;
    int pixelSize = 0;
};

}  // namespace Platform::CoreText
