#pragma once
// Vad-O-Vozoz: every rising or falling stretch of the selected part of a curve becomes one half-cosine arc, flat at
// its extremes and continuing the curve's tangent where the curve goes on in the same direction. A waveform whose
// ends meet at the same non-zero level is shaped across its ends.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace UNO_CurveOps {

// The half-cosine handles relative to a run's box: out-handle at its start, in-handle at its end.
inline constexpr float kSinOMaticOutX = 0.36338f;  // 1 - 2 / pi
inline constexpr float kSinOMaticInX = 0.63662f;   // 2 / pi

// Shapes the selected segments of the curve.
void sinOMaticShape(UnoSpline::Array& curve);
// The operation: the selection when more than one point is selected, otherwise the whole curve for the run.
void sinOMatic(UnoSpline::Array& curve);

}  // namespace UNO_CurveOps
