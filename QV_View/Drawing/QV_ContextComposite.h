#pragma once
// How a context is composited into another: the sampling path chosen for a source size, a destination rectangle
// (in target pixels, origin already applied) and a blend mode.
#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace QV_Composite {

enum class Path { StraightCopy, Nearest, Bilinear };

// Within 0.2 pixels of the source size the source is sampled pixel for pixel: a straight "normal" copy when the
// scale is within 1 % of one, else the nearest pixel; otherwise bilinear.
Path choosePath(int sourceWidth, int sourceHeight, const QV_Rect& destination, int mode);

}  // namespace QV_Composite
