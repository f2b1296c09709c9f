#pragma once
// Graphics backed by the drawing layer's bitmaps, and the drawing context with a bitmap of its own.
#include "Platform/CoreGraphics/Image.h"
#include "QV_View/QV_ViewGraphic.h"

class QV_CG_Graphic : public QV_Graphic {
public:
    // Overrides load the image first when it is not loaded yet; null when it cannot be loaded. The graphic
    // keeps its own reference.
    virtual Platform::CoreGraphics::ImageRef getImage() = 0;
};

class QV_CG_Context {
public:
    // Draws into a bitmap of its own (8-bit RGBA, premultiplied), released with the context.
    QV_CG_Context(int width, int height) : bitmap_(width, height) {}
    QV_CG_Context(const QV_CG_Context&) = delete;
    QV_CG_Context& operator=(const QV_CG_Context&) = delete;

    Platform::CoreGraphics::BitmapContext& bitmap() { return bitmap_; }

private:
    Platform::CoreGraphics::BitmapContext bitmap_;
};
