/*
 * Measures and draws text on the platform layer, with faces loaded from font files. setFont loads
 * a face and stores it in the font object, where createCTFont picks it up at the current pixel
 * size. measureText and drawText both go through createCTFont, textColour and createCTLine, so
 * both work from the same layout while font, scale and colour stay the same. The laid-out lines
 * come from a cache that the context makes on first use.
 */
#include <cmath>

#include "Platform/CoreText/Line.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_TextLineCache.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace CG = Platform::CoreGraphics;
namespace CT = Platform::CoreText;

namespace {

// Counterpart of the new in setFont: the font owns a heap-allocated reference to the face, and
// this deletes it.
void releaseFontFace(QV_Font* font) { delete static_cast<CT::FontRef*>(font->getPlatformFont()); }

// Valid UTF-8, as a path must be to name a font file.
bool isUtf8Path(const std::string& path) {
    size_t i = 0;
    while (i < path.size()) {
        const auto lead = static_cast<unsigned char>(path[i]);
        // The lead byte tells how many continuation bytes follow; 9 marks a byte that cannot start
        // a sequence, such as 0x80.
        const size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                             : (lead & 0xF8) == 0xF0 ? 3 : 9;
        // If 0xC3 is the last byte, extra is 1 and i + 1 equals the size, so a cut-off sequence is
        // refused before the loop below reads past the end.
        if (extra == 9 || i + extra >= path.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(path[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

void QV_CG_Context::setFont(QV_Font* font) {
    QV_Context::setFont(font);
    // A font that already has a face keeps it, so selecting it again does not read the file.
    if (!font || font->getPlatformFont()) return;
    const std::string& path = font->getPath();
    if (!isUtf8Path(path)) {
        QV_FormattedLog::print("ERROR: Can't create CFString for path: {}", path);
        return;
    }
    std::string reason;
    CT::FontRef face = CT::Font::createFromFile(path, &reason);
    if (!face) {
        // An unreadable file has no data to make a font of; a file FreeType cannot parse just stays without one.
        if (reason == "cannot open file") QV_STD::printMessage("ERROR: FontProvider == NULL");
        if (reason.starts_with("not a regular file"))
            QV_FormattedLog::print("ERROR: '{}' is {}: not read", path, reason);
        return;
    }
    font->setPlatformFont(new CT::FontRef(std::move(face)), &releaseFontFace);
}

void QV_CG_Context::setFontSize(float size) {
    QV_Context::setFontSize(size);
    if (!cgContext_) QV_STD::printMessage("NULL - setFontSize");
}

CT::TextFont QV_CG_Context::createCTFont() {
    const int pixelSize = int(getPixelFontSize());
    if (font_) {
        if (auto* face = static_cast<CT::FontRef*>(font_->getPlatformFont())) return {*face, pixelSize};
        QV_STD::printMessage("failed to create CT front '%s'", font_->getName());
    }
    CT::FontRef fallback = CT::createFontByName("LucidaGrande");
    if (!fallback) QV_STD::printMessage("failed to create CT front LucidaGrande");
    // The face may still be null here; createCTLine tests for that and gives no line.
    return {std::move(fallback), pixelSize};
}

CG::Color QV_CG_Context::textColour() const {
    const QV_Colour& colour = currentColour_ ? *currentColour_ : temporaryColour_;
    return {colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha()};
}

const CT::Line* QV_CG_Context::createCTLine(const char* text, const CT::TextFont& font, const CG::Color* colour) {
    if (!text || !*text) return nullptr;
    if (!font.font) {
        QV_STD::printMessage("createCTLine:could not create CFString because of font missing");
        return nullptr;
    }
    if (!colour) {
        QV_STD::printMessage("createCTLine:could not create CFString because of colour missing");
        return nullptr;
    }
    if (!textLines_) textLines_ = std::make_unique<QV_TextLineCache>();
    return textLines_->find(text, font, *colour);
}

float QV_CG_Context::measureText(const char* text) {
    if (!text || !*text) return 0.0f;
    const CT::TextFont font = createCTFont();
    const CG::Color colour = textColour();
    // createCTLine returns null without a colour, so measuring passes the current one too.
    const CT::Line* line = createCTLine(text, font, &colour);
    return line ? float(line->width()) : 0.0f;
}

void QV_CG_Context::drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) {
    if (!cgContext_ || !rect || !text || !*text) return;
    // Confines the antialiasing and blend mode set below to this text; the restore at the end must
    // run even when no line was made.
    cgContext_->saveGState();
    cgContext_->setShouldAntialias(textAntialiasing_);
    applyBlendMode(getBlendMode());
    const CT::TextFont font = createCTFont();
    const CG::Color colour = textColour();
    const CT::Line* line = createCTLine(text, font, &colour);
    if (line) {
        CG::Rect d;
        toDeviceRect(*rect, &d);
        const double p = double(getPixelFontSize());
        const double w = line->width();
        // This is the baseline. For a rectangle at y 100, 30 high, and a font of 12 pixels it is
        // 118 by default and 109 for vAlign 1; vAlign 2 leaves just the descent above 100.
        double y = d.origin.y + d.size.height - p;
        if (vAlign == 1) y = d.origin.y + (d.size.height - p) / 2;
        else if (vAlign == 2) y = d.origin.y + line->descent();
        double x = d.origin.x;
        if (hAlign == 1) x = d.origin.x + std::round((d.size.width - w) / 2);
        else if (hAlign == 2) x = d.origin.x + d.size.width - std::floor(w);
        cgContext_->showLine(*line, {x, y});
    }
    cgContext_->restoreGState();
}
