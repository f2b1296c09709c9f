#pragma once
// Values of a curve. These run on the audio thread: no allocation, no log, no lock.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// One cubic Bezier in absolute coordinates: start, first control point, second control point, end.
struct BezierSegment {
    vecT<float> start;
    vecT<float> c1;
    vecT<float> c2;
    vecT<float> end;
};
static_assert(sizeof(BezierSegment) == 8 * sizeof(float));

// The absolute segment from point i to point i + 1: both handles scale the segment's box from its start.
BezierSegment segmentBetween(const Point& from, const Point& to);

// The Bezier parameter t whose x is x, by at most 100 Newton steps. Exact end points return 0 or 1 without
// touching the out values; otherwise *iterations is the evaluation that met the tolerance, or 101.
double solveBezierT(const BezierSegment& segment, double* derivative, int* iterations, double x, double startT,
                    double tolerance);

// The point of the segment at the t that belongs to x.
vecT<float> evaluateBezierSegment(const BezierSegment& segment, float x);

// The curve's level at x. Where points sit exactly at x the lowest of their levels is returned, or the highest
// when upper is set; outside the curve, or with fewer than 2 points, 1 (upper clear) or 0 (upper set).
float getValueAt(const Array& curve, bool upper, float x);

}  // namespace UnoSpline
