#pragma once
// The curve of one multi-stage envelope segment: one cubic Bezier piece from its start point to its end point,
// shaped either by the S value or by the bend of the start point, whichever has the larger magnitude. The rule
// moves the straight control points towards the corners of the segment's box, so it holds in time and level as
// well as on the screen.
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_MultiStageCurve {

// The piece from p0 to p3 with the S value and bend of the segment's start point.
SplineSegment segmentPiece(vecT<float> p0, vecT<float> p3, float sCurve, float bend);
// The point of a piece at parameter u (0 at its start, 1 at its end).
vecT<float> pointAt(const SplineSegment& piece, float u);

}  // namespace QV_MultiStageCurve
