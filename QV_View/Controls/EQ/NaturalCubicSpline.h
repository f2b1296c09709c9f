#pragma once
// A natural cubic spline through points of increasing x (second derivative 0 at both ends), sampled at every
// integer x between the first and the last point. The spline EQ view turns about 200 response points per band
// into one point per pixel column with it.
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

class NaturalCubicSpline {
public:
    // On the interval starting at x: S(X) = a + b (X - x) + c (X - x)^2 + d (X - x)^3.
    struct Coefficients {
        float x, a, b, c, d;
    };

    // Appends one record per interval (n points give n - 1). A quotient whose divisor is 0 is taken as 0, so
    // repeated x values give flat pieces instead of infinities.
    void build(const std::vector<vecT<float>>& points);
    // Clears `out`; with at least 3 points writes the first point, S at trunc(x0), trunc(x0) + 1, ... while below
    // the last x, then the last point.
    static void resample(const std::vector<vecT<float>>& points, std::vector<vecT<float>>& out);
    // The record before the first whose x is not below X (the first record when it is the first); 0 without any.
    float evaluate(float x) const;

    const std::vector<Coefficients>& getCoefficients() const { return coefficients_; }

private:
    std::vector<Coefficients> coefficients_;
};
