#pragma once
// Point, polyline and spline measures of the editor's geometry that curve code and the drawing context share.
// They keep no state and may run on any thread; everything that shrinks a list works in place.

#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

// One cubic Bezier: start, two control points, end (eight floats in that order). A segment whose start is the
// separator point carries nothing else and ends the sub-path before it.
struct SplineSegment {
    vecT<float> start;
    vecT<float> c1;
    vecT<float> c2;
    vecT<float> end;
};

namespace QV_Geometry {

// Marks the end of a sub-path in point lists and spline arrays; only an exact match of both coordinates counts.
inline constexpr vecT<float> kSeparator{-10000.0f, -10000.0f};
inline constexpr bool isSeparator(vecT<float> p) { return p.x == kSeparator.x && p.y == kSeparator.y; }
inline constexpr bool isSeparator(const SplineSegment& s) { return isSeparator(s.start); }
// The Bezier that draws the straight line from a to b.
SplineSegment straightSegment(vecT<float> a, vecT<float> b);

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// --- Splines ------------------------------------------------------------------------------------------------------
// Appends the points of one segment: about 0.3 points per unit of chord (5 to 256 samples, the start not
// repeated when it lies within 0.1 of the list's last point); an exactly straight segment adds only its end and
// a segment that starts where it ends adds nothing.
void flattenSplineSegment(std::vector<vecT<float>>& points, const SplineSegment& segment);
// Appends every segment's points; a separator segment appends the separator point. The list is not cleared.
void flattenSplineArray(std::vector<vecT<float>>& points, const std::vector<SplineSegment>& array);
// Bridges every gap between consecutive segments of one sub-path with a straight segment.
void closeHolesInSplineArray(std::vector<SplineSegment>& array);
// Closes the gaps and, when closed, joins the end of every sub-path to its start. The last segment of the array
// counts as the end of the last sub-path: arrays meant to be closed end with a separator segment.
void prepareSplineArray(std::vector<SplineSegment>& array, bool closed);
// Appends a circular arc around centre from start, turning by the angle in degrees (positive turns from +x
// towards +y), as segments of at most 90 degrees each.
void appendArcSplines(std::vector<SplineSegment>& array, const vecT<float>& centre, vecT<float> start,
                      float angleDegrees);
// A vector v turns by the angle as cosPair * (v.x, v.y) + sinPair * (v.y, v.x), component by component.
void makeRotation(float cosPair[2], float sinPair[2], double angleDegrees);

// --- Measures -----------------------------------------------------------------------------------------------------
// out := p - q, q the point of segment a-b nearest to p (a when the segment has length 0).
void closestPointOnSegment(const vecT<float>& p, const vecT<float>& a, const vecT<float>& b, vecT<float>* out);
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
// Distance from p to the infinite line through a and b; the foot of the perpendicular goes to out when given.
float distanceToLine3D(const Point3& p, Point3* out, const Point3& a, const Point3& b);
// The one or two polyline segments that meet at the point nearest to p, as point pairs ending at that point
// (the first point's segment runs forwards). out holds four points. A list of fewer than two points has no
// segment: segmentCount becomes 0 with a log line.
void findNearestSegments(const vecT<float>& p, const vecT<float>* points, int count, vecT<float> out[4],
                         int* segmentCount);

// --- Simplification -----------------------------------------------------------------------------------------------
// Ramer-Douglas-Peucker from index first on, in place: a stretch keeps its ends, and its point farthest from the
// line through them unless the tolerance is strictly greater than that distance (the stretch is then split
// there). Points before first are not touched; the list is shrunk to the kept points, whose count from index 0 is
// returned.
int simplifyPath(std::vector<vecT<float>>& points, int first, float tolerance);
// Drops points closer than distance to the last kept one, and sub-paths left with fewer than minPoints points
// (their separator stays).
void removeClosePoints(std::vector<vecT<float>>& points, int first, int minPoints, float distance);
// The polygon fill's simplification: close points and short sub-paths go, then a Ramer-Douglas-Peucker that
// measures to the clamped chord and keeps separators. A tolerance of 0 or less leaves the list alone.
void simplifyPolygons(std::vector<vecT<float>>& points, int first, float tolerance);
// Thins a polyline in place and returns the new count: out-and-back spikes go, as do points nearer than
// minDistance to the last kept point or nearer than tolerance to the chord past them. The ends are kept.
int optimizePath(vecT<float>* points, int count, float minDistance, float tolerance);
// Writes the outline polygon (2n + 6 points, half-octagon caps) of a polyline of n >= 2 points drawn with the
// half width. capacity holds the room in out and receives the count written; 0 when nothing was written (too
// little room, or fewer than two points).
void makeOutlinePath(const vecT<float>* points, int count, vecT<float>* out, int* capacity, float halfWidth);

}  // namespace QV_Geometry
