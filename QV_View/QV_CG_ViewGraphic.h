#pragma once
// Graphics backed by the drawing layer's bitmaps, and the drawing context with a bitmap of its own.
#include <algorithm>
#include <cstring>

#include "Platform/CoreGraphics/Image.h"
#include "QV_View/QV_Context.h"
#include "QV_View/QV_ViewGraphic.h"

class QV_CG_Graphic : public QV_Graphic {
public:
    using QV_Graphic::QV_Graphic;
    // Overrides load the image first when it is not loaded yet; null when it cannot be loaded. The graphic
    // keeps its own reference.
    virtual Platform::CoreGraphics::ImageRef getImage() = 0;
};

class QV_CG_Context : public QV_Context {
public:
    // Draws into a buffer of its own (8-bit RGBA, premultiplied) at scale 1, released with the context.
    QV_CG_Context(int width, int height) {
        width = std::max(width, 0);
        height = std::max(height, 0);
        setSize(width, height);
        setScale(1.0f, float(width), float(height));
    }

    bool hasTarget() override { return getPixels() != nullptr; }

    // A snapshot of the current pixels; null for an empty context.
    Platform::CoreGraphics::ImageRef createImage() {
        Platform::CoreGraphics::BitmapContext bitmap(getWidth(), getHeight());
        if (!getPixels() || bitmap.width() < 1 || bitmap.height() < 1) return nullptr;
        std::memcpy(bitmap.pixels(), getPixels(), size_t(getWidth()) * size_t(getHeight()) * 4);
        return bitmap.createImage();
    }
};
