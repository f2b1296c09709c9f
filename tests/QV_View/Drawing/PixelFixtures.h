#pragma once
// Small pixel buffers for the compositing and filter tests.
#include <array>
#include <cstring>

#include "tests/QV_View/Drawing/SoftwareContext.h"

using Rgba = std::array<uint8_t, 4>;

// A context of w x h pixels at scale 1, every pixel set to the bytes.
inline void fillContext(SoftwareContext& c, int w, int h, Rgba px = {0, 0, 0, 0}) {
    c.setScale(1.0f, float(w), float(h));
    c.setSize(w, h);
    for (int i = 0; i < w * h; ++i) std::memcpy(c.getPixels() + 4 * i, px.data(), 4);
}

inline Rgba pixelAt(QV_Context& c, int x, int y) {
    Rgba px;
    std::memcpy(px.data(), c.getPixels() + (size_t(y) * size_t(c.getRowLength()) + size_t(x)) * 4, 4);
    return px;
}

inline void putPixel(QV_Context& c, int x, int y, Rgba px) {
    std::memcpy(c.getPixels() + (size_t(y) * size_t(c.getRowLength()) + size_t(x)) * 4, px.data(), 4);
}

inline bool sameBytes(QV_Context& a, QV_Context& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getPixels(), b.getPixels(), size_t(a.getWidth()) * size_t(a.getHeight()) * 4) == 0;
}
