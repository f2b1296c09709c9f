#include "QV_View/QV_Geometry.h"

#include <cmath>
#include <utility>

namespace QV_Geometry {
namespace {

float length(vecT<float> v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Distance from p to the infinite line through a and b; not a number when a and b coincide, which makes the
// caller split at the first interior point.
float distanceToLine(vecT<float> p, vecT<float> a, vecT<float> b) {
    return std::fabs(p.y * (b.x - a.x) + p.x * (a.y - b.y) + (b.y * a.x - a.y * b.x)) / length(b - a);
}

}  // namespace

float distanceToSegment(vecT<float> p, vecT<float> a, vecT<float> b) {
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

int simplifyPath(std::vector<vecT<float>>& points, int first, float tolerance) {
    const int n = int(points.size());
    if (first < 0 || n - first < 2) return n;
    // Depth-first with an explicit stack, left stretch before right, so that a long path cannot exhaust the call
    // stack. Each finished stretch writes its two ends at the output position and advances it by one: the end of
    // one stretch is overwritten by the identical start of the next. Writing never reaches a point still to be read.
    std::vector<std::pair<int, int>> pending{{first, n - 1}};
    int out = first;
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        int farthest = -1;
        float largest = 0.0f;
        for (int k = i + 1; k < j; ++k) {
            const float d = distanceToLine(points[k], points[i], points[j]);
            if (farthest < 0 || d > largest) {
                farthest = k;
                largest = d;
            }
        }
        if (farthest >= 0 && !(tolerance > largest)) {
            pending.push_back({farthest, j});
            pending.push_back({i, farthest});
            continue;
        }
        const vecT<float> end = points[j];
        points[out] = points[i];
        points[out + 1] = end;
        ++out;
    }
    points.resize(size_t(out + 1));
    return out + 1;
}

}  // namespace QV_Geometry
