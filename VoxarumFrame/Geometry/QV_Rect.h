#pragma once
// Rectangle of the editor's geometry: x and y are the minimum corner, w and h are never negative (y grows
// downwards). Header-only so that engine code (curve bounds) can use it without linking the editor.

#include <algorithm>
#include <cmath>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"
#include "VoxarumFrame/Base/QV_STD.h"

struct QV_Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    struct Corners {
        float x1, y1, x2, y2;
    };

    bool operator==(const QV_Rect&) const = default;

    // The box spanned by two points; equal points give a box of size 0 at the point.
    static constexpr QV_Rect fromPoints(vecT<float> a, vecT<float> b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), a.x < b.x ? b.x - a.x : a.x - b.x,
                a.y < b.y ? b.y - a.y : a.y - b.y};
    }
    static constexpr QV_Rect fromCorners(const Corners& c) { return {c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1}; }
    constexpr Corners toCorners() const { return {x, y, x + w, y + h}; }

    void print(const char* label) const {
        QV_STD::printMessage("%s: %f %f %f %f", label, double(x), double(y), double(w), double(h));
    }

    // The smallest box on whole units that holds this one.
    void roundOut() {
        const float left = std::floor(x);
        const float top = std::floor(y);
        w = std::ceil(x + w) - left;
        h = std::ceil(y + h) - top;
        x = left;
        y = top;
    }

    // Grows the box to the smallest one holding both boxes.
    constexpr void unite(const QV_Rect& other) {
        const float right = std::max(x + w, other.x + other.w);
        const float bottom = std::max(y + h, other.y + other.h);
        x = std::min(x, other.x);
        y = std::min(y, other.y);
        w = right - x;
        h = bottom - y;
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

    // Places the box against the reference by a code 0..35: code / 6 places x, code % 6 places y, each 0
    // unchanged, 1 just before, 2 flush with the start, 3 centred, 4 flush with the end, 5 just after.
    constexpr void alignTo(const QV_Rect& reference, int code) {
        x = alignedStart(x, w, reference.x, reference.w, code / 6);
        y = alignedStart(y, h, reference.y, reference.h, code % 6);
    }

    // The edit-mode resize handle under the point: 0 top-left clockwise to 7 left-middle; -1 for none.
    constexpr int hitHandle(vecT<float> p) const {
        const bool large = w > 14.0f && h > 14.0f;
        const float c = large ? 7.0f : 5.0f;
        const float d = large ? 3.0f : 2.0f;
        if (p.x >= x + c && p.x <= x + w - c && p.y >= y + c && p.y <= y + h - c) return -1;
        auto within = [](float v, float from, float size) { return v >= from && v <= from + size; };
        const bool left = within(p.x, x, c), centre = within(p.x, x + w / 2 - d, c), right = within(p.x, x + w - c, c);
        const bool top = within(p.y, y, c), middle = within(p.y, y + h / 2 - d, c), bottom = within(p.y, y + h - c, c);
        // Centre handles first: on a small box they overlap the corners and must win.
        if (bottom && centre) return 5;
        if (right && middle) return 3;
        if (left && middle) return 7;
        if (top && centre) return 1;
        if (top && left) return 0;
        if (top && right) return 2;
        if (bottom && left) return 6;
        if (bottom && right) return 4;
        return -1;
    }

    // Appends the corners as (x, y + h), (x + w, y + h), (x + w, y), (x, y).
    void appendCorners(std::vector<vecT<float>>& points) const {
        points.push_back({x, y + h});
        points.push_back({x + w, y + h});
        points.push_back({x + w, y});
        points.push_back({x, y});
    }

private:
    static constexpr float alignedStart(float start, float size, float refStart, float refSize, int placement) {
        switch (placement) {
        case 1: return refStart - size;
        case 2: return refStart;
        case 3: return refStart + (refSize - size) / 2;
        case 4: return refStart + refSize - size;
        case 5: return refStart + refSize;
        default: return start;
        }
    }
};
