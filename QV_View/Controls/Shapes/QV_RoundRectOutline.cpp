/*
 * Approximates each rounded corner by k points on a quarter circle and fills all four corners in
 * one loop, each corner in its own block of k entries.
 */
#include "QV_View/Controls/Shapes/QV_RoundRectOutline.h"

#include <algorithm>
#include <cmath>

int buildRoundRectOutline(vecT<float>* points, const QV_Rect& rect, float radius) {
    if (!points) return 0;
    const float x = rect.x, y = rect.y, w = rect.w, h = rect.h, r = radius;
    if (!(r >= 2.0f)) {
        points[0] = {x, y};
        points[1] = {x, y + h};
        points[2] = {x + w, y + h};
        points[3] = {x + w, y};
        return 4;
    }
    // Radius 10.7 gives 10 points in steps of 10 degrees; radius 2.5 gives 2 points, a straight
    // cut across the corner.
    int k = int(std::min(r, 63.0f));
    if (k < 3) k = 2;
    const float step = (3.1415927f / 2.0f) / float(k - 1);
    for (int j = 0; j < k; ++j) {
        const float c = r * std::cos(float(j) * step), s = r * std::sin(float(j) * step);
        points[j] = {x + r - c, y + r - s};
        points[k + j] = {x + w - r + s, y + r - c};
        points[2 * k + j] = {x + w - r + c, y + h - r + s};
        points[3 * k + j] = {x + r - s, y + h - r + c};
    }
    return 4 * k;
}
