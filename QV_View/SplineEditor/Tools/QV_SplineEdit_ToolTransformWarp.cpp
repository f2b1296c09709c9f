/*
 * Warps the span with smooth curves that carry the grabbed point towards the mouse while 0 and 1
 * stay in place. Each tool hands warpSpan a function that builds a map from a start and a target
 * value. warpSpan calls it once for the heights and once for x normalised to the span, and skips a
 * map marked as absent. The two tools differ only in the map: a bias curve with a solved
 * parameter, or the mean of two power curves.
 */
#include <algorithm>
#include <cmath>

#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"

namespace UNO_Warp {

// g = 0.5 gives the identity. With g = 0.75, t = 0.25 becomes 0.1875 / 0.375 = 0.5.
double bias(double g, double t) { return g * t / ((2.0 * t - 1.0) * g + (1.0 - t)); }

// Solves by bisection, since the bias value rises with g: a lower target searches below 0.5, a
// higher one above it. A target beyond what the bracket can reach gets the nearer end. For start
// 0.25 and target 0.5 the result approaches 0.75; fifty halvings narrow the bracket to about
// 4e-16.
double solveBias(double start, double target, double lower, double upper) {
    const double s = std::clamp(start, lower, upper);
    const double m = std::clamp(target, lower, upper);
    if (m - s == 0.0) return 0.5;
    double lo = s > m ? 0.00001 : 0.5;
    double hi = s > m ? 0.5 : 0.9999;
    const double atLo = bias(lo, s);
    const double atHi = bias(hi, s);
    if (m > atLo && m > atHi) return atLo > atHi ? lo : hi;
    if (m < atLo && m < atHi) return atLo < atHi ? lo : hi;
    double errorLo = atLo - m;
    double g = (lo + hi) / 2.0;
    for (int step = 0; step < 50; ++step) {
        const double error = bias(g, s) - m;
        if ((error < 0.0) == (errorLo < 0.0)) {
            lo = g;
            errorLo = error;
        } else {
            hi = g;
        }
        g = (lo + hi) / 2.0;
    }
    return g;
}

}  // namespace UNO_Warp

namespace {

// The span's x range, or false when it has no width or the grabbed x sits on one of its ends.
bool spanWidth(const UnoSpline::Array& curve, int first, int last, float grabbedX, float& left, float& width) {
    if (first > last) return false;
    left = curve.Points[first].XY.x;
    width = curve.Points[last].XY.x - left;
    return width > 0.0f && grabbedX > left && grabbedX < left + width;
}

// Applies a map of 0..1 onto itself to the span's y, then to its x normalised to the span's width.
template <typename MakeMap>
void warpSpan(UnoSpline::Array& curve, int first, int last, vecT<float> start, vecT<float> mouse, MakeMap makeMap) {
    if (first < 0 || last >= curve.validCount()) return;
    UnoSpline::Point* points = curve.Points;
    if (auto map = makeMap(double(start.y), double(std::clamp(mouse.y, 0.0f, 1.0f)), true)) {
        for (int i = first; i <= last; ++i) points[i].XY.y = float(map(double(points[i].XY.y)));
    }
    // The heights are done by now, as they need no width. A span that fails this test keeps its x
    // values.
    float left = 0.0f;
    float width = 0.0f;
    if (!spanWidth(curve, first, last, start.x, left, width)) return;
    const double s = double(start.x - left) / double(width);
    const double m = double(std::clamp(mouse.x, left, left + width) - left) / double(width);
    if (auto map = makeMap(s, m, false)) {
        for (int i = first; i <= last; ++i) {
            float& x = points[i].XY.x;
            x = float(map(double(x - left) / double(width)) * double(width) + double(left));
        }
    }
}

// A map that may be absent: the identity is never applied.
template <typename F>
struct OptionalMap {
    F f;
    bool present;
    explicit operator bool() const { return present; }
    double operator()(double t) const { return f(t); }
};
// Lets the compiler deduce F, because a lambda's type cannot be written out.
template <typename F>
OptionalMap<F> optionalMap(F f, bool present) {
    return {f, present};
}

}  // namespace

void UNO_WarpTool::transform(vecT<float> position) {
    warpSpan(*curve, spanFirst, spanLast, startPosition, position, [](double s, double m, bool vertical) {
        // Keeps both values off 0 and 1, which the bias curve leaves in place whatever g is.
        const double bound = vertical ? 0.00001 : 0.0001;
        const double g = UNO_Warp::solveBias(s, m, bound, 1.0 - bound);
        return optionalMap([g](double t) { return UNO_Warp::bias(g, t); }, g != 0.5);
    });
}

void UNO_ExpLogWarpTool::transform(vecT<float> position) {
    warpSpan(*curve, spanFirst, spanLast, startPosition, position, [](double start, double target, bool) {
        const double s = std::clamp(start, 0.0001, 0.9999);
        const double m = std::clamp(target, 0.0001, 0.9999);
        // p makes s to the power p equal m, and q does the same for the distances from 1, so both
        // curves pass through (s, m) and so does their mean. For s = 0.25 and m = 0.5, p is 0.5
        // and q about 2.41. The clamps keep the logarithms finite and the divisors away from zero.
        const double p = std::log(m) / std::log(s);
        const double q = std::log(1.0 - m) / std::log(1.0 - s);
        return optionalMap([p, q](double t) { return (std::pow(t, p) + 1.0 - std::pow(1.0 - t, q)) / 2.0; },
                           m - s != 0.0 && p != 0.0);
    });
}
