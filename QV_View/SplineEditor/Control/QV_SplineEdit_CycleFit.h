#pragma once
// Turning one cycle of audio into a curve: the sample values become points across x 0..1 (with the drift of
// nearly joined ends taken out, or a closing point that returns to the start), and the curve fitter follows them
// with the user's point budget, fitting style and tolerance. The WAV import runs it once for a short file and once
// per frame of a long one; it changes nothing outside its result.
#include <cstdint>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"

namespace SplineImport {

// The import's limits: samples looked at, the first length that counts as a multi-frame recording, frames and
// work curves of the multi-frame analysis.
inline constexpr int kMaxSamples = 64000;
inline constexpr int kMultiFrameLength = 10001;
inline constexpr int kMaxFrames = 16;
inline constexpr int kMaxWorkCurves = 32;

// The fitting tolerance per tolerance choice 0..10.
inline constexpr int kToleranceCount = 11;
extern const float kTolerances[kToleranceCount];
float toleranceFor(int choice);

// Fitting styles.
enum FitStyle : int { kMatch = 0, kSmooth = 1, kLinear = 2 };

struct CycleSettings {
    int tolerance = 4;
    int maxPoints = 50;
    int fitStyle = kSmooth;
    bool optimizeEnds = false;
    bool optimizePhase = false;
};

// The curve for samples s[0..n-1] (values -1..1). False (and `out` untouched) when the fit leaves fewer than
// two points.
bool fitSingleCycle(const float* samples, int count, const CycleSettings& settings, UnoSpline::Array& out);

// The frame a curve came from (0..100), kept in the curve so that imported frames can be put in order.
void setPositionHint(UnoSpline::Array& curve, int32_t hint);
int32_t positionHint(const UnoSpline::Array& curve);

}  // namespace SplineImport
