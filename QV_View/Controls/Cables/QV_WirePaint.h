#pragma once
// The cable painters: shaded strands, a plain stroke, or a filled outline (unshaded in three layers, or lit per
// pixel for the "natural" weight). They read the process-wide style of QV_WireStyle unless given one.
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
class QV_Context;

namespace QV_WirePaint {

// Paints the visible part of the cable (the whole of it when at most five points are visible) in the current
// weight and transparency.
void paintWireInStyle(const QV_Rect& clip, QV_Context* context, const vecT<float>* points, int count,
                      QV_Colour* colour);
// The filled-outline painter. With the shader the context must be clear: every pixel the outline covers is lit
// where it lies in editor coordinates, the context's pixel (0, 0) showing `origin`.
void paintWireUsingFillPath(QV_Context* context, const vecT<float>* points, int count, const float rgba[4],
                            bool useShader, float width, const QV_WireStyle::Style& style,
                            vecT<float> origin = {0.0f, 0.0f});

}  // namespace QV_WirePaint
