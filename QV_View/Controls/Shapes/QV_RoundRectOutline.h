#pragma once
// The outline of a rectangle with rounded corners, shared by the rectangle shapes and the pane control.
#include "VoxarumFrame/Geometry/QV_Rect.h"

// The most points the outline can have (63 per corner).
inline constexpr int kRoundRectOutlineMaxPoints = 252;

// Writes the outline of rect with corner radius r into points (room for kRoundRectOutlineMaxPoints): below 2 the
// four corners (x, y), (x, y + h), (x + w, y + h), (x + w, y); otherwise k = trunc(r) points per corner (at most
// 63, at least 2, and 2 instead of anything below 3), corners top left, top right, bottom right, bottom left, each
// turning clockwise. r is not limited to the rectangle. Returns the count (4 or 4k).
int buildRoundRectOutline(vecT<float>* points, const QV_Rect& rect, float radius);
