#pragma once
// Geometry shared by the chord and the exact renders.

#include "ObjectLibrary/UnoSpline_Evaluation.h"

namespace Y3O_CurveRenderGeometry {

// Bernstein form, so that t = 0 and t = 1 land exactly on the segment's ends.
inline float bezier(float p0, float p1, float p2, float p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

inline vecT<float> bezierPoint(const UnoSpline::BezierSegment& s, float t) {
    return {bezier(s.start.x, s.c1.x, s.c2.x, s.end.x, t), bezier(s.start.y, s.c1.y, s.c2.y, s.end.y, t)};
}

}  // namespace Y3O_CurveRenderGeometry
