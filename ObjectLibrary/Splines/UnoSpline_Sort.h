#pragma once

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Stable sort of the points by x (a point moves in front of another only when its x is smaller).
// Mode 0 numbers the unsorted indexes before sorting, mode 1 after it, mode 2 leaves them, mode 3 checks that
// they equal the positions (logging a mismatch with a backtrace) and sorts anyway.
void sortPoints(Array& curve, int mode);

// Sets every point's unsorted index to its position.
void renumberUnsorted(Array& curve);

}  // namespace UnoSpline
