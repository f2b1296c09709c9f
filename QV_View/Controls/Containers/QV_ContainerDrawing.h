#pragma once
// The ground both racks draw under their children: the context's state saved and clipped to the bounds (the
// overlay pass restores it after the children), the background graphic, the fill and the half-pixel border.
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

inline void QV_drawClippedRackGround(QV_Context& context, const QV_Rect& bounds, QV_Graphic* graphic, QV_Colour* fill,
                                     QV_Colour* border) {
    context.saveState();
    context.setClipRect(bounds);
    if (graphic) graphic->paintInRect(&context, &bounds, 1.0f);
    if (fill) {
        context.setColour(fill);
        context.fillRect(bounds);
    }
    if (border) {
        context.setColour(border);
        context.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 0.8f);
    }
}
