/*
 * Cuts cubic splines and closed point polygons down to the part inside a clipping polygon. Both
 * jobs share one sign rule: a positive distance along an edge's normal is outside, so the clipping
 * polygon must be convex and wound so that an edge running towards +x has the inside at smaller y.
 * Splines are cut by one edge line after another, at the roots of a distance cubic. For point
 * polygons a walk along the subject classifies its points, emits crossings where it changes sides,
 * and gathers the edges passed outside as indices, from which corners are filled in later.
 */
#include "VoxarumFrame/Geometry/QV_GeometryClip.h"

#include "VoxarumFrame/Geometry/QV_GeometryMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Geometry {
namespace {

// Adding count first keeps the result in range for k = 0, which gives count - 1. In the point
// clipping, edge k runs from this vertex to vertex k.
int previousVertex(int k, int count) { return (k + count - 1) % count; }

// Signed distance of q from the line through a along its outward normal.
struct EdgeLine {
    vecT<float> a;
    vecT<float> normal;
    float distance(vecT<float> q) const { return dot(q - a, normal); }
};

// a and b must differ, since a zero length makes the normal not a number. From (10, 20) to (20,
// 20) the normal is (0, 1), so (15, 25) measures 5 (outside) and (15, 15) measures -5 (inside).
EdgeLine edgeLine(vecT<float> a, vecT<float> b) {
    const vecT<float> d = b - a;
    const float len = length(d);
    return {a, vecT<float>{-d.y, d.x} * (1.0f / len)};
}

// de Casteljau at t: the part before goes to head, the part after to tail.
void splitSegment(const SplineSegment& s, float t, SplineSegment& head, SplineSegment& tail) {
    auto lerp = [t](vecT<float> p, vecT<float> q) { return p + (q - p) * t; };
    const vecT<float> ab = lerp(s.start, s.c1), bc = lerp(s.c1, s.c2), cd = lerp(s.c2, s.end);
    const vecT<float> abc = lerp(ab, bc), bcd = lerp(bc, cd);
    const vecT<float> mid = lerp(abc, bcd);
    // Both parts share the same mid point, so they still join exactly.
    head = {s.start, ab, abc, mid};
    tail = {mid, bcd, cd, s.end};
}

// Keep leaves the segment as it was and Remove asks the caller to erase it. Reexamine means that
// the segment was replaced by a tail that may cross the line again, and Advance that it was
// already trimmed.
enum class SegmentCut { Keep, Remove, Reexamine, Advance };

// One segment against one edge line: what the walk does next.
SegmentCut cutSegment(std::vector<SplineSegment>& array, size_t i, const EdgeLine& line) {
    const SplineSegment s = array[i];
    // Distance to a line is affine, so the distances of the four control points are themselves the
    // Bezier coefficients of the curve's distance. Example: -30, -10, 10, 30 give a = b = 0, c =
    // 0.6 and d = -0.3, hence a root at t = 0.5 with a positive slope, and the first half is kept.
    const float s0 = line.distance(s.start), s1 = line.distance(s.c1);
    const float s2 = line.distance(s.c2), s3 = line.distance(s.end);
    // Scaled by 0.01 so that the solver's "near zero" limits suit distances in view units.
    const float a = 0.01f * (s3 - s0 + 3.0f * s1 - 3.0f * s2);
    const float b = 0.01f * 3.0f * (s0 - 2.0f * s1 + s2);
    const float c = 0.01f * 3.0f * (s1 - s0);
    const float d = 0.01f * s0;
    float found[3];
    const int count = solveCubic(found, a, b, c, d);
    float roots[3];
    int kept = 0;
    // A tail cut earlier starts on the line, so its start would turn up again as a root near 0;
    // the lower limit of 0.01 drops it.
    for (int k = 0; k < count; ++k)
        if (found[k] >= 0.01f && found[k] <= 1.0f) roots[kept++] = found[k];
    // The solver returns roots in no fixed order, but the loop below must meet the earliest
    // crossing first, so that a further root means a later crossing.
    for (int k = 1; k < kept; ++k)  // at most three: an insertion sort
        for (int m = k; m > 0 && roots[m - 1] > roots[m]; --m) std::swap(roots[m - 1], roots[m]);
    // A lone crossing in the last hundredth does not split the segment; it goes wholly with the
    // side of its start, which avoids a sliver.
    if (kept == 1 && roots[0] > 0.99f) return s0 > 0.0f ? SegmentCut::Remove : SegmentCut::Keep;
    for (int k = 0; k < kept; ++k) {
        const float t = roots[k];
        // The derivative of the distance cubic: negative means the curve is heading inside,
        // positive outside.
        const float slope = 3.0f * a * t * t + 2.0f * b * t + c;
        if (std::fabs(slope) < 0.01f) continue;  // touching, not crossing
        const bool more = k + 1 < kept;
        SplineSegment head, tail;
        splitSegment(s, t, head, tail);
        if (slope < 0.0f) {  // entering: the part after t is inside
            array[i] = tail;
            return more ? SegmentCut::Reexamine : SegmentCut::Advance;
        }
        array[i] = head;  // leaving: the part before t is inside
        // The tail goes in right behind the head, so after Advance the walk meets it next and cuts
        // it against the same line, where its later entry is found.
        if (more) array.insert(array.begin() + std::ptrdiff_t(i) + 1, tail);
        return SegmentCut::Advance;
    }
    // No crossing: the whole segment lies on one side, told by its end.
    return s3 > 0.0f ? SegmentCut::Remove : SegmentCut::Keep;
}

// Where the subject edge from f to t crosses the polygon edge from g to h; a collinear overlap counts as a
// crossing at the subject edge's midpoint.
bool crossEdge(vecT<float> f, vecT<float> t, vecT<float> g, vecT<float> h, vecT<float>* crossing) {
    const vecT<float> r = t - f;
    const vecT<float> s = h - g;
    const float denominator = cross(r, s);
    // Solves f + r * u = g + s * v by cross products. From (0, 0) to (4, 0) against (1, -1) to (1,
    // 3), the denominator is 16 and both numerators are 4 in size, so u = v = 0.25 and the
    // crossing is (1, 0).
    const float uNumerator = cross(g - f, s);
    const float vNumerator = cross(g - f, r);
    if (std::fabs(denominator) < 1e-5f && std::fabs(uNumerator) < 1e-5f && std::fabs(vNumerator) < 1e-5f) {
        *crossing = (f + t) * 0.5f;
        return true;
    }
    if (std::fabs(denominator) < 1e-5f) return false;
    const float u = uNumerator / denominator;
    const float v = vNumerator / denominator;
    // Both ends count, so a subject edge through a corner hits both polygon edges that meet there.
    // Written as a negation, the test also rejects values that are not numbers.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return false;
    *crossing = f + r * u;
    return true;
}

// The first crossing of the subject edge with the polygon, trying the edges from *edge on; *edge becomes the
// edge crossed. (0, 0) when none is crossed.
vecT<float> findCrossing(vecT<float> f, vecT<float> t, const std::vector<vecT<float>>& polygon, int* edge) {
    const int n = int(polygon.size());
    // The caller's edge is a starting guess; one out of range starts the search at 0. When nothing
    // is crossed, *edge keeps its value.
    const int start = (*edge >= 0 && *edge < n) ? *edge : 0;
    for (int step = 0; step < n; ++step) {
        const int k = (start + step) % n;
        vecT<float> crossing;
        if (crossEdge(f, t, polygon[size_t(previousVertex(k, n))], polygon[size_t(k)], &crossing)) {
            *edge = k;
            return crossing;
        }
    }
    return {0.0f, 0.0f};
}

// A crossing that float noise lost falls back to the boundary point nearest to the edge's far end.
vecT<float> crossingOrNearest(vecT<float> f, vecT<float> t, const std::vector<vecT<float>>& polygon, int* edge) {
    const vecT<float> crossing = findCrossing(f, t, polygon, edge);
    if (!(crossing == vecT<float>{0.0f, 0.0f})) return crossing;
    const int n = int(polygon.size());
    // Edges 1000 units or more from t are not considered; if none is nearer, the result stays (0,
    // 0) and *edge is unchanged.
    float best = 1000.0f;
    vecT<float> nearest = crossing;
    for (int k = 0; k < n; ++k) {
        const vecT<float> a = polygon[size_t(previousVertex(k, n))];
        const vecT<float> b = polygon[size_t(k)];
        vecT<float> offset;
        closestPointOnSegment(t, a, b, &offset);
        const float distance = length(offset);
        if (distance < best) {
            best = distance;
            // closestPointOnSegment gives the vector from the boundary point to t, so subtracting
            // it from t yields the boundary point.
            nearest = t - offset;
            *edge = k;
        }
    }
    return nearest;
}

// True when rising indices are the shorter way round. With 6 vertices, 5 to 1 is forward through
// 0, as 2 * 4 >= 6. At exactly half way the two directions use the same side: with 4 vertices, 0
// to 2 goes back through 3 and 2 to 0 goes forward through 3.
bool isForward(int from, int to, int count) {
    return from < to ? 2 * (to - from) < count : 2 * (from - to) >= count;
}

// Appends the polygon vertices of a boundary walk, leaving out the end that the subject itself supplies.
void appendWalk(std::vector<int>& walk, const std::vector<vecT<float>>& polygon, std::vector<vecT<float>>& out) {
    const int n = int(walk.size());
    // A walk that stays on one edge turns no corner, so nothing is added.
    if (n < 2) return;
    const int f = walk[size_t(n - 2)], l = walk[size_t(n - 1)], h = n / 2;
    if ((f < l && l - f >= h) || (f > l && f - l < h)) {
        // This changes the caller's list: after this call a walk is used up and must be reset
        // before it is extended again.
        walk.pop_back();
        for (int k = 0; k < n - 1; ++k) appendClipPoint(polygon[size_t(walk[size_t(k)])], out);
    } else {
        for (int k = 1; k < n; ++k) appendClipPoint(polygon[size_t(walk[size_t(k)])], out);
    }
}

}  // namespace

// Puts the real roots of a*t^3 + b*t^2 + c*t + d into roots, unsorted, and returns how many. The
// limits of 0.001 are absolute, so the scale of the coefficients decides when the cubic is treated
// as a quadratic or a line. A constant has no roots here, even when it is 0.
int solveCubic(float roots[3], float a, float b, float c, float d) {
    if (std::fabs(a) < 0.001f) {
        if (std::fabs(b) >= 0.001f) {
            const float discriminant = c * c - 4.0f * b * d;
            if (discriminant < 0.0f) return 0;
            const float root = std::sqrt(discriminant);
            // For b = 1, c = -3, d = 2 this gives 2 and then 1. A double root is reported twice.
            roots[0] = (root - c) / (2.0f * b);
            roots[1] = (-c - root) / (2.0f * b);
            return 2;
        }
        if (std::fabs(c) < 0.001f) return 0;
        roots[0] = -d / c;
        return 1;
    }
    // Dividing by a and substituting t = x - b1 / 3 removes the square term and leaves x^3 + p*x +
    // q. The sign of its discriminant tells three real roots (negative), a repeated one (zero) or
    // a single one (positive).
    const float b1 = b / a, c1 = c / a, d1 = d / a;
    const float p = c1 - b1 * b1 / 3.0f;
    const float q = (2.0f * b1 * b1 * b1 - 9.0f * b1 * c1 + 27.0f * d1) / 27.0f;
    const float discriminant = (q / 2.0f) * (q / 2.0f) + (p / 3.0f) * (p / 3.0f) * (p / 3.0f);
    const float shift = b1 / 3.0f;
    if (discriminant < 0.0f) {
        const float r = std::sqrt(-(p / 3.0f) * (p / 3.0f) * (p / 3.0f));
        // A negative discriminant implies p < 0, so r is above 0. Rounding can push the quotient
        // just past 1, where acos would give not a number, hence the clamp. Example: t^3 - 6t^2 +
        // 11t - 6 has p = -1 and q = 0, so phi is a right angle and the roots come out as 3, 1, 2.
        const float phi = std::acos(std::clamp(-q / (2.0f * r), -1.0f, 1.0f));
        const float m = 2.0f * std::cbrt(r);
        const float pi = std::numbers::pi_v<float>;
        roots[0] = m * std::cos(phi / 3.0f) - shift;
        roots[1] = m * std::cos((phi + 2.0f * pi) / 3.0f) - shift;
        roots[2] = m * std::cos((phi + 4.0f * pi) / 3.0f) - shift;
        return 3;
    }
    if (discriminant == 0.0f) {
        // The repeated root is listed once, as the second entry.
        const float v = -std::cbrt(q / 2.0f);
        roots[0] = 2.0f * v - shift;
        roots[1] = -v - shift;
        return 2;
    }
    const float root = std::sqrt(discriminant);
    // Cardano's formula; cbrt accepts the negative arguments that can occur here.
    roots[0] = std::cbrt(root - q / 2.0f) - std::cbrt(q / 2.0f + root) - shift;
    return 1;
}

// Pieces outside are dropped without boundary segments in their place, so a clipped sub-path may
// have gaps. Separators stay even when their sub-path is gone.
void clipSplinesToPolygon(std::vector<SplineSegment>& array, const std::vector<vecT<float>>& polygon) {
    const size_t n = polygon.size();
    if (n < 2) return;
    for (size_t e = 0; e < n; ++e) {
        const vecT<float> a = polygon[e], b = polygon[(e + 1) % n];
        // Two equal corners define no direction, and edgeLine would divide by zero.
        if (a == b) continue;
        const EdgeLine line = edgeLine(a, b);
        size_t i = 0;
        // A cubic crosses a line at most three times: a bound on re-examining one segment against one edge.
        int reexamined = 0;
        // The size is read afresh on each pass, because cutting can insert a segment and Remove
        // erases one.
        while (i < array.size()) {
            if (isSeparator(array[i])) {
                ++i;
                continue;
            }
            switch (cutSegment(array, i, line)) {
            case SegmentCut::Remove:
                // The next segment moves into slot i, so the index stays.
                array.erase(array.begin() + std::ptrdiff_t(i));
                reexamined = 0;
                break;
            case SegmentCut::Reexamine:
                // Leaves i in place so that the new tail is cut again; a fourth request in a row
                // falls through and moves on.
                if (++reexamined <= 3) break;
                [[fallthrough]];
            case SegmentCut::Keep:
            case SegmentCut::Advance:
                ++i;
                reexamined = 0;
                break;
            }
        }
    }
}

// Returns 1 inside, 0 on the boundary and -1 outside. *edgeIndex is both the first edge tried and
// a result: without findNearestEdge, an outside point leaves it at the first edge found to have
// the point beyond it. A null edgeIndex is allowed.
int classifyPointInPolygon(const vecT<float>& p, const std::vector<vecT<float>>& polygon, int* edgeIndex,
                           bool findNearestEdge) {
    const int n = int(polygon.size());
    int scratch = 0;
    int* edge = edgeIndex ? edgeIndex : &scratch;
    const int start = (*edge >= 0 && *edge < n) ? *edge : 0;
    int result = 1;
    int nearestEdge = -1;
    float nearestToMiddle = 1000.0f;
    for (int step = 0; step < n; ++step) {
        const int k = (start + step) % n;
        *edge = k;
        const vecT<float> a = polygon[size_t(previousVertex(k, n))];
        const vecT<float> b = polygon[size_t(k)];
        if (a == b) continue;
        if (p == b) return 0;
        const vecT<float> ab = b - a;
        // Position of p's foot along the edge: 0 at a, 1 at b.
        const float d = dot(p - a, ab) / dot(ab, ab);
        const float offset = edgeLine(a, b).distance(p);
        if (offset == 0.0f && d >= 0.0f && d <= 1.0f) return 0;
        if (offset > 0.0f) {
            if (!findNearestEdge) return -1;
            result = -1;
            // Among the edges that p lies beyond, the one whose middle is closest to the foot
            // wins, measured in edge lengths: a foot at 0.6 (0.1 off) beats one at 1.8 (1.3 off).
            if (std::fabs(d - 0.5f) < nearestToMiddle) {
                nearestToMiddle = std::fabs(d - 0.5f);
                nearestEdge = k;
            }
        }
    }
    if (findNearestEdge) *edge = nearestEdge >= 0 ? nearestEdge : 0;
    return result;
}

// Extends the walk index by index, the shorter way round, until it ends at target. With 6
// vertices, {5} and target 1 become {5, 0, 1}.
void addBoundaryIndices(std::vector<int>& walk, int target, int vertexCount) {
    if (walk.empty()) {
        walk.push_back(target);
        return;
    }
    if (walk.back() == target) return;
    const bool forward = isForward(walk.back(), target, vertexCount);
    if (walk.size() >= 2) {
        const int f = walk[walk.size() - 2];
        // Going back to the edge just left cancels the last step instead of recording a detour.
        if (f == target) {
            walk.pop_back();
            return;
        }
        // On a change of direction the walk is unwound first. With 8 vertices, {1, 2, 3} and
        // target 1 shrink to {1}; target 0 unwinds to {1} and then continues to {1, 0}.
        if (isForward(f, walk.back(), vertexCount) != forward) {
            while (walk.size() > 1 && walk.back() != target) walk.pop_back();
            if (walk.back() == target) return;
        }
    }
    int index = walk.back();
    // The bound ends the loop even if target is not a valid index.
    for (int added = 0; added < vertexCount; ++added) {
        index = forward ? (index + 1) % vertexCount : (index + vertexCount - 1) % vertexCount;
        walk.push_back(index);
        if (index == target) break;
    }
}

// Handles a subject edge whose two ends are outside but which may pass through the polygon. Unless
// exactly two crossings are found it returns false and leaves out, walk and both edge results
// untouched.
bool resolveShootThrough(const vecT<float>& from, const vecT<float>& to, const std::vector<vecT<float>>& polygon,
                         std::vector<vecT<float>>& out, std::vector<int>& walk, int* firstEdge, int* secondEdge) {
    const int n = int(polygon.size());
    vecT<float> crossings[2];
    int edges[2] = {0, 0};
    int found = 0;
    for (int k = 0; k < n; ++k) {
        vecT<float> crossing;
        if (!crossEdge(from, to, polygon[size_t(previousVertex(k, n))], polygon[size_t(k)], &crossing)) continue;
        if (found < 2) {
            crossings[found] = crossing;
            edges[found] = k;
        }
        ++found;
    }
    if (found == 0) return false;
    if (found != 2) {
        QV_STD::printMessage("ALERT resolveShootThrough numCrossingsFound != 0");
        return false;
    }
    auto squaredFrom = [&](vecT<float> q) { return dot(q - from, q - from); };
    // Crossings were found in polygon order; the subject's direction needs the entry before the
    // exit.
    if (squaredFrom(crossings[1]) < squaredFrom(crossings[0])) {
        std::swap(crossings[0], crossings[1]);
        std::swap(edges[0], edges[1]);
    }
    *firstEdge = edges[0];
    *secondEdge = edges[1];
    // The corners passed on the way to the entry edge must precede the two crossings in the
    // output.
    addBoundaryIndices(walk, *firstEdge, n);
    appendWalk(walk, polygon, out);
    appendClipPoint(crossings[0], out);
    appendClipPoint(crossings[1], out);
    return true;
}

// Both checks only log; the point is appended in either case. (0, 0) is also what findCrossing
// returns for no crossing.
void appendClipPoint(const vecT<float>& p, std::vector<vecT<float>>& out) {
    if (!out.empty()) {
        const vecT<float> last = out.back();
        if (std::fabs(p.x - last.x) > 1500.0f || std::fabs(p.y - last.y) > 1500.0f) {
            QV_STD::printMessage("Large Jump %f %f - %f %f", double(p.x), double(p.y), double(last.x),
                                 double(last.y));
            QV_STD::printBacktrace();
        }
    }
    if (p == vecT<float>{0.0f, 0.0f}) {
        QV_STD::printMessage("ZeroVector");
        QV_STD::printBacktrace();
    }
    out.push_back(p);
}

bool clipPolygon(const std::vector<vecT<float>>& subject, const std::vector<vecT<float>>& polygon,
                 std::vector<vecT<float>>& out) {
    // out is not cleared here, and an empty out later means that nothing has been emitted yet, so
    // callers must pass an empty list.
    if (subject.size() < 2) {
        QV_STD::printMessage("Path to small to clip");
        return false;
    }
    if (polygon.size() < 2) {
        QV_STD::printMessage("Path to small to be clipping path");
        return false;
    }
    const int n = int(polygon.size());
    std::vector<int> walk;
    walk.reserve(size_t(n) + 1);
    const vecT<float> last = subject.back();
    const vecT<float> p0 = subject.front();
    int lastEdge = 0;
    int edge = 0;
    const int lastClass = classifyPointInPolygon(last, polygon, &lastEdge, true);
    const int firstClass = classifyPointInPolygon(p0, polygon, &edge, true);
    const bool firstOutside = firstClass < 0;
    // Set when the subject first enters while out is still empty; -1 means there is no such entry
    // to close to.
    int firstEntryEdge = -1;
    if (firstOutside) {
        if (lastClass >= 0) {
            // The subject is closed, so its edge from the last point to the first is handled
            // before the loop. Passing edge itself makes the walk below start at the edge crossed.
            appendClipPoint(crossingOrNearest(last, p0, polygon, &edge), out);
        } else if (lastEdge != edge) {
            int first = 0, second = 0;
            if (resolveShootThrough(last, p0, polygon, out, walk, &first, &second)) walk.clear();
        }
        addBoundaryIndices(walk, edge, n);
    } else {
        if (lastClass < 0) {
            // A copy, so that edge stays the starting guess for the next point.
            int crossingEdge = edge;
            appendClipPoint(crossingOrNearest(last, p0, polygon, &crossingEdge), out);
        }
        appendClipPoint(p0, out);
    }
    bool previousOutside = firstOutside;
    for (size_t i = 1; i < subject.size(); ++i) {
        const vecT<float> q = subject[i - 1];
        const vecT<float> p = subject[i];
        // Classification starts at the previous edge, so for two outside points an unchanged edge
        // means both lie beyond the same line, and the stretch between them cannot enter the
        // polygon.
        const int rememberedEdge = edge;
        const bool outside = classifyPointInPolygon(p, polygon, &edge, false) < 0;
        if (!outside && previousOutside) {
            int crossingEdge = edge;
            const vecT<float> crossing = crossingOrNearest(q, p, polygon, &crossingEdge);
            if (out.empty()) {
                // There is no earlier exit to connect to yet; the corners leading here are added
                // after the loop, when the last exit is known.
                firstEntryEdge = crossingEdge;
            } else {
                addBoundaryIndices(walk, crossingEdge, n);
                appendWalk(walk, polygon, out);
            }
            appendClipPoint(crossing, out);
            walk.clear();
            appendClipPoint(p, out);
        } else if (!outside) {
            appendClipPoint(p, out);
        } else if (!previousOutside) {
            int crossingEdge = edge;
            appendClipPoint(crossingOrNearest(q, p, polygon, &crossingEdge), out);
            // The new walk starts at the edge through which the subject left.
            walk.assign(1, crossingEdge);
        } else if (edge != rememberedEdge) {
            int first = 0, second = 0;
            // After a pass through the polygon the walk restarts at the exit edge; otherwise it
            // just follows the subject round the outside.
            if (resolveShootThrough(q, p, polygon, out, walk, &first, &second)) walk.assign(1, second);
            else addBoundaryIndices(walk, edge, n);
        }
        previousOutside = outside;
    }
    if (firstOutside && firstEntryEdge >= 0) {
        // Joins the last exit to the first entry along the boundary, which closes the output.
        addBoundaryIndices(walk, firstEntryEdge, n);
        appendWalk(walk, polygon, out);
    }
    return true;
}

}  // namespace QV_Geometry
