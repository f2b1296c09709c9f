/*
 * Paints graphic, fill and frame in that order, so the fill lies over the graphic and the frame
 * over both.
 */
#include "QV_View/PresetBrowser/Tools/QV_PresetToolsDrawing.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace PresetToolsDrawing {

void drawFace(QV_Context* context, const QV_ViewControl& control, const QV_Rect& rect, int fillSlot, int borderSlot) {
    if (QV_Graphic* background = control.getGraphic(0)) background->paint(context, &rect, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = control.getColour(fillSlot)) {
        context->setColour(fill);
        context->fillRect(rect);
    }
    if (QV_Colour* border = control.getColour(borderSlot)) {
        context->setColour(border);
        // The inset keeps the one-unit stroke inside the rect: x 10 with w 20 runs from 10.5 to
        // 29.5.
        context->strokeRect({rect.x + 0.5f, rect.y + 0.5f, rect.w - 1.0f, rect.h - 1.0f}, 1.0f);
    }
}

}  // namespace PresetToolsDrawing
