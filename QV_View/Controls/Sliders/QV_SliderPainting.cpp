/*
 * Works out the rectangles for a slider's backdrop, bar and handle and keeps no state between
 * calls; handleRect divides by the graphic's width or height, so callers ask hasSize first.
 */
#include "QV_View/Controls/Sliders/QV_SliderPainting.h"

#include <cmath>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace QV_SliderPainting {

void paintBackdrop(QV_Context* context, const QV_Rect& b, QV_Colour* background, QV_Colour* border) {
    if (background) {
        context->setColour(background);
        context->fillRect(b);
    }
    if (border) {
        context->setColour(border);
        // The half-pixel inset keeps a one-pixel line centred on its path inside the bounds: x =
        // 10 and w = 20 cover 10 to 30.
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
}

void fillBarFromZero(QV_Context* context, const QV_Rect& r, float lo, float span, float v, bool vertical) {
    if (span == 0.0f) return;
    if (vertical) {
        // Zero lies -lo / span of the height above the bottom: lo = -1, span = 2 and r.h = 100 put
        // z 50 above it, and v = 0.5 fills 25 upwards from there.
        const float z = r.y + r.h + lo * r.h / span;
        const float length = std::fabs(v / span) * r.h;
        context->fillRect({r.x, v > 0.0f ? z - length : z, r.w, length});
    } else {
        const float z = r.x - lo * r.w / span;
        const float length = std::fabs(v / span) * r.w;
        context->fillRect({v >= 0.0f ? z : z - length, r.y, length, r.h});
    }
}

QV_Rect handleRect(const QV_Graphic& handle, const QV_Rect& cell, float p, bool vertical) {
    if (vertical) {
        const float length = handle.getHeight() * cell.w / handle.getWidth();
        // The travel leaves out the handle's own length, so p = 0 and p = 1 both keep it inside
        // the cell.
        return {cell.x, cell.y + (1.0f - p) * (cell.h - length), cell.w, length};
    }
    const float length = handle.getWidth() * cell.h / handle.getHeight();
    return {cell.x + p * (cell.w - length), cell.y, length, cell.h};
}

bool hasSize(const QV_Graphic* graphic) { return graphic && graphic->getWidth() > 0.0f && graphic->getHeight() > 0.0f; }

}  // namespace QV_SliderPainting
