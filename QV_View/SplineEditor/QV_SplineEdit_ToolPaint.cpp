/*
 * Turns mouse positions into a stretch of curve. The press starts the sample list, each drag adds
 * to it, thins it and lays the raw stroke into the curve, and the release sorts the samples and
 * lays in a fitted curve instead. Drag and release do nothing to the curve without samples, so a
 * press must come first. A stroke without width goes to setValueAt, because it covers no stretch
 * to replace.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Extent.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Segments.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace {

constexpr float kSnapToCurve = 0.1f;      // a stroke end this near the curve lands on it
constexpr int kUnsimplifiedLimit = 30;    // raw samples gathered before the stroke is thinned
constexpr float kThinTolerance = 0.001f;
constexpr float kPointSpacing = 0.01f;    // least x between neighbouring raw stroke points
constexpr float kFitTolerance = 0.0001f;
constexpr int kFewSamples = 6;            // below this every sample becomes a fitted point

// True when the stroke's box lies where the curve is not (the release then keeps the raw stroke).
bool outsideCurve(const QV_Rect& box, float width) {
    return box.x + box.w < 0.0f || box.x > width || box.y > 1.0f || box.y + box.h < 0.0f;
}

}  // namespace

vecT<float> UNO_Paint_Tool::clampToCurve(vecT<float> position) const {
    const int n = curve->validCount();
    const float firstX = n > 0 ? curve->Points[0].XY.x : 0.0f;
    const float lastX = n > 0 ? curve->Points[n - 1].XY.x : 0.0f;
    // std::clamp needs its bounds in order, which the inner max ensures even if the last point
    // lies left of the first. An empty curve pins x to 0.
    return {std::clamp(position.x, firstX, std::max(firstX, lastX)), std::clamp(position.y, 0.0f, 1.0f)};
}

bool UNO_Paint_Tool::mouseDown(vecT<float> position) {
    if (!curve) return false;
    pressPosition = position;
    samples.clear();
    vecT<float> q = clampToCurve(position);
    const float c = UnoSpline::getValueAt(*curve, true, q.x);
    // With the curve at 0.50, a press at 0.56 starts the stroke on the curve, while one at 0.62
    // starts where it is.
    if (std::fabs(c - q.y) < kSnapToCurve) q.y = c;
    samples.push_back(q);
    return true;
}

bool UNO_Paint_Tool::mouseDrag(vecT<float> position) {
    if (!curve || samples.empty()) return false;
    const vecT<float> q = clampToCurve(position);
    // The side of the first sample tells the drawing direction. With samples at x 0.2, 0.3 and
    // 0.4, a return to 0.3 drops the last two before the new one is added; the size test keeps the
    // first.
    const float firstX = samples.front().x;
    // Moving back along the stroke erases what it passes.
    if (q.x > firstX) {
        while (samples.size() >= 2 && samples.back().x >= q.x) samples.pop_back();
    } else if (q.x < firstX) {
        while (samples.size() >= 2 && samples.back().x <= q.x) samples.pop_back();
    }
    // Back at the pressed x the stroke starts over from this one sample, so the drag sets a single
    // value.
    if (q.x == pressPosition.x) samples.clear();
    samples.push_back(q);

    const int n = int(samples.size());
    // Erasing can leave fewer samples than were counted as thinned, and a count from an earlier
    // stroke may remain. With 5 samples and a count of 12 it drops to 4, leaving the newest as
    // raw.
    if (n < simplifiedCount) simplifiedCount = n - 1;
    if (n > simplifiedCount + kUnsimplifiedLimit)
        simplifiedCount = QV_Geometry::simplifyPath(samples, simplifiedCount, kThinTolerance) - 1;

    if (samples.size() >= 2) {
        writeRawStroke();
        return true;
    }
    setValueAt(q);
    return true;
}

void UNO_Paint_Tool::setValueAt(vecT<float> sample) {
    const float width = UnoSpline::xExtent(*curve);
    if (sample.x < 0.0f || sample.x > width || sample.y < 0.0f || sample.y > 1.0f) return;
    // The split comes first so that there is a point at this x to move.
    UnoSpline::splitSegmentAt(*curve, sample.x);
    int nearest = -1;
    for (int i = 0; i < curve->validCount(); ++i) {
        const UnoSpline::Point& p = curve->Points[i];
        if (p.XY.x != sample.x) continue;
        // Several points can share one x where the curve steps; the closest in y is taken, and on
        // a tie the earlier one.
        if (nearest < 0 || std::fabs(p.XY.y - sample.y) < std::fabs(curve->Points[nearest].XY.y - sample.y))
            nearest = i;
    }
    if (nearest >= 0) curve->Points[nearest].XY.y = sample.y;
}

void UNO_Paint_Tool::writeRawStroke() {
    UnoSpline::Array piece;
    const float a = samples.front().x;
    const float b = samples.back().x;
    auto add = [&piece](vecT<float> s) {
        UnoSpline::Point point;
        point.XY = s;
        UnoSpline::addPoint(piece, point, -1);
    };
    if (b > a) {
        // Starting below a lets the first sample through. The min with b keeps the stroke's end:
        // after 0.200 the next limit would be 0.210, but an end at 0.204 lowers it to 0.204.
        float limit = a - 1.0f;
        for (vecT<float> s : samples) {
            if (s.x < limit) continue;
            add(s);
            limit = std::min(b, s.x + kPointSpacing);
        }
    } else {
        float limit = a + 1.0f;
        for (vecT<float> s : samples) {
            if (s.x > limit) continue;
            add(s);
            limit = std::max(b, s.x - kPointSpacing);
        }
        // This branch gathers the points from right to left, so they are put in order before the
        // piece is laid in.
        UnoSpline::sortPoints(piece, 1);
    }
    UnoSpline::insertPoint(*curve, piece, true);
    UnoSpline::sortPoints(*curve, 1);
}

bool UNO_Paint_Tool::mouseUp(vecT<float>) {
    if (!curve || samples.empty()) return true;
    QV_Rect box = QV_Rect::fromPoints(samples.front(), samples.front());
    for (vecT<float> s : samples) box.include(s);
    if (box.w == 0.0f) {
        setValueAt(samples.back());
        return true;
    }
    if (outsideCurve(box, UnoSpline::xExtent(*curve))) return false;

    // The stroke may run leftwards, while the fit is handed samples in rising x. Samples sharing
    // an x keep their drawing order.
    std::stable_sort(samples.begin(), samples.end(), [](vecT<float> l, vecT<float> r) { return l.x < r.x; });
    vecT<float>& last = samples.back();
    const float c = UnoSpline::getValueAt(*curve, true, last.x);
    if (std::fabs(c - last.y) < kSnapToCurve) last.y = c;

    UnoSpline::CurveFitter fitter;
    UnoSpline::CurveFitter::simplifyPath(fitter.samples, samples);
    fitter.setAnchors(nullptr, nullptr, UnoSpline::CurveFitter::AroundHandle, UnoSpline::CurveFitter::AroundHandle);
    const int n = int(samples.size());
    // Five samples ask for 5, thirty for 10.
    fitter.fitByLength(n < kFewSamples ? n : n / 3, kFitTolerance);
    UnoSpline::insertPoint(*curve, fitter.curve, true);
    return true;
}
