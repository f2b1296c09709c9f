#pragma once
// Bitmaps of the drawing layer: 8-bit RGBA with premultiplied alpha, rows from the top, no padding.
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform::CoreGraphics {

// How an image's fourth byte is read: premultiplied alpha, or ignored (the picture is opaque).
enum class AlphaInfo { PremultipliedLast, NoneSkipLast };

// An immutable image; shared by whoever holds a reference.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    AlphaInfo alphaInfo = AlphaInfo::PremultipliedLast;
};
using ImageRef = std::shared_ptr<const Image>;

// A bitmap that drawing code paints into.
class BitmapContext {
public:
    // Sizes below 1 make an empty context, from which no image can be made.
    BitmapContext(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }

    // A snapshot of the current pixels; null for an empty context.
    ImageRef createImage() const;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace Platform::CoreGraphics
