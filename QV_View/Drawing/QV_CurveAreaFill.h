#pragma once
// The area between a curve and its chord (a plotted series filled down to the line joining its ends), filled column
// by column instead of by the rasteriser's rows: in each pixel column the area lies between two lines, so a pixel's
// coverage is the difference of the shares of its square on the far side of each, and the rows between the two
// are one run. Coverage is the polygon fill's (non-zero winding, summed coverage) up to float rounding.

#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

struct QV_RasteriserState;

namespace QV_CurveAreaFill {

// Fills the polygon of the points (device pixels, x never decreasing from the first point to the last, closed by the
// chord from the last back to the first) into the state's pixels within its clip box, in its plain colour.
// Allocates nothing once the state's column buffers have grown to the clip box's height. Draws nothing and returns
// false for other polygons (x turning back, separators, points not finite or far beyond any screen), which the
// rasteriser fills instead.
bool fill(QV_RasteriserState& state, const std::vector<vecT<float>>& points);

}  // namespace QV_CurveAreaFill
