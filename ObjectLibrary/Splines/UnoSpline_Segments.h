#pragma once
// Operations that cut a curve's segments without changing its shape: splitting, clearing, cropping and
// inserting the points of another curve.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Inserts a point at x on the segment that holds x strictly inside, keeping the curve's shape. False when a point
// already sits at x, no segment holds x, or the curve is full.
bool splitSegmentAt(Array& curve, float x);

// Leaves one point at x0, one at x1 and none between.
void clearRange(Array& curve, float x0, float x1);

// Cuts the curve to x0..x1 (splitting at both ends) and cleans it up.
void cropToRange(Array& curve, float x0, float x1);

// Replaces the curve's points over the piece's x range by the piece's points, which end up selected (the piece's
// own points are selected too). clearFirst keeps the curve's shape at both ends of the piece.
void insertPoint(Array& curve, Array& piece, bool clearFirst);

}  // namespace UnoSpline
