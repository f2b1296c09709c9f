// Flattening, repairing and building spline arrays.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Geometry/QV_GeometryMath.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Geometry {
namespace {

// The four weights sum to 1 for every t: 0 gives start, and 0.5 weighs the ends 0.125 each and the
// handles 0.375 each.
vecT<float> bezierPoint(const SplineSegment& s, float t) {
    const float u = 1.0f - t;
    const float b0 = u * u * u;
    const float b1 = 3.0f * u * u * t;
    const float b2 = 3.0f * u * t * t;
    const float b3 = t * t * t;
    return s.start * b0 + s.c1 * b1 + s.c2 * b2 + s.end * b3;
}

// The arc of at most 90 degrees from start around centre.
void appendArcPiece(std::vector<SplineSegment>& array, vecT<float> centre, vecT<float> start, float angleDegrees) {
    const vecT<float> radius = start - centre;
    const float r = length(radius);
    const float phiDegrees = float(std::atan2(radius.y, radius.x) * 180.0 / std::numbers::pi);
    const double phi = phiDegrees * std::numbers::pi / 180.0;
    const double a = angleDegrees * std::numbers::pi / 180.0;
    // Handle length as a fraction of the radius, about 0.5523 for 90 degrees. A negative angle
    // makes k negative too, so one formula serves both directions.
    const double k = 4.0 / 3.0 * std::tan(a / 4.0);
    const double ca = std::cos(a), sa = std::sin(a);
    // The arc is built around the origin from the +x axis; place then turns it by phi, the angle
    // of start, and moves it to centre. c2 is end stepped back by k along the tangent there.
    const vecT<float> c1{r, float(r * k)};
    const vecT<float> c2{float(r * (ca + k * sa)), float(r * (sa - k * ca))};
    const vecT<float> end{float(r * ca), float(r * sa)};
    const float cp = float(std::cos(phi)), sp = float(std::sin(phi));
    auto place = [&](vecT<float> v) { return vecT<float>{v.x * cp - v.y * sp, v.x * sp + v.y * cp} + centre; };
    QV_STD::printMessage("end %f %f %f %f", double(end.x), double(end.y), double(place(end).x),
                         double(place(end).y));
    QV_STD::printMessage("%f rotate %f", double(angleDegrees), double(phiDegrees));
    // start goes in as passed, not recomputed, so it equals the previous piece's end exactly and
    // no hole appears between pieces.
    array.push_back({start, place(c1), place(c2), place(end)});
}

}  // namespace

// Handles at the thirds make the point move evenly with t: from 0 to 9 they lie at 3 and 6.
SplineSegment straightSegment(vecT<float> a, vecT<float> b) {
    const vecT<float> third = (b - a) * (1.0f / 3.0f);
    return {a, a + third, b - third, b};
}

void flattenSplineSegment(std::vector<vecT<float>>& points, const SplineSegment& s) {
    if (s.start == s.end) return;
    if (points.empty()) {
        points.push_back(s.start);
    } else {
        // A start within 0.1 of the last point is left out, so joined segments share one point.
        const vecT<float> gap = s.start - points.back();
        if (length(gap) > 0.1f) points.push_back(s.start);
    }
    // Exact float equality of the ratios: a nearly straight segment is flattened, and so is one parallel to an
    // axis (its 0/0 ratio is not a number); both still give points on their line.
    const float dx = s.end.x - s.start.x;
    const float dy = s.end.y - s.start.y;
    if ((s.c1.x - s.start.x) / dx == (s.c1.y - s.start.y) / dy &&
        (s.c2.x - s.start.x) / dx == (s.c2.y - s.start.y) / dy) {
        points.push_back(s.end);
        return;
    }
    // Clamped as a float: a huge or not-a-number length has no int (not a number gives the fewest).
    const float segments = 0.3f * std::sqrt(dx * dx + dy * dy);
    // n counts the start, which the list already covers, so n - 1 points are added: a chord of 100
    // gives n = 30 and 29 points, a short one 4.
    const int n = segments >= 5.0f ? int(std::min(segments, 256.0f)) : 5;
    const float step = 1.0f / float(n - 1);
    float t = 0.0f;
    for (int k = 1; k < n; ++k) {
        t += step;
        points.push_back(bezierPoint(s, t));
    }
}

void flattenSplineArray(std::vector<vecT<float>>& points, const std::vector<SplineSegment>& array) {
    for (const SplineSegment& s : array) {
        if (isSeparator(s)) points.push_back(kSeparator);
        else flattenSplineSegment(points, s);
    }
}

void closeHolesInSplineArray(std::vector<SplineSegment>& array) {
    size_t i = 1;
    while (i < array.size()) {
        if (isSeparator(array[i])) {
            i += 2;  // the next sub-path's first segment has no predecessor to meet
        } else if (array[i].start == array[i - 1].end) {
            i += 1;
        } else {
            // The bridge takes index i and the old segment moves to i + 1, where it now meets its
            // predecessor, so the step of 2 passes both.
            array.insert(array.begin() + std::ptrdiff_t(i), straightSegment(array[i - 1].end, array[i].start));
            i += 2;
        }
    }
}

void prepareSplineArray(std::vector<SplineSegment>& array, bool closed) {
    if (array.size() < 2) return;
    closeHolesInSplineArray(array);
    if (!closed) return;
    bool open = false;
    vecT<float> subPathStart;
    vecT<float> lastEnd;
    for (size_t i = 0; i < array.size(); ++i) {
        if (isSeparator(array[i]) || i + 1 == array.size()) {
            if (open && !(lastEnd == subPathStart)) {
                // At a separator the closing line goes in ahead of it and so belongs to the
                // sub-path it ends.
                array.insert(array.begin() + std::ptrdiff_t(i), straightSegment(lastEnd, subPathStart));
                ++i;
            }
            open = false;
            continue;
        }
        if (!open) {
            subPathStart = array[i].start;
            open = true;
        }
        lastEnd = array[i].end;
    }
}

void appendArcSplines(std::vector<SplineSegment>& array, const vecT<float>& centre, vecT<float> start,
                      float angleDegrees) {
    if (angleDegrees == 0.0f) return;
    // Each piece continues from the end of the one before: 200 degrees become 90, 90 and 20. The
    // strict comparison leaves an exact 90 to the last call, so no piece of zero sweep follows.
    while (angleDegrees > 90.0f) {
        appendArcPiece(array, centre, start, 90.0f);
        start = array.back().end;
        angleDegrees -= 90.0f;
    }
    while (angleDegrees < -90.0f) {
        appendArcPiece(array, centre, start, -90.0f);
        start = array.back().end;
        angleDegrees += 90.0f;
    }
    appendArcPiece(array, centre, start, angleDegrees);
}

// Laid out for componentwise products: cosPair * (x, y) + sinPair * (y, x) is the point turned by
// the angle.
void makeRotation(float cosPair[2], float sinPair[2], double angleDegrees) {
    const double theta = angleDegrees * std::numbers::pi / 180.0;
    cosPair[0] = cosPair[1] = float(std::cos(theta));
    sinPair[0] = float(-std::sin(theta));
    sinPair[1] = float(std::sin(theta));
}

}  // namespace QV_Geometry
