/*
 * Turns one cycle of samples into a spline curve and stores a frame hint inside a curve.
 * fitSingleCycle spreads the samples over x 0..1, simplifies that path into the fitter's samples
 * and runs the chosen fitting style, copying the result out only once it is usable.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_CycleFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"

namespace SplineImport {

const float kTolerances[kToleranceCount] = {0.000001f, 0.000003f, 0.000009f, 0.000081f, 0.000243f, 0.000729f,
                                            0.0021f,   0.0063f,   0.018f,    0.06f,     0.24f};

// The choice is clamped to the table: -1 gives 0.000001, the default 4 gives 0.000243 and 20 gives
// 0.24.
float toleranceFor(int choice) { return kTolerances[std::clamp(choice, 0, kToleranceCount - 1)]; }

namespace {

// The fitter's optimisation rounds and samples per segment for imported audio.
constexpr int kImportFitRounds = 1000;
constexpr int kImportFitSubset = 1000;
// Ends closer than this count as one level when the user asks for joined ends.
constexpr float kJoinedEnds = 0.01f;

}  // namespace

bool fitSingleCycle(const float* samples, int count, const CycleSettings& settings, UnoSpline::Array& out) {
    // Two samples are the minimum, since the step below may divide by n - 1.
    if (count < 2 || samples == nullptr) return false;
    const int n = count;
    const float drift = samples[n - 1] - samples[0];
    const bool joined = settings.optimizeEnds && std::fabs(drift) < kJoinedEnds;
    const bool closing = !joined && !settings.optimizePhase;
    // A closing point needs room at x = 1, so four samples land on 0, 0.25, 0.5 and 0.75. Without
    // it they land on 0, 1/3, 2/3 and 1.
    const float step = closing ? 1.0f / float(n) : 1.0f / float(n - 1);
    const float slope = joined ? drift * step : 0.0f;

    UnoSpline::CurveFitter::Samples points;
    points.reserve(size_t(n) + 1);
    for (int v = 0; v < n; ++v)
        points.push_back({float(v) * step, 0.5f + 0.5f * samples[v] + slope * (float(v) - float(n) * 0.5f)});
    if (closing) points.push_back({1.0f, points.front().y});

    UnoSpline::CurveFitter fitter;
    UnoSpline::CurveFitter::simplifyPath(fitter.samples, points);
    fitter.stepLimit = kImportFitRounds;
    fitter.subsetSize = kImportFitSubset;
    const float tolerance = toleranceFor(settings.tolerance);
    switch (settings.fitStyle) {
        case kMatch: fitter.fitCurve(settings.maxPoints, false, tolerance); break;
        case kLinear: fitter.placePointsByLength(settings.maxPoints, tolerance); break;
        // Any style other than kMatch and kLinear, including an unknown number, is fitted as
        // kSmooth.
        default: fitter.fitByLength(settings.maxPoints, tolerance); break;
    }
    if (fitter.curve.validCount() < 2) return false;
    out = fitter.curve;
    return true;
}

// Copied bytewise, so the reserved field needs no int32_t alignment; positionHint reads it back
// the same way.
void setPositionHint(UnoSpline::Array& curve, int32_t hint) { std::memcpy(curve.reserved, &hint, sizeof hint); }

int32_t positionHint(const UnoSpline::Array& curve) {
    int32_t hint = 0;
    std::memcpy(&hint, curve.reserved, sizeof hint);
    return hint;
}

}  // namespace SplineImport
