/*
 * Turns the two shape values of a segment into the control points of one cubic and evaluates that
 * cubic at a parameter.
 */
#include "QV_View/Controls/Envelopes/QV_MultiStageCurve.h"

#include <cmath>

namespace QV_MultiStageCurve {

namespace {

vecT<float> towards(vecT<float> from, vecT<float> to, float fraction) {
    return {from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction};
}

}  // namespace

// The control points start on the straight line at one and two thirds, and stay there when both
// values are 0. Equal magnitudes go to the bend. From (0,0) to (1,1) with bend 0.5, both move
// halfway to (1,0), giving about (0.667,0.167) and (0.833,0.333), so the curve sags. Magnitudes up
// to 1 keep the control points inside the box.
SplineSegment segmentPiece(vecT<float> p0, vecT<float> p3, float sCurve, float bend) {
    const vecT<float> delta{p3.x - p0.x, p3.y - p0.y};
    vecT<float> p1{p0.x + delta.x * 0.33333f, p0.y + delta.y * 0.33333f};
    vecT<float> p2{p0.x + delta.x * 0.66667f, p0.y + delta.y * 0.66667f};
    // The corner above the start (start time, end level) and the one below the end (end time, start level).
    const vecT<float> startCorner{p0.x, p3.y};
    const vecT<float> endCorner{p3.x, p0.y};
    if (std::fabs(sCurve) > std::fabs(bend)) {
        if (sCurve > 0.0f) {
            p1 = towards(p1, startCorner, sCurve);
            p2 = towards(p2, endCorner, sCurve);
        } else {
            p1 = towards(p1, endCorner, -sCurve);
            p2 = towards(p2, startCorner, -sCurve);
        }
    } else if (bend > 0.0f) {
        p1 = towards(p1, endCorner, bend);
        p2 = towards(p2, endCorner, bend);
    } else if (bend < 0.0f) {
        p1 = towards(p1, startCorner, -bend);
        p2 = towards(p2, startCorner, -bend);
    }
    return {p0, p1, p2, p3};
}

// The four weights sum to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
vecT<float> pointAt(const SplineSegment& piece, float u) {
    const float v = 1.0f - u;
    const float a = v * v * v, b = 3.0f * v * v * u, c = 3.0f * v * u * u, d = u * u * u;
    return {a * piece.start.x + b * piece.c1.x + c * piece.c2.x + d * piece.end.x,
            a * piece.start.y + b * piece.c1.y + c * piece.c2.y + d * piece.end.y};
}

}  // namespace QV_MultiStageCurve
