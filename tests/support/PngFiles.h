#pragma once
// PNG files for decoder tests: pictures from straight RGBA bytes, and a header that claims a size without pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace PngFiles {

bool writeRgba(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
// A PNG signature, an IHDR of that size (RGBA, 8 bits), an empty IDAT and IEND: enough for a reader to learn the
// size and nothing more.
bool writeHeaderOnly(const std::string& path, uint32_t width, uint32_t height);

}  // namespace PngFiles
