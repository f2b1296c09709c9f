#pragma once
// Golden images of drawing contexts: the buffer is compared, as straight 8-bit RGBA, with a reference PNG in
// tests/golden/<area>/<name>@<scale>x.png. References are written only when UPDATE_GOLDEN=1 is set; on a mismatch
// the actual picture and a difference picture are written to the build tree and named in the failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class QV_Context;

namespace GoldenImage {

// Straight (un-premultiplied) RGBA bytes of the context's buffer, rows top first.
std::vector<uint8_t> straightPixels(QV_Context& context);
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

// Compares the context's pixels with the reference of area/name at the scale, each channel within tolerance
// (of 255).
::testing::AssertionResult matchesReference(QV_Context& context, const std::string& area, const std::string& name,
                                            int scale, int tolerance = 2);
// The same for a picture in straight RGBA bytes (a window's surface).
::testing::AssertionResult matchesReference(const std::vector<uint8_t>& rgba, int width, int height,
                                            const std::string& area, const std::string& name, int scale,
                                            int tolerance = 2);

}  // namespace GoldenImage
