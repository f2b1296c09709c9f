#pragma once
// Thin open polylines drawn by the thin stroker straight into the pixels a drawing-layer context lends, instead of
// through the layer's own stroking, which builds and fills an outline of every one. Each pixel's shade depends on
// the line alone, never on where the clip cuts it, so a repaint of part of a window leaves what a whole paint does.
#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/CoreGraphics/Context.h"
#include "VoxarumFrame/Geometry/vecT.h"

struct QV_RasteriserState;
class QV_Colour;

class QV_LayerThinStroke {
public:
    QV_LayerThinStroke();
    ~QV_LayerThinStroke();

    // Strokes the open polyline (the layer's user space) at the width (user units) in the layer's stroke colour
    // when it suits the thin stroker and the layer lends its pixels; false: nothing was drawn and the caller
    // strokes it through the layer.
    bool stroke(Platform::CoreGraphics::Context& layer, const Platform::CoreGraphics::Point* points, size_t count,
                double width);

private:
    std::unique_ptr<QV_RasteriserState> state_;
    std::unique_ptr<QV_Colour> colour_;
    std::vector<vecT<float>> devicePoints_;
};
