/*
 * Turns polylines into polygons that cover their strokes. outlinePolyline splits the points at
 * separators and hands each run to outlineSubPath, which walks the vertices once and collects two
 * offset lists: side A along the normal and side B opposite it. At each corner the inner side
 * takes the miter rule and the outer one the join style. Side B is finally appended backwards, so
 * an open path becomes one loop with its caps and a closed path two loops. The style object
 * carries the half width, miter limit and side lists between these steps, so one style serves one
 * call at a time.
 */
#include "QV_View/Drawing/QV_StrokeOutliner.h"

#include <cmath>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Geometry/QV_GeometryMath.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_StrokeOutliner {
namespace {

using V = vecT<float>;
using QV_Geometry::cross;
using QV_Geometry::dot;
using QV_Geometry::length;

// The points must differ, or the division is by zero; outlineSubPath skips coincident points for
// this reason. From (0,0) to (10,0) the normal is (0,1).
V unitNormal(V p, V q) {
    const V d = q - p;
    const float len = length(d);
    return {-d.y / len, d.x / len};
}

V rotated(V v, const float cosPair[2], const float sinPair[2]) {
    return {cosPair[0] * v.x + sinPair[0] * v.y, cosPair[1] * v.y + sinPair[1] * v.x};
}

// The intersection of the lines a0-a1 and b0-b1 with the parameters along each; false when they are parallel.
bool intersectLines(V a0, V a1, V b0, V b1, V& at, float& alongA, float& alongB) {
    const V da = a1 - a0;
    const V db = b1 - b0;
    const float denominator = cross(da, db);
    // On this path the outputs stay untouched, so a caller must supply its own fallback point.
    if (std::fabs(denominator) < 1e-5f) return false;
    const V ab = b0 - a0;
    alongA = cross(ab, db) / denominator;
    alongB = cross(ab, da) / denominator;
    at = a0 + da * alongA;
    return true;
}

// The two side-A points and their mirrors through q on side B for the miter at q, cut at half the miter limit.
struct MiterPoints {
    V a[2];
    V b[2];
    // 1 for a full miter, 2 for a cut one, whose points are in path order: previous edge first,
    // then next.
    int count = 0;
};

MiterPoints miterRule(const QV_StrokeStyle& style, V q, V w, V n, V qa, V l, V k) {
    MiterPoints m;
    const V x = q * 2.0f - w;
    const V wx = w - x;
    // The limit is measured across the whole miter, from w to its mirror, which is twice the
    // distance from q.
    if (style.miterLimit > length(wx)) {
        m.a[0] = w;
        m.b[0] = x;
        m.count = 1;
        return m;
    }
    const V toW = w - q;
    const float distance = length(toW);
    const V e = distance > 0.0f ? toW * (1.0f / distance) : V{0.0f, 0.0f};
    // The cut runs at right angles to the miter, half the limit away from q. With half width 2 and
    // miter factor 4 the limit is 8, so the cut lies 4 from q.
    const V y = q + e * (style.miterLimit * 0.5f);
    const V along{-e.y, e.x};
    float unusedA = 0.0f;
    float unusedB = 0.0f;
    if (!intersectLines(y, y + along, n, qa, m.a[0], unusedA, unusedB)) m.a[0] = (n + qa) * 0.5f;
    if (!intersectLines(y, y + along, l, k, m.a[1], unusedA, unusedB)) m.a[1] = (l + k) * 0.5f;
    m.b[0] = q * 2.0f - m.a[0];
    m.b[1] = q * 2.0f - m.a[1];
    m.count = 2;
    return m;
}

void appendSide(std::vector<V>& list, const V* points, int count) { list.insert(list.end(), points, points + count); }

}  // namespace

void addCap(QV_StrokeStyle& style, std::vector<V>& list, bool extended, bool atEnd, V point, V normal) {
    const float hw = style.halfWidthX;
    const V offset = normal * hw;
    const V quarter{normal.y, -normal.x};
    // The quarter turn of the normal points along the stroke, so it leads outwards at the end and
    // must be negated at the start.
    const V away = atEnd ? quarter : quarter * -1.0f;
    if (extended || style.capStyle == 1) {
        const V push = away * (extended ? hw * style.miterFactor * 0.5f : hw);
        list.push_back(point - offset + push);
        list.push_back(point + offset + push);
        return;
    }
    list.push_back(point - offset);
    if (style.capStyle == 2) {
        const int diameter = int(2.0f * hw);
        // Points between the two corners, spaced about one unit along the diameter: half width 5
        // gives 8 points and steps of 180 / 9 = 20 degrees.
        const int m = diameter < 3 ? 1 : diameter - 2;
        // Turning -normal by a positive angle heads for the quarter turn; the cap must head away from the stroke.
        const double step = (atEnd ? 180.0 : -180.0) / double(m + 1);
        float cosPair[2];
        float sinPair[2];
        QV_Geometry::makeRotation(cosPair, sinPair, step);
        V v = offset * -1.0f;
        for (int i = 0; i < m; ++i) {
            v = rotated(v, cosPair, sinPair);
            list.push_back(point + v);
        }
    }
    list.push_back(point + offset);
}

void addRoundJoin(QV_StrokeStyle&, std::vector<V>& list, bool, V centre, V from, V to) {
    list.push_back(from);
    const V f = from - centre;
    const V t = to - centre;
    const float lengths = length(f) * length(t);
    if (lengths > 0.0f) {
        // Rounding can push the quotient just past 1, where acos would return NaN.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, dot(f, t) / lengths));
        const double theta = std::acos(double(cosine)) * 180.0 / 3.14159265358979323846;
        // About one step per unit of chord. A right-angle join of radius 5 has a chord of 7.07, so
        // 7 steps and 6 points between the ends.
        const int k = std::max(2, int(length(from - to)));
        float cosPair[2];
        float sinPair[2];
        // The sign of the cross product makes the arc turn the short way round.
        QV_Geometry::makeRotation(cosPair, sinPair, (cross(f, t) >= 0.0f ? theta : -theta) / k);
        V v = f;
        for (int i = 1; i < k; ++i) {
            v = rotated(v, cosPair, sinPair);
            list.push_back(centre + v);
        }
    }
    list.push_back(to);
}

void outlineSubPath(QV_StrokeStyle& style, const V* points, int count, std::vector<V>& out, bool closed,
                    float width) {
    const float hw = width * 0.5f;
    // Set before any cap or join, since addCap reads the half width and miterRule the limit.
    style.halfWidthX = style.halfWidthY = hw;
    style.miterLimit = style.miterFactor * hw;
    if (count < 2) return;
    V p = points[0];
    int qi = 1;
    if (points[1] == p) {
        qi = -1;
        for (int i = 2; i <= count - 2; ++i) {
            if (!(points[i] == p)) {
                qi = i;
                break;
            }
        }
        if (qi < 0) {
            QV_STD::printMessage("empty line not being outlined");
            return;
        }
    }
    V q = points[qi];
    V t = unitNormal(p, q);
    if (count == 2) {
        // The end cap is the start cap of the reversed line.
        addCap(style, out, false, false, p, t);
        addCap(style, out, false, false, q, t * -1.0f);
        return;
    }
    std::vector<V>& sideA = style.sideA;
    std::vector<V>& sideB = style.sideB;
    sideA.clear();
    sideB.clear();
    if (!closed) addCap(style, sideA, false, false, p, t);
    // A closed path walks on past the last point to the first join again, so every vertex gets its join.
    const int last = closed ? count + qi : count - 1;
    // With 4 points and qi = 1, a closed path takes v from points 2, 3, 0, 1 and so joins at 1, 2,
    // 3, 0.
    for (int i = qi + 1; i <= last; ++i) {
        const V v = points[i % count];
        // q and its normal stay as they are, so the next distinct point is joined to the last real
        // segment.
        if (std::fabs(v.x - q.x) < 0.001f && std::fabs(v.y - q.y) < 0.001f) continue;
        const V u = unitNormal(q, v);
        const V h = t + u;
        // The squared length is 2 + 2 cos(turn), so this accepts turns below roughly 0.6 degrees.
        if (dot(h, h) > 3.9999f) {
            // Straight on: nothing to join.
        } else if (std::fabs(h.x) < 0.001f && std::fabs(h.y) < 0.001f) {
            // The path turns back on itself and the two normals cancel. Each side gets a squared
            // end pushed half the miter limit past q, and its two points carry it across to the
            // other edge of the stroke.
            addCap(style, sideA, true, false, q, u);
            addCap(style, sideB, true, true, q, t);
        } else {
            const V m = t * hw;
            const V j = u * hw;
            const V n = p + m;
            const V qa = q + m;
            const V l = q + j;
            const V k = v + j;
            V w{};
            float alongPrevious = -1.0f;
            float alongNext = -1.0f;
            if (!intersectLines(n, qa, l, k, w, alongPrevious, alongNext)) {
                // The offset edges count as parallel here; the -1 values keep side A from being
                // taken for the inner side.
                w = (n + qa) * 0.5f;
                alongPrevious = alongNext = -1.0f;
            }
            // Side A is the inner side when its offset edges really meet within their lengths. For
            // (0,0), (10,0), (10,10) at width 2 they meet at w = (9,1), at 0.9 and 0.1 of their
            // lengths, and the outer corner is the mirror (11,-1).
            const bool aInner = alongPrevious >= 0.0f && alongPrevious <= 1.0f && alongNext >= 0.0f && alongNext <= 1.0f;
            const MiterPoints miter = miterRule(style, q, w, n, qa, l, k);
            const bool aTakesMiter = aInner || style.joinStyle == 0;
            const bool bTakesMiter = !aInner || style.joinStyle == 0;
            if (aTakesMiter) appendSide(sideA, miter.a, miter.count);
            else if (style.joinStyle == 1) sideA.insert(sideA.end(), {qa, l});
            else addRoundJoin(style, sideA, false, q, qa, l);
            if (bTakesMiter) appendSide(sideB, miter.b, miter.count);
            else if (style.joinStyle == 1) sideB.insert(sideB.end(), {q - m, q - j});
            else addRoundJoin(style, sideB, true, q, q - m, q - j);
        }
        p = q;
        q = v;
        t = u;
    }
    // The end cap goes on side B, whose reversal below makes it follow side A's last point.
    if (!closed) addCap(style, sideB, false, true, q, t);
    out.insert(out.end(), sideA.begin(), sideA.end());
    // The reversed second loop winds against the first, which leaves the inside of a ring empty
    // under a non-zero fill.
    if (closed) out.push_back(QV_Geometry::kSeparator);
    out.insert(out.end(), sideB.rbegin(), sideB.rend());
}

void outlinePolyline(QV_StrokeStyle& style, const V* points, int count, std::vector<V>& out, bool closed,
                     float width) {
    // Emptied before the count is checked, so a failed call leaves no old outline; the input
    // points must not lie in this list.
    out.clear();
    if (count <= 1) {
        QV_STD::printMessage("inNumPoints < 2");
        return;
    }
    int start = 0;
    // Runs one past the last point so that the final run is handled without a closing separator.
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[i])) continue;
        if (i - start >= 2) {
            if (!out.empty()) out.push_back(QV_Geometry::kSeparator);
            outlineSubPath(style, points + start, i - start, out, closed, width);
        }
        start = i + 1;
    }
    while (!out.empty() && QV_Geometry::isSeparator(out.back())) out.pop_back();
}

}  // namespace QV_StrokeOutliner
