/*
 * Solves the tridiagonal system of a natural cubic spline in one forward and one backward pass,
 * then evaluates the cubic of the interval an x falls into. resample is the self-contained path
 * through it: it builds a local spline and evaluates that at whole steps of x. build has to run
 * before evaluate gives anything but 0.
 */
#include "QV_View/Controls/EQ/NaturalCubicSpline.h"

#include <cmath>

namespace {
float splineDivide(float numerator, float divisor) { return divisor == 0.0f ? 0.0f : numerator / divisor; }
}  // namespace

void NaturalCubicSpline::build(const std::vector<vecT<float>>& points) {
    const size_t n = points.size();
    if (n < 2) return;
    const size_t m = n - 1;
    std::vector<float> h(m), l(n), mu(n), z(n), c(n);
    for (size_t i = 0; i < m; ++i) h[i] = points[i + 1].x - points[i].x;
    l[0] = 1.0f;
    mu[0] = 0.0f;
    z[0] = 0.0f;
    for (size_t i = 1; i < m; ++i) {
        // Forward elimination: row i needs mu and z of row i - 1. The first and last rows are set
        // by hand so that c is 0 there.
        l[i] = 2.0f * (points[i + 1].x - points[i - 1].x) - h[i - 1] * mu[i - 1];
        mu[i] = splineDivide(h[i], l[i]);
        const float alpha = 3.0f * splineDivide(points[i + 1].y - points[i].y, h[i]) -
                            3.0f * splineDivide(points[i].y - points[i - 1].y, h[i - 1]);
        z[i] = splineDivide(alpha - h[i - 1] * z[i - 1], l[i]);
    }
    l[m] = 1.0f;
    z[m] = 0.0f;
    c[m] = 0.0f;
    std::vector<Coefficients> records(m);
    // Runs downwards because c[k] needs c[k + 1]. Two points give one record with c = d = 0, a
    // straight line.
    for (size_t k = m; k-- > 0;) {
        c[k] = z[k] - mu[k] * c[k + 1];
        const float b = splineDivide(points[k + 1].y - points[k].y, h[k]) - h[k] * (c[k + 1] + 2.0f * c[k]) / 3.0f;
        const float d = splineDivide(c[k + 1] - c[k], 3.0f * h[k]);
        records[k] = {points[k].x, points[k].y, b, c[k], d};
    }
    coefficients_.insert(coefficients_.end(), records.begin(), records.end());
}

float NaturalCubicSpline::evaluate(float x) const {
    if (coefficients_.empty()) return 0.0f;
    size_t found = 0;
    while (found < coefficients_.size() && coefficients_[found].x < x) ++found;
    // Beyond either end the nearest record's cubic is extended.
    const Coefficients& r = coefficients_[found == 0 ? 0 : found - 1];
    const float u = x - r.x;
    return r.a + u * (r.b + u * (r.c + u * r.d));
}

void NaturalCubicSpline::resample(const std::vector<vecT<float>>& points, std::vector<vecT<float>>& out) {
    // The copy lets `out` be the same vector as `points`, which clear() would otherwise empty.
    const std::vector<vecT<float>> copy = points;
    out.clear();
    if (copy.size() < 3) return;
    NaturalCubicSpline spline;
    spline.build(copy);
    out.push_back(copy.front());
    const float last = copy.back().x;
    for (float x = std::trunc(copy.front().x); x < last; x += 1.0f) out.push_back({x, spline.evaluate(x)});
    out.push_back(copy.back());
}
