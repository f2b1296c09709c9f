#pragma once

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Restores the record's invariants after an edit: ascending x, no more than two points at one x, no NaN or
// infinite positions or handles, at least two points, the wrap and open-curve rules, and the end flags.
void removeBadPoints(Array& curve);

}  // namespace UnoSpline
