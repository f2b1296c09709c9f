#pragma once
// A framework graphic as the platform helpers see it: a size, a name for log lines, and painting into a
// drawing context. The graphics subsystem derives its bitmaps, shapes and SVG graphics from it.
#include "QV_View/QV_Rect.h"

class QV_CG_Context;

class QV_Graphic {
public:
    virtual ~QV_Graphic() = default;
    // In pixels at scale 1.
    virtual float getWidth() const = 0;
    virtual float getHeight() const = 0;
    // Overrides paint the whole graphic scaled into the rectangle at the given opacity (0 to 1).
    virtual void paintInRect(QV_CG_Context* context, const QV_Rect& rect, float opacity) = 0;
    // A zero-terminated text that lives as long as the graphic.
    virtual const char* getName() const = 0;
};
