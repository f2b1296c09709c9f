/*
 * Repairs a curve in place by running a fixed chain of passes over its points, each relying on
 * what the earlier ones left. Passes that remove points come first, then one that brings the curve
 * up to two points, then those that may append a point for wrapping or for an open curve. The end
 * flags are written last, because removing and appending both change which points are the ends.
 * The passes share nothing but the curve, so each takes its count afresh from validCount.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_CleanUp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

void removeAndSort(Array& curve, int index) {
    removePoint(curve, index);
    sortPoints(curve, 1);
}

bool isFinite(vecT<float> v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Position and both handles; the morph vector does not take part in drawing the curve.
bool hasBadValue(const Point& p) { return !isFinite(p.XY) || !isFinite(p.IV) || !isFinite(p.OV); }

// Copies everything but x from one point to another.
void takeAllButX(Point& target, const Point& source) {
    const float x = target.XY.x;
    target = source;
    target.XY.x = x;
}

// A run at the start collapses onto its last point: (0,1), (0,2), (0,3), (1,4) becomes (0,3),
// (1,4). The loop stops at two points, even if both stand at one x.
void dropLeadingDuplicates(Array& curve) {
    while (curve.validCount() >= 3 && curve.Points[0].XY.x == curve.Points[1].XY.x) {
        takeAllButX(curve.Points[0], curve.Points[1]);
        removeAndSort(curve, 1);
    }
}

// The opposite end keeps the first point of its run: with x 0, 0.5, 1, 1, 1 runStart stops at 2
// and the count becomes 3.
void dropTrailingDuplicates(Array& curve) {
    const int n = curve.validCount();
    if (n < 3 || curve.Points[n - 2].XY.x != curve.Points[n - 1].XY.x) return;
    int runStart = n - 1;
    while (runStart > 0 && curve.Points[runStart - 1].XY.x == curve.Points[n - 1].XY.x) --runStart;
    curve.count = runStart + 1;
    sortPoints(curve, 1);
}

void dropBadValues(Array& curve) {
    for (int i = curve.validCount() - 1; i >= 0;) {
        if (hasBadValue(curve.Points[i])) {
            QV_STD::printMessage("removing a bad point %d", i);
            removeAndSort(curve, i);
            // The sort may have moved points, so the scan starts again from the new last one.
            i = curve.validCount() - 1;
        } else {
            --i;
        }
    }
}

void dropEqualPositions(Array& curve) {
    for (int j = curve.validCount() - 2; j >= 0 && curve.validCount() >= 2;) {
        Point& p = curve.Points[j];
        const Point& next = curve.Points[j + 1];
        if (p.XY == next.XY) {
            // The merged point keeps its own incoming handle and takes the outgoing one of the
            // point removed, so the segments on both sides keep their handles.
            p.OV = next.OV;
            removeAndSort(curve, j + 1);
            j = curve.validCount() - 2;
        } else {
            --j;
        }
    }
}

// A vertical jump needs two points at one x; a third one between them adds nothing.
void dropMiddleOfTriples(Array& curve) {
    for (int j = curve.validCount() - 3; j >= 0;) {
        // With x ascending, equal x at j and j + 2 means j + 1 shares it too. A longer run shrinks
        // by one point a pass until two are left.
        if (curve.Points[j].XY.x == curve.Points[j + 2].XY.x) {
            removeAndSort(curve, j + 1);
            j = curve.validCount() - 3;
        } else {
            --j;
        }
    }
}

Point plainPoint(float x, float y) {
    Point p;
    p.XY = {x, y};
    return p;
}

void repairEnds(Array& curve) {
    int n = curve.validCount();
    if (n >= 3 && curve.Points[0].XY.x == curve.Points[1].XY.x && curve.Points[n - 2].XY.x == curve.Points[n - 1].XY.x) {
        // The last point goes first, while index n - 1 still holds; three points at one x leave a
        // single one, completed below.
        removeAndSort(curve, n - 1);
        removeAndSort(curve, 0);
        n = curve.validCount();
    }
    if (n >= 2) return;
    QV_STD::printMessage("less than 2 points...");
    for (int i = curve.rangeBegin(); i < curve.rangeEnd(); ++i)
        QV_STD::printMessage("Point %f %f", double(curve.Points[i].XY.x), double(curve.Points[i].XY.y));
    // An empty curve becomes (0,1), (1,0); a lone point stays and gains (1,0).
    if (n == 0) addPoint(curve, plainPoint(0.0f, 1.0f), -1);
    addPoint(curve, plainPoint(1.0f, 0.0f), -1);
}

void wrapEnds(Array& curve) {
    int n = curve.validCount();
    const bool levelsDiffer = curve.Points[0].XY.y != curve.Points[n - 1].XY.y;
    if ((curve.curveFlags & CurveFlag::wrapAtStart) && n < kMaxPoints && levelsDiffer) {
        std::memmove(&curve.Points[1], &curve.Points[0], sizeof(Point) * size_t(n));
        curve.count = ++n;
        takeAllButX(curve.Points[0], curve.Points[n - 1]);  // slot 0 still holds the old first point's x
    }
    // The levels are compared again because a point added at the start already gives both ends one
    // level; with both flags set, only the start then gains a point.
    if ((curve.curveFlags & CurveFlag::wrapAtEnd) && n < kMaxPoints &&
        curve.Points[0].XY.y != curve.Points[n - 1].XY.y) {
        const float lastX = curve.Points[n - 1].XY.x;
        curve.Points[n] = curve.Points[0];
        curve.Points[n].XY.x = lastX;
        curve.count = n + 1;
    }
}

// An envelope ends at level 0 no earlier than x 1, and its loop region stays inside it.
void closeOpenCurve(Array& curve) {
    if (!curve.isOpen()) return;
    int n = curve.validCount();
    if (n < kMaxPoints && curve.Points[n - 1].XY.y != 0.0f) {
        Point& oldLast = curve.Points[n - 1];
        Point added = oldLast;
        added.XY.y = 0.0f;
        added.setFlag(PointFlag::loopStart | PointFlag::loopEnd | PointFlag::selected | PointFlag::selectedSegment,
                      false);
        added.flags |= PointFlag::noOutHandle;
        oldLast.setFlag(PointFlag::noOutHandle, false);
        curve.Points[n] = added;
        curve.count = ++n;
    }
    Point& last = curve.Points[n - 1];
    // A last point at x 0.8 that was just copied down to level 0 moves to x 1, which makes a ramp;
    // from x 1 onwards the copy stays below its original as a vertical drop.
    if (last.XY.x < 1.0f) last.XY.x = 1.0f;
    const float firstX = curve.Points[0].XY.x;
    curve.loopStart = std::max(std::min(curve.loopStart, last.XY.x), firstX);
    curve.loopEnd = std::max(std::min(curve.loopEnd, last.XY.x), firstX);
}

void setEndFlags(Array& curve) {
    const int n = curve.validCount();
    for (int i = 0; i < n; ++i) {
        // Inner points are cleared as well, since a former end may now stand inside the curve.
        curve.Points[i].setFlag(PointFlag::noInHandle, i == 0);
        curve.Points[i].setFlag(PointFlag::noOutHandle, i == n - 1);
    }
    curve.Points[n - 1].OV = {kStraightOut, kStraightOut};
}

}  // namespace

void removeBadPoints(Array& curve) {
    curve.count = curve.validCount();
    dropLeadingDuplicates(curve);
    dropTrailingDuplicates(curve);
    dropBadValues(curve);
    dropEqualPositions(curve);
    dropMiddleOfTriples(curve);
    repairEnds(curve);
    wrapEnds(curve);
    closeOpenCurve(curve);
    setEndFlags(curve);
}

}  // namespace UnoSpline
