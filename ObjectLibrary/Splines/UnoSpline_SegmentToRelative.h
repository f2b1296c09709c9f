#pragma once
// Turning an absolute Bezier segment's control points into the curve record's relative handles.

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

namespace UnoSpline {

// Rewrites c1 and c2 in place as fractions of (end - start) per axis, 0.5 on an axis where end and start coincide;
// with clamp each fraction is kept inside [0, 1].
void segmentToRelative(BezierSegment& segment, bool clamp);

}  // namespace UnoSpline
