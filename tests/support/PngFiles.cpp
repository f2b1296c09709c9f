/*
 * Writes whole pictures through libpng, and builds a PNG without pixels chunk by chunk in a
 * string, so that its header can claim a size for which no memory is needed.
 */
#include "support/PngFiles.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

namespace PngFiles {

bool writeRgba(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed, so rgba must hold width * height *
    // 4 bytes.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

namespace {

void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, uint32_t(data.size()));
    // The checksum covers type and data together, while the length before them counts the data
    // alone.
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

bool writeHeaderOnly(const std::string& path, uint32_t width, uint32_t height) {
    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", "");
    putChunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return bool(out);
}

}  // namespace PngFiles
