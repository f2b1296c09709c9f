/*
 * Shifts a curve's selected points in place by dx and dy, then brings the loop region into line.
 * moveSelectedPoints first has limitDeltas shorten the shift for the selection as a whole, except
 * in MoveFree, then moves the end points and the inner points under per-point clamps and sorts.
 * For an open curve it ends with updateLoopRegion, which rereads the flagged points at their new
 * x.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_Move.h"

#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"

namespace UnoSpline {
namespace {

constexpr float kOpenCurveRightLimit = 128.0f;

bool isMovedPoint(const Array& curve, int i) { return curve.Points[i].has(PointFlag::selected); }

float clamp01(float v) { return std::max(0.0f, std::min(1.0f, v)); }

// The lower bound wins when the bounds cross.
float limitDelta(float d, float lower, float upper) { return d > lower ? std::min(d, upper) : lower; }

// Shortens the shift so that the box round the selected points stays in range, which keeps their
// shape. Points at y 0.7 and 0.9 with a dy of 0.2 get 0.1 and land at 0.8 and 1.0; the clamp in
// moveTo alone would stop just the upper one.
void limitDeltas(const Array& curve, int n, int mode, float& dx, float& dy) {
    QV_Rect box;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!isMovedPoint(curve, i)) continue;
        if (!any) box = QV_Rect::fromPoints(curve.Points[i].XY, curve.Points[i].XY);
        else box.include(curve.Points[i].XY);
        any = true;
    }
    float right = 1.0f;
    if (curve.isOpen()) {
        // An unselected last point that stays put bounds the selection at its own x.
        right = mode == MoveRipple || isMovedPoint(curve, n - 1) ? kOpenCurveRightLimit : curve.Points[n - 1].XY.x;
    }
    float lowerX = -box.x;
    float lowerY = -box.y;
    float upperX = right - (box.x + box.w);
    const float upperY = 1.0f - (box.y + box.h);

    if (mode == MoveInsideGaps) {
        for (int i = 1; i <= n - 2; ++i) {
            if (!isMovedPoint(curve, i)) continue;
            const float x = curve.Points[i].XY.x;
            // A point at 0.4 between unselected neighbours at 0.3 and 0.6 limits dx to -0.1 to
            // 0.2; a selected neighbour moves along and sets no bound.
            if (!isMovedPoint(curve, i - 1)) lowerX = std::max(lowerX, curve.Points[i - 1].XY.x - x);
            if (!isMovedPoint(curve, i + 1)) upperX = std::min(upperX, curve.Points[i + 1].XY.x - x);
        }
    }
    if (mode == MoveRipple && dx < 0.0f) {
        if (isMovedPoint(curve, 0)) {
            // The first point is fixed in x, so a leftward ripple that includes it gets a dx of 0.
            lowerX = 0.0f;
        } else {
            for (int i = 1; i < n; ++i) {
                if (isMovedPoint(curve, i) && !isMovedPoint(curve, i - 1)) {
                    // The first selected run alone sets the bound, as the inner points after it
                    // shift by the same dx.
                    lowerX = curve.Points[i - 1].XY.x - curve.Points[i].XY.x;
                    break;
                }
            }
        }
    }
    dx = limitDelta(dx, lowerX, upperX);
    dy = limitDelta(dy, lowerY, upperY);
}

}  // namespace

void moveSelectedPoints(Array& curve, int mode, float dx, float dy) {
    const int n = curve.validCount();
    if (n == 0) return;
    if (mode != MoveFree) limitDeltas(curve, n, mode, dx, dy);

    const bool open = curve.isOpen();
    const bool ripple = mode == MoveRipple;
    const float leftX = curve.Points[0].XY.x;
    const float rightX = open ? kOpenCurveRightLimit : curve.Points[n - 1].XY.x;
    auto moveTo = [&](Point& p, float x, float y) {
        p.XY.x = std::min(rightX, std::max(leftX, x));
        p.XY.y = clamp01(y);
    };

    bool rippling = false;
    Point& first = curve.Points[0];
    if (first.has(PointFlag::selected)) {
        first.XY.y = clamp01(first.XY.y + dy);  // the first point never moves in x
        rippling = ripple;
    }
    if (n >= 2) {
        // A closed curve's ends stay where they are in x, whatever the mode.
        Point& last = curve.Points[n - 1];
        if (last.has(PointFlag::selected)) moveTo(last, open ? last.XY.x + dx : last.XY.x, last.XY.y + dy);
        else if (ripple && open) moveTo(last, last.XY.x + dx, last.XY.y);
    }
    for (int i = 1; i <= n - 2; ++i) {
        Point& p = curve.Points[i];
        if (p.has(PointFlag::selected)) {
            moveTo(p, p.XY.x + dx, p.XY.y + dy);
            rippling = rippling || ripple;
        } else if (rippling) {
            // Unselected points right of the first selected one follow in x and keep their y.
            moveTo(p, p.XY.x + dx, p.XY.y);
        }
    }
    sortPoints(curve, 2);
    if (open) updateLoopRegion(curve);
}

void updateLoopRegion(Array& curve) {
    const int begin = curve.rangeBegin();
    const int end = curve.rangeEnd();
    // Every pass that changes flags leaves one fewer disagreement; the bound only guards against odd records.
    for (int pass = 0; pass <= 2 * kMaxPoints; ++pass) {
        int s = -1;
        int e = -1;
        for (int i = begin; i < end; ++i) {
            const Point& p = curve.Points[i];
            if (p.has(PointFlag::loopStart)) {
                curve.loopStart = p.XY.x;
                s = i;
            }
            if (p.has(PointFlag::loopEnd)) {
                curve.loopEnd = p.XY.x;
                e = i;
            }
        }
        // Equal indices mean no flags, which leaves the stored region alone, or one point carrying
        // both.
        if (s == e) return;
        if (s >= 0 && e >= 0) {
            if (curve.Points[s].XY.x <= curve.Points[e].XY.x) return;
            // With the start at 0.8 and the end at 0.2 the flags trade places, and the next pass
            // stores 0.2 and 0.8.
            curve.Points[s].setFlag(PointFlag::loopStart, false);
            curve.Points[s].setFlag(PointFlag::loopEnd, true);
            curve.Points[e].setFlag(PointFlag::loopEnd, false);
            curve.Points[e].setFlag(PointFlag::loopStart, true);
        } else if (s >= 0) {
            // Without an end flag the stored loopEnd serves while it lies right of the start;
            // otherwise this point takes both flags and the region shrinks to zero length.
            if (curve.Points[s].XY.x < curve.loopEnd) return;
            curve.Points[s].setFlag(PointFlag::loopEnd, true);
        } else {
            if (curve.loopStart < curve.Points[e].XY.x) return;
            curve.Points[e].setFlag(PointFlag::loopStart, true);
        }
    }
}

}  // namespace UnoSpline
