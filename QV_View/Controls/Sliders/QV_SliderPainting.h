#pragma once
// The drawing the slider family shares: the coloured backdrop, a value bar that starts at the zero line of its
// range, and a handle that keeps its graphic's aspect ratio across a cell.
#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Colour;
class QV_Context;
class QV_Graphic;

namespace QV_SliderPainting {

// "Background" fills the bounds and "Border" strokes them half a pixel inside, each when set.
void paintBackdrop(QV_Context* context, const QV_Rect& bounds, QV_Colour* background, QV_Colour* border);
// A bar of |v / span| of r from the zero line of the range lo .. lo + span: up (vertical, v > 0) or right
// (horizontal, v >= 0), else the other way. Nothing for a range of no width.
void fillBarFromZero(QV_Context* context, const QV_Rect& r, float lo, float span, float v, bool vertical);
// The handle across the cell at position p (0..1, up or right), as long as the graphic's aspect ratio gives.
QV_Rect handleRect(const QV_Graphic& handle, const QV_Rect& cell, float p, bool vertical);
// Whether the graphic has a size a handle can be made from.
bool hasSize(const QV_Graphic* graphic);

}  // namespace QV_SliderPainting
