#pragma once
// Point and polyline measures of the editor's geometry that curve code shares. They keep no state and may run on
// any thread.

#include <vector>

#include "QV_View/vecT.h"

namespace QV_Geometry {

// Distance from p to the segment a-b: the projection onto the line is clamped to the ends; a segment of length 0
// measures to a.
float distanceToSegment(vecT<float> p, vecT<float> a, vecT<float> b);
// Its square, for searches that compare many distances before they need one (inline: they run it millions of
// times).
inline float squaredDistanceToSegment(vecT<float> p, vecT<float> a, vecT<float> b) {
    const vecT<float> ab = b - a;
    const float t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y);
    vecT<float> q = a + ab * t;
    if (t < 0.0f || a == b) q = a;
    else if (t > 1.0f) q = b;
    const vecT<float> d = p - q;
    return d.x * d.x + d.y * d.y;
}

// Ramer-Douglas-Peucker from index first on, in place: a stretch keeps its ends, and its point farthest from the
// line through them when that distance is the tolerance or more (the stretch is then split there). Points before
// first are not touched; the list is shrunk to the kept points, whose count from index 0 is returned.
int simplifyPath(std::vector<vecT<float>>& points, int first, float tolerance);

}  // namespace QV_Geometry
