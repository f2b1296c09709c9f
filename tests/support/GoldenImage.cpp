/*
 * Turns a context's pixels into straight RGBA and compares them, channel by channel, with the PNG
 * that area, name and scale select. The overload taking a context only converts and hands on to
 * the one taking bytes, so both reach their verdict the same way. With UPDATE_GOLDEN=1 the picture
 * becomes the reference and no comparison takes place. A mismatch puts the actual picture in the
 * output folder, joined by a difference picture when the sizes agree.
 */
#include "support/GoldenImage.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "QV_View/Drawing/QV_Context.h"
#include "support/PngFiles.h"

namespace GoldenImage {

// Without pixels the result still has its full size, all zero, so callers can index it as usual.
std::vector<uint8_t> straightPixels(QV_Context& context) {
    const int width = context.getWidth();
    const int height = context.getHeight();
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    const uint8_t* pixels = context.getPixels();
    if (!pixels) return out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The row length counts pixels, not bytes, and may exceed the width; the output rows
            // are packed without a gap.
            const uint8_t* p = pixels + (size_t(y) * size_t(context.getRowLength()) + size_t(x)) * 4;
            uint8_t* q = out.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            const int a = p[3];
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // Alpha 0 would divide by zero, and a colour above its alpha would wrap in a byte
            // without the cap.
            for (int k = 0; k < 3; ++k) q[k] = a == 0 ? 0 : uint8_t(std::min(255, (p[k] * 255 + a / 2) / a));
            q[3] = uint8_t(a);
        }
    }
    return out;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // This form of create_directories throws when it fails, so that case does not come back as
    // false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return PngFiles::writeRgba(path, rgba, width, height);
}

bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it; libpng then
    // converts whatever the file holds to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The size is handed out only on success; after a failed read the caller's width and height
    // are unchanged.
    width = int(image.width);
    height = int(image.height);
    return true;
}

::testing::AssertionResult matchesReference(QV_Context& context, const std::string& area, const std::string& name,
                                            int scale, int tolerance) {
    return matchesReference(straightPixels(context), context.getWidth(), context.getHeight(), area, name, scale,
                            tolerance);
}

::testing::AssertionResult matchesReference(const std::vector<uint8_t>& actual, int width, int height,
                                            const std::string& area, const std::string& name, int scale,
                                            int tolerance) {
    const std::string file = name + "@" + std::to_string(scale) + "x";
    const std::string reference = std::string(VOXARUM_GOLDEN_DIR) + "/" + area + "/" + file + ".png";
    const char* update = std::getenv("UPDATE_GOLDEN");
    // Only the exact value "1" updates; with anything else, "0" or "true" included, the comparison
    // runs.
    if (update && std::strcmp(update, "1") == 0) {
        if (!writePng(reference, actual, width, height))
            return ::testing::AssertionFailure() << "could not write " << reference;
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    std::vector<uint8_t> expected;
    int expectedWidth = 0;
    int expectedHeight = 0;
    if (!readPng(reference, expected, expectedWidth, expectedHeight))
        return ::testing::AssertionFailure() << "no readable reference " << reference
                                             << " (run with UPDATE_GOLDEN=1 to write it, then look at it)";
    int mismatches = 0;
    int worst = 0;
    std::vector<uint8_t> difference(actual.size(), 0);
    // One index serves both buffers below, so they must have the same size.
    if (expectedWidth == width && expectedHeight == height) {
        for (size_t i = 0; i < actual.size(); i += 4) {
            int pixelWorst = 0;
            // A pixel is judged by its worst channel and so counts once, however many of its
            // channels are off.
            for (size_t k = 0; k < 4; ++k) pixelWorst = std::max(pixelWorst, std::abs(actual[i + k] - expected[i + k]));
            worst = std::max(worst, pixelWorst);
            if (pixelWorst > tolerance) ++mismatches;
            // Red marks the pixels out of tolerance, grey the ones within it that still differ.
            const uint8_t shade = uint8_t(std::min(255, pixelWorst * 8));
            // With tolerance 2, a gap of 2 gives grey 16 and a gap of 3 gives red.
            difference[i] = pixelWorst > tolerance ? 255 : shade;
            difference[i + 1] = pixelWorst > tolerance ? 0 : shade;
            difference[i + 2] = pixelWorst > tolerance ? 0 : shade;
            difference[i + 3] = 255;
        }
        // This return sits inside the size check: pictures of different sizes also have zero
        // mismatches, but must fail.
        if (mismatches == 0) return ::testing::AssertionSuccess();
    }
    const std::string out = std::string(VOXARUM_GOLDEN_OUTPUT_DIR) + "/" + area + "/" + file;
    writePng(out + ".actual.png", actual, width, height);
    auto failure = ::testing::AssertionFailure();
    if (expectedWidth != width || expectedHeight != height) {
        failure << "size " << width << "x" << height << " differs from the reference's " << expectedWidth << "x"
                << expectedHeight;
    } else {
        writePng(out + ".difference.png", difference, width, height);
        failure << mismatches << " pixels differ by more than " << tolerance << " (worst " << worst << ")"
                << "; difference: " << out << ".difference.png";
    }
    return failure << "; reference: " << reference << "; actual: " << out << ".actual.png";
}

}  // namespace GoldenImage
