#pragma once
// Rectangle of the editor's geometry: x and y are the minimum corner, w and h are never negative.
// Header-only so that engine code (curve bounds) can use it without linking the editor.

#include <algorithm>

#include "QV_View/vecT.h"

struct QV_Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    // The box spanned by two points; equal points give a box of size 0 at the point.
    static constexpr QV_Rect fromPoints(vecT<float> a, vecT<float> b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), a.x < b.x ? b.x - a.x : a.x - b.x,
                a.y < b.y ? b.y - a.y : a.y - b.y};
    }

    // Grows the box to the smallest one holding both the box and the point (a point on the far edge is held).
    constexpr void include(vecT<float> p) {
        const float right = std::max(x + w, p.x);
        const float bottom = std::max(y + h, p.y);
        x = std::min(x, p.x);
        y = std::min(y, p.y);
        w = right - x;
        h = bottom - y;
    }
};
