#include "ObjectLibrary/Splines/UnoSpline_Segments.h"

#include <algorithm>
#include <cstring>

#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

constexpr double kSplitTolerance = 1e-10;

struct Vec2d {
    double x;
    double y;
};
Vec2d toDouble(vecT<float> v) { return {v.x, v.y}; }
Vec2d segmentLerp(Vec2d a, Vec2d b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

// A handle as a fraction of its segment's box; an axis without extent puts both handles halfway.
void makeRelative(Vec2d start, Vec2d end, Vec2d h1, Vec2d h2, vecT<float>& out1, vecT<float>& out2) {
    const double wx = end.x - start.x;
    const double wy = end.y - start.y;
    out1.x = wx != 0.0 ? float((h1.x - start.x) / wx) : 0.5f;
    out2.x = wx != 0.0 ? float((h2.x - start.x) / wx) : 0.5f;
    out1.y = wy != 0.0 ? float((h1.y - start.y) / wy) : 0.5f;
    out2.y = wy != 0.0 ? float((h2.y - start.y) / wy) : 0.5f;
}

// The relative handles lie on the chord exactly when their x and y fractions agree; comparing the stored
// fractions avoids the rounding of a round trip through absolute positions.
bool isStraight(const Point& p0, const Point& p1) {
    return p0.XY.x == p1.XY.x || p0.XY.y == p1.XY.y || (p0.OV.x == p0.OV.y && p1.IV.x == p1.IV.y);
}

void clearMarks(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(PointFlag::marked, false);
}

void removeMarked(Array& curve) {
    for (int i = 0; i < curve.validCount();) {
        if (curve.Points[i].has(PointFlag::marked)) removePoint(curve, i);
        else ++i;
    }
}

bool splitSegment(Array& curve, int i, float x) {
    Point& p0 = curve.Points[i];
    Point& p1 = curve.Points[i + 1];
    const bool straight = isStraight(p0, p1);
    const BezierSegment s = segmentBetween(p0, p1);
    const double t = solveBezierT(s, nullptr, nullptr, x, -1.0, kSplitTolerance);

    const Vec2d a = toDouble(s.start), c1 = toDouble(s.c1), c2 = toDouble(s.c2), b = toDouble(s.end);
    const Vec2d q0 = segmentLerp(a, c1, t), q1 = segmentLerp(c1, c2, t), q2 = segmentLerp(c2, b, t);
    const Vec2d r0 = segmentLerp(q0, q1, t), r1 = segmentLerp(q1, q2, t);
    const Vec2d split = segmentLerp(r0, r1, t);

    Point added;
    added.XY = {x, float(split.y)};
    makeRelative(a, split, q0, r0, p0.OV, added.IV);
    makeRelative(split, b, r1, q2, added.OV, p1.IV);
    if (straight) {
        p0.OV = added.OV = {kStraightOut, kStraightOut};
        added.IV = p1.IV = {kStraightIn, kStraightIn};
    }
    return addPoint(curve, added, i) >= 0;
}

}  // namespace

bool splitSegmentAt(Array& curve, float x) {
    const int n = curve.validCount();
    // A full curve has no room for the new point, and its handles must not change without it.
    if (n < 2 || n >= kMaxPoints) return false;
    for (int i = 0; i + 1 < n; ++i) {
        if (curve.Points[i].XY.x == x) return false;
        if (curve.Points[i].XY.x < x && x < curve.Points[i + 1].XY.x) return splitSegment(curve, i, x);
    }
    return false;
}

void clearRange(Array& curve, float x0, float x1) {
    clearMarks(curve);
    bool pointAtStart = false;
    int pointAtEnd = -1;
    for (int i = 0; i < curve.validCount(); ++i) {
        Point& p = curve.Points[i];
        const float x = p.XY.x;
        if (x == x0 && !pointAtStart) {
            pointAtStart = true;
        } else if (x == x1) {
            if (pointAtEnd >= 0) curve.Points[pointAtEnd].setFlag(PointFlag::marked, true);
            pointAtEnd = i;
        } else if (x0 <= x && x <= x1) {
            p.setFlag(PointFlag::marked, true);
        }
    }
    // The splits run before the removal, so the new end points still lie on the original curve.
    if (!pointAtStart) splitSegmentAt(curve, x0);
    if (pointAtEnd < 0) splitSegmentAt(curve, x1);
    removeMarked(curve);
}

void cropToRange(Array& curve, float x0, float x1) {
    splitSegmentAt(curve, x0);
    splitSegmentAt(curve, x1);
    clearMarks(curve);
    for (int i = 0; i < curve.validCount(); ++i) {
        Point& p = curve.Points[i];
        if (p.XY.x < x0 || p.XY.x > x1) p.setFlag(PointFlag::marked, true);
    }
    removeMarked(curve);
    for (int i = 0; i < curve.validCount(); ++i) {
        float& x = curve.Points[i].XY.x;
        x = std::min(x1, std::max(x0, x));
    }
    removeBadPoints(curve);
}

namespace {

void deselect(Array& curve, int i) {
    if (i < 0 || i >= curve.validCount()) return;
    curve.Points[i].setFlag(PointFlag::selected, false);
    curve.Points[i].setFlag(PointFlag::selectedSegment, false);
}

void deselectNeighbours(Array& curve, int g) {
    deselect(curve, g);
    deselect(curve, g + 1);
    if ((curve.curveFlags & (CurveFlag::wrapAtStart | CurveFlag::wrapAtEnd)) == 0) return;
    // A wrapping curve's ends are neighbours.
    const int lastIndex = curve.validCount() - 1;
    if (g == 0 || g == -1) deselect(curve, lastIndex);
    if (g == lastIndex || g == lastIndex - 1) deselect(curve, 0);
}

// The last point whose x is below (or, with inclusive, not above) x; -1 when there is none.
int lastPointLeftOf(const Array& curve, float x, bool inclusive) {
    int g = -1;
    for (int i = 0; i < curve.validCount(); ++i) {
        const float px = curve.Points[i].XY.x;
        if (px < x || (inclusive && px == x)) g = i;
    }
    return g;
}

}  // namespace

void insertPoint(Array& curve, Array& piece, bool clearFirst) {
    const int pieceCount = piece.validCount();
    for (int i = 0; i < pieceCount; ++i) piece.Points[i].setFlag(PointFlag::selected, true);

    const int n = curve.validCount();
    if (n == 0 || pieceCount == 0) return;  // no x range to splice into, or nothing to splice
    const Point first = curve.Points[0];
    const Point last = curve.Points[n - 1];
    const vecT<float> pieceStart = piece.Points[0].XY;
    const float pieceEndX = piece.Points[pieceCount - 1].XY.x;
    if (last.XY.x < pieceStart.x || pieceEndX < first.XY.x) return;

    if (pieceStart.x < first.XY.x) {
        // Let the curve begin where the piece begins, so that the range below starts on a point.
        if (n >= kMaxPoints) {
            QV_STD::printMessage("ALERT: Can't insert point because it's too many?");
        } else {
            std::memmove(&curve.Points[1], &curve.Points[0], sizeof(Point) * size_t(n));
            curve.count = n + 1;
            curve.Points[0].XY.x = pieceStart.x;
        }
    }

    int g;
    if (clearFirst) {
        clearRange(curve, pieceStart.x, pieceEndX);
        g = lastPointLeftOf(curve, pieceStart.x, true);
    } else {
        for (int i = 0; i < curve.validCount();) {
            const float x = curve.Points[i].XY.x;
            if (pieceStart.x <= x && x <= pieceEndX) removePoint(curve, i);
            else ++i;
        }
        g = lastPointLeftOf(curve, pieceStart.x, false);
    }
    deselectNeighbours(curve, g);

    for (int i = 0; i < curve.validCount(); ++i) {
        if (curve.Points[i].XY == pieceStart) {
            QV_STD::printMessage("insertionPoint %d index %d", g, i);
            curve.Points[i].setFlag(PointFlag::selected, true);
        }
    }

    for (int i = 0; i < pieceCount; ++i) {
        const int added = addPoint(curve, piece.Points[i], g + i);
        if (added < 0) {
            QV_STD::printMessage("ALERT: Can't insert point because it's too many?");
            continue;
        }
        curve.Points[added].setFlag(PointFlag::selected, true);
    }
    cropToRange(curve, first.XY.x, last.XY.x);
}

}  // namespace UnoSpline
