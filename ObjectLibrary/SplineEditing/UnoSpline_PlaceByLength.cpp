// Placing a fitter's points directly: by simplifying the sample polyline, or at equal distances along it.
#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

constexpr float kToleranceGrowth = 1.5f;
// A tolerance of 0 (or not a number) would never grow; simplification then starts from this one.
constexpr float kSmallestTolerance = 1e-9f;
// 1.5^128 outgrows every float distance, so the growth always ends.
constexpr int kMostSimplifyRounds = 128;
constexpr float kPlaceSmoothAmount = 0.5f;

float sampleDistance(vecT<float> a, vecT<float> b) { return std::hypot(b.x - a.x, b.y - a.y); }

int addAt(Array& curve, vecT<float> position) {
    Point p;  // straight handles
    p.XY = position;
    return addPoint(curve, p, -1);
}

}  // namespace

int CurveFitter::placePointsByLength(int count, float tolerance) {
    curve.count = 0;
    if (placementDisabled && !placeByLength) return -1;
    if (samples.empty()) return -1;
    // Two points are the least a path keeps, and a curve holds at most 256.
    count = std::clamp(count, 2, kMaxPoints);
    int last = -1;

    if (!placeByLength) {
        Samples kept = samples;
        if (kept.size() >= 3) {
            float t = tolerance > 0.0f ? tolerance : kSmallestTolerance;
            for (int round = 0; int(kept.size()) > count && round < kMostSimplifyRounds; ++round) {
                QV_Geometry::simplifyPath(kept, 0, t);
                t *= kToleranceGrowth;
            }
        }
        for (const vecT<float>& position : kept) last = addAt(curve, position);
        return last;
    }

    float total = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) total += sampleDistance(samples[i - 1], samples[i]);
    const float spacing = total / float(count - 1);
    QV_STD::printMessage("Length = %.5f", double(total));
    QV_STD::printMessage("singleDist = %.5f", double(spacing));

    last = addAt(curve, samples.front());
    int placed = 1;
    float sum = 0.0f;
    for (size_t i = 1; i < samples.size() && placed < count - 1; ++i) {
        const vecT<float> from = samples[i - 1];
        const vecT<float> to = samples[i];
        const float step = sampleDistance(from, to);
        if (sum + step > spacing) {
            const float into = spacing - sum;
            QV_STD::printMessage("point after %.5f", double(sum));
            last = addAt(curve, from + (to - from) * (into / step));
            ++placed;
            sum = step - into;
        } else {
            sum += step;
        }
    }
    return addAt(curve, samples.back());
}

void CurveFitter::fitByLength(int count, float tolerance) {
    placePointsByLength(count, tolerance);
    for (int i = 0; i < curve.validCount(); ++i) smoothPoint(curve, i, kPlaceSmoothAmount);
}

}  // namespace UnoSpline
