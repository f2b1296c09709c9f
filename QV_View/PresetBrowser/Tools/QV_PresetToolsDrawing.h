#pragma once
// The face the preset tools' small buttons draw under their text.
class QV_Context;
class QV_ViewControl;
struct QV_Rect;

namespace PresetToolsDrawing {

// The control's first graphic over the rect, then the fill of one colour slot and the frame of another (inset by
// half a unit), each only where the control has it.
void drawFace(QV_Context* context, const QV_ViewControl& control, const QV_Rect& rect, int fillSlot, int borderSlot);

}  // namespace PresetToolsDrawing
