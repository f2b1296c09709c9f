#pragma once
// Moving the selected points under the editor's clamping rules, and the loop region that follows the loop flags.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

enum MoveMode : int {
    MoveInsideGaps = 0,  // no selected point passes an unselected neighbour
    MoveInsideBox = 1,   // points may pass unselected points; sorted afterwards
    MoveFree = 2,        // only the per-point clamps apply
    MoveRipple = 3,      // the selection and every point right of it move in x
};

void moveSelectedPoints(Array& curve, int mode, float dx, float dy);

// Derives the loop region from the loop-start and loop-end flags of the range points, swapping or adding flags
// until start lies left of end.
void updateLoopRegion(Array& curve);

}  // namespace UnoSpline
