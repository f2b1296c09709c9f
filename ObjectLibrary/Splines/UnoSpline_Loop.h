#pragma once
// Setting the loop flags of an open curve's points and the loop region in its trailer.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// Makes the point the only loop start of the point range; a loop end left of it moves onto it.
void setLoopStartPoint(Array& curve, int index);

// Makes the point the only loop end of the point range; a loop start right of it moves onto it.
void setLoopEndPoint(Array& curve, int index);

// The loop-region tool's start edge: flags the points at exactly x as loop start and stores x as the region start.
float setLoopStartX(Array& curve, float x);

// The loop-region tool's end edge: keeps the loop end on the last point at exactly x and stores x as region end.
void setLoopEndX(Array& curve, float x);

}  // namespace UnoSpline
