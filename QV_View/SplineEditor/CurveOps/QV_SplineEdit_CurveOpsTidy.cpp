/*
 * Tidies a curve in place: smooths it, drops points that add nothing to its shape, pulls points
 * onto a line, spaces them evenly in x or reduces their number. Apart from cleanUp, each operation
 * first opens a TemporarySelection, so that the whole curve takes part for the run when too few
 * points are selected. lineUp and distributeX use selectedEnds to find the two points that stay
 * put and anchor the rest.
 */
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOps.h"

namespace UNO_CurveOps {

using UnoSpline::Array;
using UnoSpline::Point;
namespace PointFlag = UnoSpline::PointFlag;

namespace {

constexpr float kCleanUpTolerance = 0.001f;
constexpr float kBeautifyAmount = 0.5f;

// Handles are fractions of the box between two neighbouring points, so equal fractions lie on the
// straight line: (0.3, 0.3) keeps the segment straight, (0.3, 0.6) bends it.
bool onChord(vecT<float> handle) { return std::fabs(handle.x - handle.y) < kCleanUpTolerance; }

float distanceToChord(vecT<float> p, vecT<float> a, vecT<float> b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    // Coinciding end points leave t at 0, which gives the plain distance to a instead of a
    // division by zero.
    if (lengthSquared > 0.0f) t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool isRedundant(const Array& curve, int q) {
    const Point& before = curve.Points[q - 1];
    const Point& point = curve.Points[q];
    const Point& after = curve.Points[q + 1];
    // Three equal levels give both segments a box without height, so their handles cannot bend
    // them and need no test.
    if (before.XY.y == point.XY.y && point.XY.y == after.XY.y) return true;
    return onChord(before.OV) && onChord(point.IV) && onChord(point.OV) && onChord(after.IV) &&
           distanceToChord(point.XY, before.XY, after.XY) < kCleanUpTolerance;
}

// The first and last selected points of the range, -1 when none.
struct SelectedEnds {
    int first = -1;
    int last = -1;
};

SelectedEnds selectedEnds(const Array& curve) {
    SelectedEnds ends;
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i) {
        if (!curve.Points[i].has(PointFlag::selected)) continue;
        if (ends.first < 0) ends.first = i;
        ends.last = i;
    }
    return ends;
}

}  // namespace

void beautify(Array& curve) {
    TemporarySelection selection(curve, 2);
    UnoSpline::smoothSelectedPoints(curve, kBeautifyAmount);
}

void cleanUp(Array& curve) {
    // The first and last points are never candidates, so isRedundant finds a neighbour on both
    // sides.
    if (curve.validCount() < 3) return;
    // From the back, so that a removal never moves a point still to be visited.
    for (int q = curve.validCount() - 2; q >= 1; --q)
        if (isRedundant(curve, q)) UnoSpline::removePoint(curve, q);
}

void lineUp(Array& curve) {
    TemporarySelection selection(curve, 2);
    const SelectedEnds ends = selectedEnds(curve);
    if (ends.first < 0) return;
    const vecT<float> p0 = curve.Points[ends.first].XY;
    const vecT<float> p1 = curve.Points[ends.last].XY;
    if (p1.x == p0.x) return;
    const float slope = (p1.y - p0.y) / (p1.x - p0.x);
    for (int i = ends.first + 1; i < ends.last; ++i) {
        Point& p = curve.Points[i];
        if (p.has(PointFlag::selected)) p.XY.y = slope * (p.XY.x - p0.x) + p0.y;
    }
}

void distributeX(Array& curve) {
    TemporarySelection selection(curve, 2);
    const SelectedEnds ends = selectedEnds(curve);
    if (ends.first < 0) return;
    const float x0 = curve.Points[ends.first].XY.x;
    const float x1 = curve.Points[ends.last].XY.x;
    if (x1 == x0) return;
    // Stacked points (equal x) form one group and move together.
    int groups = 0;
    float previous = 0.0f;
    for (int i = ends.first; i <= ends.last; ++i) {
        const Point& p = curve.Points[i];
        if (!p.has(PointFlag::selected)) continue;
        if (groups == 0 || p.XY.x != previous) ++groups;
        previous = p.XY.x;
    }
    // Since x1 differs from x0 there are at least two groups. Selected x of 0, 0.1, 0.1 and 1 make
    // three groups and a step of 0.5, so both points at 0.1 go to 0.5.
    const float step = (x1 - x0) / float(groups - 1);
    int group = -1;
    for (int i = ends.first; i <= ends.last; ++i) {
        Point& p = curve.Points[i];
        if (!p.has(PointFlag::selected)) continue;
        if (group < 0 || p.XY.x != previous) ++group;
        // Taken before the move, because stacked points are recognised by their equal old x.
        previous = p.XY.x;
        if (p.XY.x != x1) p.XY.x = x0 + float(group) * step;
    }
}

void simplify(Array& curve) {
    TemporarySelection selection(curve, 1);
    UnoSpline::reducePoints(curve);
}

}  // namespace UNO_CurveOps
