#pragma once
// Combining a curve with a guide curve: keeping the upper or the lower of the two everywhere.

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// The x positions where a - b changes sign, sampled densely between the larger first x and the larger last x of
// the two curves. upper chooses the level taken at a vertical jump.
std::vector<float> findCrossings(const Array& a, const Array& b, bool upper);

// The same search testing every step of the sampling: findCrossings must give exactly its crossings, only faster.
std::vector<float> findCrossingsEverywhere(const Array& a, const Array& b, bool upper);

// Replaces the curve by the guide (fitted to the curve's x extent) wherever the guide is the upper (keepUpper) or
// the lower of the two.
void combineWithGuide(Array& curve, Array guide, bool keepUpper);

}  // namespace UnoSpline
