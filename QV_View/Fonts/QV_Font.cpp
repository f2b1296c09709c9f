/*
 * Swaps a font's platform object, calling the old release function while the font still holds the
 * old object.
 */
#include "QV_View/Fonts/QV_Font.h"

QV_Font::QV_Font(const char* name, std::string path) : path_(std::move(path)) { setName(name); }

QV_Font::~QV_Font() { setPlatformFont(nullptr, nullptr); }

void QV_Font::setPlatformFont(void* font, ReleaseFunction release) {
    if (platformFont_ && releasePlatformFont_) releasePlatformFont_(this);
    platformFont_ = font;
    releasePlatformFont_ = release;
}
