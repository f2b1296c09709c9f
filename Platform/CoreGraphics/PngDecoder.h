#pragma once
// PNG files into drawing-layer images. The bytes are untrusted: libpng checks them, and the dimensions are
// checked against a cap before any pixel memory is allocated.
#include <memory>
#include <string>

#include "Platform/CoreGraphics/Image.h"

namespace Platform::CoreGraphics {

inline constexpr int kMaxPngDimension = 16384;

// The file as premultiplied RGBA ((c·a + 127) / 255 per channel), alpha info premultiplied-last; null with the
// reason in error when the file cannot be read, is no PNG, is damaged or is larger than the cap in either
// dimension.
std::shared_ptr<Image> decodePngFile(const std::string& path, std::string* error = nullptr,
                                     int maxDimension = kMaxPngDimension);

}  // namespace Platform::CoreGraphics
