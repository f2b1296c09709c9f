#pragma once
// What the reduction's fast-path tests build their curves from: a point with its handles, the comparison of two
// results bit for bit, and the three-point shapes every fast path is checked on.
#include <cstring>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"

namespace spline_editing_test {

inline UnoSpline::Point pointAt(float x, float y, vecT<float> out, vecT<float> in) {
    UnoSpline::Point p;
    p.XY = {x, y};
    p.OV = out;
    p.IV = in;
    return p;
}

inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ThreePoints {
    const char* what;
    UnoSpline::Point a, b, c;
};

inline ThreePoints aWavesNeighbours() {
    return {"a wave's neighbours", pointAt(0.2f, 0.3f, {0.3f, 0.1f}, {0.7f, 0.9f}),
            pointAt(0.25f, 0.7f, {0.4f, 0.6f}, {0.6f, 0.4f}), pointAt(0.3f, 0.35f, {0.5f, 0.5f}, {0.5f, 0.5f})};
}

inline ThreePoints aFlatRun() {
    return {"a flat run", pointAt(0.1f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f}),
            pointAt(0.2f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f}), pointAt(0.3f, 0.5f, {0.3f, 0.0f}, {0.7f, 0.0f})};
}

inline ThreePoints farFromTheUnitSquare() {
    return {"far from the unit square", pointAt(3.0f, -2.0f, {0.3f, 0.3f}, {0.7f, 0.7f}),
            pointAt(5.0f, 4.0f, {0.3f, 0.3f}, {0.7f, 0.7f}), pointAt(9.0f, 1.0f, {0.3f, 0.3f}, {0.7f, 0.7f})};
}

}  // namespace spline_editing_test
