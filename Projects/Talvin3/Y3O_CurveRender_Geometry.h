#pragma once
// Geometry shared by the chord and the exact renders.

#include <algorithm>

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

// Largest x of all points minus the first point's x.
inline float extent(const UnoSpline::Array& curve) {
    const int n = curve.validCount();
    if (n == 0) return 0.0f;
    float largest = curve.Points[0].XY.x;
    for (int i = 1; i < n; ++i) largest = std::max(largest, curve.Points[i].XY.x);
    return largest - curve.Points[0].XY.x;
}

}  // namespace Y3O_CurveRenderGeometry
