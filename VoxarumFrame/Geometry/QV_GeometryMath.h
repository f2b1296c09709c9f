#pragma once
// The vector products that the geometry functions share.
#include <cmath>

#include "VoxarumFrame/Geometry/vecT.h"

namespace QV_Geometry {

inline float dot(vecT<float> a, vecT<float> b) { return a.x * b.x + a.y * b.y; }
// The z of the three-dimensional cross product: positive when b turns from a towards +y.
inline float cross(vecT<float> a, vecT<float> b) { return a.x * b.y - a.y * b.x; }
inline float length(vecT<float> v) { return std::sqrt(dot(v, v)); }

}  // namespace QV_Geometry
