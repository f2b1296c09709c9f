#pragma once
// Geometric transforms of a curve's points: stretching index ranges, bounds, fitting and mirroring.

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace UnoSpline {

// Stretches points first..last in x so that the first moves by startDelta and the last by endDelta.
void moveRangeEnds(Array& curve, int first, int last, float startDelta, float endDelta);

// Maps the x of points first..last linearly onto newStart..newEnd.
void mapRangeX(Array& curve, int first, int last, float newStart, float newEnd);

// The box of the range points' positions; point 0 always takes part.
QV_Rect getBounds(const Array& curve);

// Scales the range points so that their box fills the rectangle (an axis without extent collapses onto its edge).
void fitIntoRect(Array& curve, const QV_Rect& rect);

// Rescales the curve in x onto the reference's x extent; y stays.
void matchXRange(Array& curve, const Array& reference);

void flipVertical(Array& curve);

// Mirrors the range points about the middle of their x extent; the first point keeps its own in-handle and the
// last point its own out-handle.
void flipHorizontal(Array& curve);

// For each curve of [first, end): its box's top into low and its bottom into high (both lists emptied first).
void collectCurveBounds(const Array* first, const Array* end, std::vector<float>& low, std::vector<float>& high);

}  // namespace UnoSpline
