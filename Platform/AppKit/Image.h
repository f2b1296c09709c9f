#pragma once
// The window system's image object: a bitmap of the drawing layer shown at a size in points.
#include <memory>

#include "Platform/CoreGraphics/Geometry.h"
#include "Platform/CoreGraphics/Image.h"

namespace Platform::AppKit {

class Image {
public:
    // Keeps a reference to the bitmap. Null without a bitmap or with a size that is negative or not finite.
    static std::unique_ptr<Image> withBitmap(CoreGraphics::ImageRef bitmap, CoreGraphics::Size size);

    const CoreGraphics::ImageRef& bitmap() const { return bitmap_; }
    CoreGraphics::Size size() const { return size_; }

private:
    Image(CoreGraphics::ImageRef bitmap, CoreGraphics::Size size) : bitmap_(std::move(bitmap)), size_(size) {}
    CoreGraphics::ImageRef bitmap_;
    CoreGraphics::Size size_;
};

}  // namespace Platform::AppKit
