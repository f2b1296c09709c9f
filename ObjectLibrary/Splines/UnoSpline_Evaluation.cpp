#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace UnoSpline {
namespace {

constexpr int kMaxNewtonSteps = 100;
constexpr double kCurveTolerance = 1e-10;
// A step that leaves the segment restarts inside it; the constants are the single-precision values.
constexpr double kRestartLow = double(0.1f);
constexpr double kRestartHigh = double(0.9f);

double bezierX(const BezierSegment& s, double t) {
    const double u = 1.0 - t;
    return u * u * u * s.start.x + 3.0 * u * u * t * s.c1.x + 3.0 * u * t * t * s.c2.x + t * t * t * s.end.x;
}

double bezierSlopeX(const BezierSegment& s, double t) {
    const double u = 1.0 - t;
    return 3.0 * u * u * (double(s.c1.x) - s.start.x) + 6.0 * u * t * (double(s.c2.x) - s.c1.x) +
           3.0 * t * t * (double(s.end.x) - s.c2.x);
}

// Bernstein weights computed in double, each rounded to float before it scales a coordinate.
std::array<float, 4> bernstein(double t) {
    const double u = 1.0 - t;
    return {float(u * u * u), float(3.0 * u * u * t), float(3.0 * u * t * t), float(t * t * t)};
}

}  // namespace

BezierSegment segmentBetween(const Point& from, const Point& to) {
    const vecT<float> box = to.XY - from.XY;
    return {from.XY, from.XY + from.OV * box, from.XY + to.IV * box, to.XY};
}

double solveBezierT(const BezierSegment& segment, double* derivative, int* iterations, double x, double startT,
                    double tolerance) {
    if (x == segment.start.x) return 0.0;
    if (x == segment.end.x) return 1.0;
    const float width = segment.end.x - segment.start.x;
    double t = startT > 0.0 ? startT : (x - segment.start.x) / double(width);
    int evaluation = 1;
    for (; evaluation <= kMaxNewtonSteps; ++evaluation) {
        const double f = bezierX(segment, t) - x;
        const double slope = bezierSlopeX(segment, t);
        if (derivative) *derivative = slope;
        if (std::fabs(f) < tolerance) break;
        t -= f / slope;
        if (t < 0.0) t = kRestartLow;
        else if (t > 1.0) t = kRestartHigh;
    }
    if (iterations) *iterations = evaluation;
    return t;
}

vecT<float> evaluateBezierSegment(const BezierSegment& segment, float x) {
    const double t = solveBezierT(segment, nullptr, nullptr, x, -1.0, kCurveTolerance);
    const std::array<float, 4> b = bernstein(t);
    return {b[0] * segment.start.x + b[1] * segment.c1.x + b[2] * segment.c2.x + b[3] * segment.end.x,
            b[0] * segment.start.y + b[1] * segment.c1.y + b[2] * segment.c2.y + b[3] * segment.end.y};
}

float getValueAt(const Array& curve, bool upper, float x) {
    float low = 1.0f;
    float high = 0.0f;
    const int n = curve.validCount();
    // Backwards, so that the search usually ends early for x near the end; it stops once x lies behind a segment.
    for (int i = n - 2; i >= 0; --i) {
        const Point& p0 = curve.Points[i];
        const Point& p1 = curve.Points[i + 1];
        if (p0.XY.x < x && x < p1.XY.x) {
            const BezierSegment s = segmentBetween(p0, p1);
            const double t = solveBezierT(s, nullptr, nullptr, x, -1.0, kCurveTolerance);
            const std::array<float, 4> b = bernstein(t);
            return b[0] * s.start.y + b[1] * s.c1.y + b[2] * s.c2.y + b[3] * s.end.y;
        }
        // Both ends are checked: at a jump on the last point its level must count too.
        bool onPoint = false;
        if (x == p0.XY.x) {
            low = std::min(low, p0.XY.y);
            high = std::max(high, p0.XY.y);
            onPoint = true;
        }
        if (x == p1.XY.x) {
            low = std::min(low, p1.XY.y);
            high = std::max(high, p1.XY.y);
            onPoint = true;
        }
        if (!onPoint && x > p1.XY.x) break;
    }
    return upper ? high : low;
}

}  // namespace UnoSpline
