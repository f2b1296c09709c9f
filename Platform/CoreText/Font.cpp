/*
 * Loads scalable font files through FreeType and hands them out as shared Font objects, which
 * render and cache glyph bitmaps or lend their face to cairo. A lookup by name goes through
 * fontconfig to a file path and from there to the file loader. Two kinds of lock are at work: one
 * for the whole process guards opening and closing faces, and one in each Font guards its face's
 * size, glyph slot and caches. Once cairo has been lent the face, closing it passes from the Font
 * to cairo.
 */
#include "Platform/CoreText/Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <map>

#include "Platform/Darwin/RegularFile.h"

namespace Platform::CoreText {

namespace {

// FreeType's library object is not thread-safe for opening and closing faces: those go through this lock.
struct FreeTypeLibrary {
    std::mutex lock;
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
};

FreeTypeLibrary& freeType() {
    // Never destroyed: faces that cairo still caches may be closed during the process's exit.
    static auto* instance = new FreeTypeLibrary;
    return *instance;
}

// Takes the library lock itself, so it must not be called with that lock held: the mutex is not
// recursive.
void closeFace(FT_Face face) {
    std::lock_guard<std::mutex> guard(freeType().lock);
    FT_Done_Face(face);
}

const cairo_user_data_key_t kFaceOwnerKey{};

}  // namespace

std::shared_ptr<Font> Font::createFromFile(const std::string& path, std::string* error) {
    FreeTypeLibrary& ft = freeType();
    std::lock_guard<std::mutex> guard(ft.lock);
    if (!ft.library) {
        if (error) *error = "FreeType is not available";
        return nullptr;
    }
    // A named pipe among the fonts would hold FreeType's plain open for good: it reads the file checked here.
    const Darwin::RegularFile file(path);
    if (!file.isOpen()) {
        if (error) *error = file.isNotRegular() ? file.errorText() : "cannot open file";
        return nullptr;
    }
    FT_Face face = nullptr;
    // The name may lie under /proc/self/fd and then works only while file is open, so file has to
    // outlive this call.
    const FT_Error result = FT_New_Face(ft.library, file.openedPath().c_str(), 0, &face);
    if (result != 0 || !face) {
        if (error) *error = result == FT_Err_Cannot_Open_Resource ? "cannot open file" : "not a font FreeType reads";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // Closed directly, because this function already holds the lock that closeFace would take.
        FT_Done_Face(face);
        if (error) *error = "not a scalable font";
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(face, path));
}

Font::~Font() {
    if (cairoFace_) {
        // cairo closes the face when it lets go of its last reference (see cairoFace).
        cairo_font_face_destroy(cairoFace_);
        return;
    }
    closeFace(face_);
}

std::string Font::familyName() const { return face_->family_name ? face_->family_name : ""; }

double Font::ascent(double pixelSize) const {
    return double(face_->ascender) * pixelSize / double(face_->units_per_EM);
}

double Font::descent(double pixelSize) const {
    // FreeType counts the descender negative below the baseline, hence the sign: -400 units of
    // 2048 per em at 16 pixels give 3.125.
    return -double(face_->descender) * pixelSize / double(face_->units_per_EM);
}

const GlyphBitmap& Font::renderGlyph(uint32_t glyph, int pixelSize, bool antialias) {
    std::lock_guard<std::mutex> guard(faceLock_);
    // Glyph, size and mode share one key: glyph 5 at 12 pixels with antialiasing gives 5 << 32
    // plus 25 (12 * 2 + 1).
    const uint64_t key = (uint64_t(glyph) << 32) | (uint64_t(uint32_t(pixelSize)) << 1) | (antialias ? 1u : 0u);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    // The entry is made before rendering, so a glyph that fails stays cached as an empty bitmap
    // and is not tried again. References into an unordered_map survive later insertions, which
    // lets callers keep the result.
    GlyphBitmap& out = glyphs_[key];
    // The pixel size is state of the shared face, and line layout sets it too, so it is set again
    // before a glyph is loaded.
    if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize)) != 0) return out;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    if (FT_Render_Glyph(face_->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return out;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    out.left = face_->glyph->bitmap_left;
    out.top = face_->glyph->bitmap_top;
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    out.coverage.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int row = 0; row < out.rows; ++row) {
        const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* target = out.coverage.data() + size_t(row) * size_t(out.width);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 tests byte 1 with
            // the mask 0x20.
            for (int x = 0; x < out.width; ++x) target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memcpy(target, source, size_t(out.width));
        }
    }
    return out;
}

_cairo_font_face* Font::cairoFace() {
    std::lock_guard<std::mutex> guard(faceLock_);
    if (cairoFace_) return cairoFace_;
    cairo_font_face_t* created = cairo_ft_font_face_create_for_ft_face(face_, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(created) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(created);
        return nullptr;
    }
    // From now on the face closes when cairo destroys its face object, which may outlive this font in cairo's
    // font cache.
    if (cairo_font_face_set_user_data(created, &kFaceOwnerKey, face_,
                                      [](void* face) { closeFace(static_cast<FT_Face>(face)); }) !=
        CAIRO_STATUS_SUCCESS) {
        // Without the callback the face still belongs to this Font: cairoFace_ stays null, so the
        // destructor closes it.
        cairo_font_face_destroy(created);
        return nullptr;
    }
    cairoFace_ = created;
    return cairoFace_;
}

std::optional<std::string> matchFontFile(const char* family) {
    static std::mutex configLock;
    std::lock_guard<std::mutex> guard(configLock);
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return std::nullopt;
    // fontconfig expects both substitutions, configuration first and defaults second, before a
    // pattern is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<std::string> path;
    FcChar8* file = nullptr;
    // The string belongs to match, so it is copied into path before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    return path;
}

FontRef createFontByName(const char* name) {
    if (!name) return nullptr;
    static std::mutex namedLock;
    static auto* named = new std::map<std::string, FontRef>;
    // Held through the whole load, so two threads asking for the same new name cannot make two
    // fonts.
    std::lock_guard<std::mutex> guard(namedLock);
    auto found = named->find(name);
    if (found != named->end()) return found->second;
    std::vector<std::string> families;
    if (std::strcmp(name, "LucidaGrande") == 0) families = {"Lucida Grande", "sans-serif"};
    else families = {name};
    FontRef font;
    for (const std::string& family : families) {
        if (std::optional<std::string> file = matchFontFile(family.c_str())) font = Font::createFromFile(*file);
        if (font) break;
    }
    // Only successes are kept; a name that found nothing is looked up again on the next call.
    if (font) (*named)[name] = font;
    return font;
}

}  // namespace Platform::CoreText
