/*
 * Decodes a PNG in two libpng steps, header first and pixels second, so that the size check stands
 * between them, then premultiplies the result in place. Failures leave through one lambda that
 * records the reason, frees libpng's state and returns null.
 */
#include "Platform/CoreGraphics/PngDecoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Platform/Darwin/RegularFile.h"

namespace Platform::CoreGraphics {

std::shared_ptr<Image> decodePngFile(const std::string& path, std::string* error, int maxDimension) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // A named pipe in a skin folder would hold a plain open for good: only a regular file is read.
    Darwin::RegularFile file(path);
    // Closes the file on every return; a null stream is never passed to fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(file.releaseAsStream(), &std::fclose);
    const auto fail = [&](const std::string& reason) -> std::shared_ptr<Image> {
        if (error) *error = reason;
        png_image_free(&png);
        return nullptr;
    };
    if (!stream) return fail(file.isNotRegular() ? file.errorText() : std::string("cannot open file"));
    if (!png_image_begin_read_from_stdio(&png, stream.get())) return fail(png.message);
    if (png.width < 1 || png.height < 1 || png.width > png_uint_32(maxDimension) ||
        png.height > png_uint_32(maxDimension))
        return fail("image too large");
    // Set before PNG_IMAGE_SIZE, which computes the byte count from it.
    png.format = PNG_FORMAT_RGBA;
    auto image = std::make_shared<Image>();
    try {
        image->pixels.resize(PNG_IMAGE_SIZE(png));
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) return fail(png.message);
    image->width = int(png.width);
    image->height = int(png.height);
    // libpng delivers straight alpha here: a channel of 200 at alpha 128 becomes (25600 + 127) /
    // 255 = 100.
    for (size_t i = 0; i < image->pixels.size(); i += 4) {
        uint8_t* p = &image->pixels[i];
        const uint32_t a = p[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
    }
    png_image_free(&png);
    return image;
}

}  // namespace Platform::CoreGraphics
