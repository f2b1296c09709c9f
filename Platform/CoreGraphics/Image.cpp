/*
 * Holds a bitmap that starts fully transparent and hands out copies of it as images.
 */
#include "Platform/CoreGraphics/Image.h"

namespace Platform::CoreGraphics {

BitmapContext::BitmapContext(int width, int height)
    : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0) {
    // The product is taken in size_t, since it could overflow int.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

ImageRef BitmapContext::createImage() const {
    if (width_ == 0) return nullptr;
    return std::make_shared<const Image>(Image{width_, height_, pixels_});
}

}  // namespace Platform::CoreGraphics
