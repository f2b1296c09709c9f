#pragma once
// Internal to the morph logics.

#include "VoxarumFrame/Geometry/vecT.h"

namespace UnoSpline {

// Crossings closer than this to parallel are left alone.
inline constexpr float kDegenerateCrossing = 1e-7f;

// Shortens the handle along its direction to end on the vertical line at lineX, when that line crosses the way from
// anchor to handle. True when it shortened.
bool shortenToVertical(vecT<float> anchor, vecT<float>& handle, float lineX);

}  // namespace UnoSpline
