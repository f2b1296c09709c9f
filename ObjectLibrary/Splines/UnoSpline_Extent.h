#pragma once

#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UnoSpline {

// The curve's width: its largest x minus its first point's x (0 without points).
inline float xExtent(const Array& curve) {
    const int n = curve.validCount();
    if (n == 0) return 0.0f;
    float largest = curve.Points[0].XY.x;
    for (int i = 1; i < n; ++i) largest = std::max(largest, curve.Points[i].XY.x);
    return largest - curve.Points[0].XY.x;
}

}  // namespace UnoSpline
