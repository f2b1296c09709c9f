#pragma once
// A curve for the curve benchmarks: n points over one cycle, every segment curved so that solvers iterate.

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

inline UnoSpline::Array benchCurve(int n, float phase) {
    UnoSpline::Array a;
    a.count = n;
    for (int i = 0; i < n; ++i) {
        a.Points[i].XY = {float(i) / float(n - 1), 0.5f + 0.4f * std::sin(float(i) * 0.5f + phase)};
        a.Points[i].OV = {0.2f, 0.7f};
        a.Points[i].IV = {0.6f, 0.1f};
        a.Points[i].indexUnsorted = int16_t(i);
    }
    a.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    a.Points[n - 1].flags = UnoSpline::PointFlag::noOutHandle;
    return a;
}
