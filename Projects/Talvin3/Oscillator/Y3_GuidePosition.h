#pragma once
// Where a guide position falls between the three guides of the curve set, shared by the effects' guides and the
// additive "Curve" tool so that both read the guides alike.

#include <cmath>

// The lower guide g and the share f of guide g + 1 for a position x in 0..1 (NaN and below 0 give guide 1).
struct GuideBlend {
    int g;
    float f;
};

inline GuideBlend guideBlend(float x) {
    float u = 2.0f * x;
    if (!(u > 0.0f)) u = 0.0f;  // NaN as well
    if (u >= 2.0f) return {1, 1.0f};
    const int g = u >= 1.0f ? 1 : 0;
    return {g, u - std::floor(u)};
}

// The morph position of a curve guide, 0..100 (NaN and non-positive give 0).
inline float curvePosition(float x) {
    const float p = 100.0f * x;
    if (!(p > 0.0f)) return 0.0f;
    return p > 100.0f ? 100.0f : p;
}
