/*
 * Computes a cable's curve as points, its bounding box and the stretch of it near a given
 * rectangle. buildWirePath samples a quadratic curve from the upper to the lower end and thins it
 * in place; the other functions then work on such a point list. Y grows downwards throughout.
 */
#include "QV_View/Controls/Cables/QV_WireGeometry.h"

#include <algorithm>
#include <cmath>

#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_WireGeometry {

namespace {

// Upper end first: the end with the smaller y (b when both are level).
void orderWireEnds(vecT<float> a, vecT<float> b, vecT<float>& upper, vecT<float>& lower) {
    if (b.y > a.y) {
        upper = a;
        lower = b;
    } else {
        upper = b;
        lower = a;
    }
}

}  // namespace

vecT<float> controlPoint(vecT<float> a, vecT<float> b) {
    vecT<float> upper, lower;
    orderWireEnds(a, b, upper, lower);
    const float dist = std::hypot(b.x - a.x, b.y - a.y);
    // Ends (0,0) and (30,40) lie 50 apart, so y is min(100, 50) = 50; ends (0,0) and (300,400)
    // give min(460, 500) = 460.
    return {(upper.x + lower.x) * 0.5f, std::min(lower.y + kSag, upper.y + dist)};
}

int samplePath(vecT<float>* out, vecT<float> a, vecT<float> b) {
    vecT<float> upper, lower;
    orderWireEnds(a, b, upper, lower);
    const float dist = std::hypot(b.x - a.x, b.y - a.y);
    // One point per ten units of distance: 50 gives 5, raised to 16, and 500 gives 50. The minimum
    // also keeps n - 1 above zero for the division below.
    const int n = std::clamp(int(0.1f * dist), kMinPoints, kMaxPoints);
    const float step = 1.0f / float(n - 1);
    // For a vertical cable the control point would coincide with the lower end; even steps along
    // the line avoid bunching points there. Coinciding ends also take this branch.
    if (a.x == b.x) {
        for (int i = 0; i < n; ++i) out[i] = upper + (lower - upper) * (float(i) * step);
        return n;
    }
    const vecT<float> c = controlPoint(a, b);
    float t = 0.0f;
    for (int i = 0; i < n; ++i, t += step) {
        const float u = 1.0f - t;
        out[i] = upper * (u * u) + c * (2.0f * u * t) + lower * (t * t);
    }
    // The running sum of steps drifts: the lower end is kept exact.
    out[n - 1] = lower;
    return n;
}

void buildWirePath(vecT<float>* out, vecT<float> a, vecT<float> b, int* count) {
    const int n = samplePath(out, a, b);
    *count = QV_Geometry::optimizePath(out, n, 0.5f, 0.2f);
}

bool findVisibleWireSegments(const QV_Rect& rect, const vecT<float>* points, int count, int* first, int* last) {
    if (!points || count < 2) return false;
    const float left = rect.x - 20.0f, top = rect.y - 20.0f;
    const float right = rect.x + rect.w + 20.0f, bottom = rect.y + rect.h + 20.0f;
    int from = -1, to = -1;
    for (int i = 0; i + 1 < count; ++i) {
        const vecT<float> p = points[i], q = points[i + 1];
        // Tests the segment's box, so a slanted segment may count although it merely passes near
        // the rectangle.
        if (std::min(p.x, q.x) <= right && std::max(p.x, q.x) >= left && std::min(p.y, q.y) <= bottom &&
            std::max(p.y, q.y) >= top) {
            // Segments between the first and last hit are included even if they miss. With ten
            // points and hits at segments 3 and 6 the range is 3 to 7, widened below to 2 to 8.
            if (from < 0) from = i;
            to = i + 1;
        }
    }
    if (from < 0) return false;
    if (from > 0) --from;
    if (to < count - 1) ++to;
    *first = from;
    *last = to;
    return true;
}

QV_Rect pathBounds(const vecT<float>* points, int count, float margin) {
    if (!points || count <= 0) return {0, 0, 0, 0};
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        y0 = std::min(y0, points[i].y);
        x1 = std::max(x1, points[i].x);
        y1 = std::max(y1, points[i].y);
    }
    const float x = std::floor(x0), y = std::floor(y0);
    // The size grows by twice the margin because the origin moves back by one: x from 10.3 to 20.6
    // with margin 8 gives x 2 and width 11 + 16 = 27.
    return {x - margin, y - margin, std::ceil(x1 - x0) + 2.0f * margin, std::ceil(y1 - y0) + 2.0f * margin};
}

}  // namespace QV_WireGeometry
