#pragma once
// Smooth Bezier handles: the curve passes through its points without corners.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Points the point's handles along the chord between its neighbours with length amount (in segment-box units);
// peaks, valleys and flat points get flat handles. On a closed curve whose ends share a level, the ends are one
// point and look across the seam.
void smoothPoint(Array& curve, int index, float amount);

// Smooths every selected point. A point between a selected and an unselected neighbour keeps the handle that faces
// the unselected side and turns only the other one, collinear with it.
void smoothSelectedPoints(Array& curve, float amount);

}  // namespace UnoSpline
