#pragma once
// Clipping of spline arrays and closed polygons against a clipping polygon, for curve and graph controls that keep
// drawn curves and filled areas inside their frames.
//
// The clipping polygon is closed (the last point joins the first) and must be convex with every edge normal
// N(B - A) = (-(B - A).y, (B - A).x) pointing out; with y growing downwards a rectangle listed top-left,
// bottom-left, bottom-right, top-right qualifies. For concave or opposite-wound polygons the results are undefined.
// Edge k runs from vertex k - 1 to vertex k (edge 0 from the last vertex); an edge is named by its end vertex.

#include <vector>

#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_Geometry {

// Cuts every segment down to its parts inside the polygon, splitting it where it crosses an edge.
void clipSplinesToPolygon(std::vector<SplineSegment>& array, const std::vector<vecT<float>>& polygon);
// The real roots of a*t^3 + b*t^2 + c*t + d = 0 (leading coefficients below 0.001 count as 0); returns the count.
int solveCubic(float roots[3], float a, float b, float c, float d);
// Appends the subject, closed, clipped to the polygon; where it runs outside, the output follows the polygon's
// boundary the shorter way. False (with a log line) when either has fewer than two points.
bool clipPolygon(const std::vector<vecT<float>>& subject, const std::vector<vecT<float>>& polygon,
                 std::vector<vecT<float>>& out);
// 1 inside, 0 on the boundary, -1 outside. The scan starts at edge *edgeIndex and leaves it at the edge where it
// stopped; with findNearestEdge it visits every edge and leaves the outside edge nearest to p's projection.
int classifyPointInPolygon(const vecT<float>& p, const std::vector<vecT<float>>& polygon, int* edgeIndex,
                           bool findNearestEdge);
// Extends a walk of vertex indices along the polygon towards target, the shorter way round.
void addBoundaryIndices(std::vector<int>& walk, int target, int vertexCount);
// For a subject edge with both ends outside that runs through the polygon: appends the boundary walk to the first
// crossing and both crossings, nearer one first. False when the edge does not cross exactly twice.
bool resolveShootThrough(const vecT<float>& from, const vecT<float>& to, const std::vector<vecT<float>>& polygon,
                         std::vector<vecT<float>>& out, std::vector<int>& walk, int* firstEdge, int* secondEdge);
// Appends one output point; logs (with a back-trace) jumps above 1500 and points at the origin, which come from
// crossings that were not found.
void appendClipPoint(const vecT<float>& p, std::vector<vecT<float>>& out);

}  // namespace QV_Geometry
