#pragma once
// What lies under the mouse in the spline editor: the nearest point, handle of a selected point, segment,
// morph-vector end and part of the loop-region band, measured in control pixels after mapping curve positions
// onto the frame. Runs on every mouse move: no allocation.

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

// One curve as the editor shows it: the curve area in control pixels, the visible part of the curve's width, and
// the loop-region band above the area.
struct CurveFrame {
    QV_Rect bounds;
    float viewEnd = 1.0f;    // fraction of the curve width
    float viewStart = 0.0f;  // fraction of the curve width
    UnoSpline::Array* curve = nullptr;
    float bandOffset = 0.0f;    // distance of the band above the bounds
    float bandHeight = 12.0f;
    float handleSpread = 6.0f;  // how far the loop handles sit outside the loop region
    float handleWidth = 12.0f;
};

// Loop-region parts of MouseParameters::regionPart.
namespace UNO_RegionPart {
inline constexpr int none = 0;
inline constexpr int loopStart = 8;
inline constexpr int loopEnd = 9;
inline constexpr int inside = 10;
}  // namespace UNO_RegionPart

// The result of a hit test; default-constructed it holds the nothing-hit values.
struct MouseParameters {
    bool hitPoint = false;
    bool hitHandle = false;
    bool hitSegment = false;
    bool hitMorphVector = false;
    bool hitBackground = false;  // set by every hit test
    bool hitRegion = false;
    int pointIndex = -1;
    int handlePointIndex = -1;
    int handleSide = 0;  // 2 in-handle, 3 out-handle
    int segmentFirst = -1;
    int segmentSecond = -1;
    float segmentT = 0.0f;
    int morphVectorIndex = -1;
    float hitX = 0.0f;  // screen position of the point, handle or morph-vector end found last
    float hitY = 0.0f;
    int regionPart = 0;
};

namespace UNO_FrameMapping {
// Curve position -> control pixels for a curve of width curveWidth (largest x minus the first point's x). A width
// of 0 gives no finite position, so nothing on such a curve is ever hit.
vecT<float> toScreen(const CurveFrame& frame, float curveWidth, vecT<float> position);
// Control pixels -> curve position.
vecT<float> toCurve(const CurveFrame& frame, float curveWidth, vecT<float> screen);
}  // namespace UNO_FrameMapping

MouseParameters hitTest(const CurveFrame& frame, vecT<float> mouse);

// The control points P0..P3 of the segment from point a to point b in curve units, or in control pixels with
// toScreen (curveWidth below 0: taken from the frame's curve).
UnoSpline::BezierSegment segmentControlPoints(const CurveFrame& frame, int a, int b, bool toScreen,
                                              float curveWidth = -1.0f);

// The t in [0, 1] at which the segment's x is x, by Newton steps from initialT (-1: the straight-line guess),
// until |x(t) - x| < tolerance or maxSteps (at least 1). Steps leaving [0, 1] land on 0.001 or 0.999; a (near)
// zero slope ends the search where it stands. A segment without width answers 0 left of it and 1 otherwise at
// once, leaving derivative and steps untouched.
float solveBezierTForX(const UnoSpline::BezierSegment& segment, float x, float initialT, float tolerance,
                       int maxSteps, float* derivative = nullptr, int* steps = nullptr);
