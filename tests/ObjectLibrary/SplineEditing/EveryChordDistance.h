#pragma once
// The plain measure the point reduction's fast paths must equal bit for bit: a point's distance to a curve's samples,
// found over every chord, the nearest (the first on a tie), then every sample segment inside it; never more than 1.
#include <algorithm>
#include <cmath>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace spline_editing_test {

inline float everyChordDistance(const std::vector<vecT<float>>& samples, vecT<float> p) {
    const int n = int(samples.size()), step = std::max(4, n / 32);
    float nearestSq = INFINITY;
    int nearest = 0;
    for (int from = 0; from < n - 1; from += step) {
        const float d = QV_Geometry::squaredDistanceToSegment(p, samples[size_t(from)],
                                                             samples[size_t(std::min(from + step + 1, n - 1))]);
        if (d < nearestSq) nearestSq = d, nearest = from;
    }
    float best = INFINITY;
    for (int j = nearest; j < std::min(nearest + step + 1, n - 1); ++j)
        best = std::min(best, QV_Geometry::squaredDistanceToSegment(p, samples[size_t(j)], samples[size_t(j + 1)]));
    return std::min(1.0f, std::sqrt(best));
}

}  // namespace spline_editing_test
