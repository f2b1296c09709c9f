#pragma once
// The outline of a hexagonal rectangle: a rectangle whose left and right sides are cut at 60 degrees, the clip
// shape of graph views with a hexagon clip percentage.
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace QV_ShapeHexaRect {

// Appends the outline of the rectangle inset by 1, its chamfer `percent` of the inner width: 6 points when the
// slants meet inside the rectangle, 8 when they leave through its sides; 0 (nothing appended) when percent is not
// above 0. Returns the count appended.
int buildOutline(std::vector<vecT<float>>& points, const QV_Rect& rect, float percent);

}  // namespace QV_ShapeHexaRect
