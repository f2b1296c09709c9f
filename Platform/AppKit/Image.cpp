/*
 * Makes an image only from a present bitmap and a finite size with no negative side; a zero side
 * is accepted.
 */
#include "Platform/AppKit/Image.h"

#include <cmath>

namespace Platform::AppKit {

std::unique_ptr<Image> Image::withBitmap(CoreGraphics::ImageRef bitmap, CoreGraphics::Size size) {
    bool usable = std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0;
    if (!bitmap || !usable) return nullptr;
    return std::unique_ptr<Image>(new Image(std::move(bitmap), size));
}

}  // namespace Platform::AppKit
