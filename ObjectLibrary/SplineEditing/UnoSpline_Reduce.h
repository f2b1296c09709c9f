#pragma once
// The editor's point reduction: selected points that the curve does not need are taken out, close selected
// points merged, and the handles of the two neighbouring segments re-fitted to keep the shape. Called on the main
// thread; the fits of a pass run on worker threads meanwhile, with the result of fitting one after the other.

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Merging (0.01), isolated passes (0.1 to 0.4), then passes of growing tolerance (0.01 to 0.49) until one removes a
// point: the number that last pass removed, 0 when none did.
int reducePoints(Array& curve);
// Merges selected points closer than distance to the point before them; returns the points removed.
int mergeNearbyPoints(Array& curve, float distance);
// Removes selected interior points whose neighbours' segment, re-fitted, follows the old shape within tolerance;
// isolatedOnly restricts it to points between two unselected ones. Returns the points removed.
int reducePass(Array& curve, bool isolatedOnly, float tolerance);
// Appends the start (when samples is empty), 509 points of the segment a to b, and b.
void sampleSegment(std::vector<vecT<float>>& samples, const Point& a, const Point& b);

}  // namespace UnoSpline
