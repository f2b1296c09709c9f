#pragma once
// A drawing context with nothing but the software renderer, and a text engine that measures one pixel per
// character and remembers what it was asked to draw.
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"

class SoftwareContext : public QV_Context {
public:
    bool hasTarget() override { return getPixels() != nullptr; }
    float measureText(const char* text) override { return float(std::string(text).size()) * getScale(); }
    void drawText(const char* text, const QV_Rect*, int, int) override { drawnLines.emplace_back(text); }
    void fillPath(const vecT<float>* points, int count) override {
        ++fillCalls;
        QV_Context::fillPath(points, count);
    }
    void fillPath(std::vector<vec2>& path) override {
        ++fillCalls;
        QV_Context::fillPath(path);
    }

    // The pixel at (x, y) as a little-endian word 0xAABBGGRR.
    uint32_t pixel(int x, int y) {
        const uint8_t* p = getPixels() + (size_t(y) * size_t(getRowLength()) + size_t(x)) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int countPixels(uint32_t value) {
        int n = 0;
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x) n += pixel(x, y) == value;
        return n;
    }
    int countNonZero() { return getWidth() * getHeight() - countPixels(0); }

    std::vector<std::string> drawnLines;
    int fillCalls = 0;
};
