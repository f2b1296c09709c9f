/*
 * Turns the handles of curve points so that the segments on both sides meet without a corner.
 * Handles are stored in units of their segment's box: an out-handle counts from its own point, an
 * in-handle from the left neighbour, so an in-handle of (1, 1) sits on the point itself.
 * smoothSelectedPoints hands a point to smoothPoint when both neighbours are selected or neither
 * is, and otherwise turns one handle itself. Positions stay untouched and a point's handles depend
 * on no other point's handles, so the visiting order does not matter.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"

#include <cmath>

namespace UnoSpline {
namespace {

struct Neighbours {
    int p;
    int q;
};

// The points left and right of index, wrapping; on a curve whose ends share a level the seam point is skipped.
Neighbours neighboursOf(const Array& curve, int i, int n) {
    Neighbours nb{(i - 1 + n) % n, (i + 1) % n};
    const bool atEnd = i == 0 || i == n - 1;
    // The two ends are then one point stored twice, so the duplicate is stepped over: with 5
    // points, index 0 gets 3 as its left neighbour, not 4.
    if (atEnd && curve.Points[0].XY.y == curve.Points[n - 1].XY.y) {
        if (i == 0) nb.p = n - 2;
        else nb.q = 1;
    }
    return nb;
}

// Componentwise a / b, 0.5 where b is 0.
vecT<float> divideOrHalf(vecT<float> a, vecT<float> b) {
    return {b.x != 0.0f ? a.x / b.x : 0.5f, b.y != 0.0f ? a.y / b.y : 0.5f};
}

float vectorLength(vecT<float> v) { return std::hypot(v.x, v.y); }

vecT<float> withLength(vecT<float> v, float a) {
    const float l = vectorLength(v);
    return l > 0.0f ? v * (a / l) : v;
}

bool isPointSelected(const Array& curve, int i) { return curve.Points[i].has(PointFlag::selected); }

}  // namespace

void smoothPoint(Array& curve, int index, float amount) {
    const int n = curve.validCount();
    if (index < 0 || index >= n) return;
    Point& c = curve.Points[index];
    const float a = amount;
    if (curve.isOpen()) {
        if (index == 0) {
            c.OV = {0.0f, a};
            return;
        }
        if (index == n - 1) {
            c.IV = {1.0f - a, 1.0f};
            return;
        }
    }
    const Neighbours nb = neighboursOf(curve, index, n);
    vecT<float> p = curve.Points[nb.p].XY;
    vecT<float> q = curve.Points[nb.q].XY;
    // Levels 0.2, 0.8, 0.5 give 0.6 * -0.3, below zero: a peak, where a sloped handle would push
    // the curve past the point.
    if ((c.XY.y - p.y) * (q.y - c.XY.y) <= 0.0f) {
        c.OV = {a, 0.0f};
        c.IV = {1.0f - a, 1.0f};
        return;
    }
    // The neighbour across the seam lies as far outside the curve as the other one lies inside.
    if (index == 0) p.x = 2.0f * c.XY.x - q.x;
    else if (index == n - 1) q.x = 2.0f * c.XY.x - p.x;
    const vecT<float> chord = q - p;
    // Dividing by the segment's size converts the chord to box units. With p (0, 0), c (1, 1), q
    // (3, 4) and amount 0.5, in is (3, 4), shortened to (0.3, 0.4), and IV becomes (0.7, 0.6).
    const vecT<float> in = divideOrHalf(chord, c.XY - p);
    const vecT<float> out = divideOrHalf(chord, q - c.XY);
    c.IV = vecT<float>{1.0f, 1.0f} - withLength(in, a);
    c.OV = withLength(out, a);
}

void smoothSelectedPoints(Array& curve, float amount) {
    const int n = curve.validCount();
    const float a = amount;
    for (int i = 0; i < n; ++i) {
        if (!isPointSelected(curve, i)) continue;
        const Neighbours nb = neighboursOf(curve, i, n);
        const bool pSelected = isPointSelected(curve, nb.p);
        const bool qSelected = isPointSelected(curve, nb.q);
        if (pSelected == qSelected) {
            smoothPoint(curve, i, a);
            continue;
        }
        Point& c = curve.Points[i];
        const vecT<float> p = curve.Points[nb.p].XY;
        const vecT<float> q = curve.Points[nb.q].XY;
        const vecT<float> g = c.XY - p;
        const vecT<float> e = q - c.XY;
        if (e.y * g.y <= 0.0f) {
            if (qSelected) c.OV = {a, 0.0f};
            else c.IV = {1.0f - a, 1.0f};
            continue;
        }
        if (qSelected) {
            // The in-handle faces the unselected side: the out-handle continues it through the point.
            const vecT<float> inHandle = p + g * c.IV;
            c.OV = withLength(divideOrHalf(c.XY - inHandle, e), a);
        } else {
            const vecT<float> outHandle = c.XY + e * c.OV;
            // The out-handle mirrored through the point gives the direction; 1 - u then measures
            // it from the point instead of from p.
            const vecT<float> reflected = c.XY * 2.0f - outHandle;
            const vecT<float> u = divideOrHalf(reflected - p, g);
            c.IV = vecT<float>{1.0f, 1.0f} - withLength(vecT<float>{1.0f, 1.0f} - u, a);
        }
    }
}

}  // namespace UnoSpline
