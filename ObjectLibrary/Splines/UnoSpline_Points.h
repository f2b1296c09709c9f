#pragma once
// Adding, removing and finding points of a curve.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Adds a copy of the point and returns its new index, or -1 (nothing changed) when the curve holds 256 points.
// With index -1, or when the point at index is the last point, the point is placed by x behind any points of
// equal x; otherwise it goes right behind index and the caller guarantees the x order.
int addPoint(Array& curve, const Point& point, int index);

// Removes the point at index (0 <= index < count) and moves the later points down; other indexes are ignored.
void removePoint(Array& curve, int index);

// The interior point nearest to the left of (previous) or right of (next) the given point along x.
int previousPointByX(const Array& curve, int index);
int nextPointByX(const Array& curve, int index);

}  // namespace UnoSpline
