/*
 * Fits a curve of Bezier segments to a list of samples by greedy refinement. It starts from two
 * end points, searches the handles of that segment, then repeatedly inserts a point at the
 * worst-fitting sample and searches the two segments beside it again. The work ends when the error
 * is small enough, no usable worst sample is left or the point budget is spent. The handle search
 * keeps its directions and the kind of each end in members between calls, so the order of those
 * calls matters.
 */
#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentSampler.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "ObjectLibrary/Splines/UnoSpline_SegmentToRelative.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

constexpr float kStartRadius = 0.25f;
constexpr float kRadiusShrink = 0.6666667f;
// From a radius of 0.25, shrinking by a third each time, it takes 77 stalled steps to fall below
// this.
constexpr float kSmallestRadius = 1e-14f;
constexpr float kKnotSwitchError = 0.1f;
constexpr int kFinalPassSubset = 2048;
constexpr int kSparseSamples = 3;
constexpr float kSparseHandleLength = 0.5f;
constexpr float kSmoothAmount = 0.5f;
const vecT<float> kHalfHandle{0.5f, 0.5f};
const vecT<float> kOne{1.0f, 1.0f};

float length(vecT<float> v) { return std::hypot(v.x, v.y); }

vecT<float> normalized(vecT<float> v) {
    const float l = length(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

vecT<float> atMostLength(vecT<float> v, float most) {
    const float l = length(v);
    return l > most ? v * (most / l) : v;
}

void unselectAll(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i)
        curve.Points[i].flags &= uint16_t(~(PointFlag::selected | PointFlag::selectedSegment));
}

}  // namespace

void CurveFitter::simplifyPath(Samples& output, const Samples& input) {
    output = input;
    QV_STD::printMessage("simplifyPath %d -> %d", int(output.size()), int(output.size()));
}

// A null anchor is skipped and its kind left unchanged. fitCurve keeps the anchors only when the
// curve has exactly two points; with one, it builds both ends from the samples.
void CurveFitter::setAnchors(const Point* first, const Point* second, int firstKind, int secondKind) {
    curve.count = 0;
    if (first) {
        curve.Points[curve.count++] = *first;
        startKind = firstKind;
    }
    if (second) {
        curve.Points[curve.count++] = *second;
        endKind = secondKind;
    }
}

// Tries every pairing of candidate handles around the present ones and keeps the best, returning
// its error. A negative startError marks the first step of a search: the present handles are
// measured and their directions stored for the steps that follow. If no pairing is strictly
// better, startError comes back unchanged, which runApproximate reads as a stall.
float CurveFitter::optimizeSegment(int k, float radius, const Samples& subset, float startError) {
    if (k < 0 || k + 1 >= curve.validCount()) return startError;
    Point& a = curve.Points[k];
    Point& b = curve.Points[k + 1];
    SegmentSampler& sampler = sampler_;
    sampler.reset(a.XY, b.XY, subset);
    // Handles are fractions of the segment's box: OV (0.5, 0.5) on a segment from (0,0) to (2,4)
    // lies at (1,2).
    const vecT<float> box = b.XY - a.XY;
    float best = startError;
    if (startError < 0.0f) {
        best = sampler.error(a.XY + a.OV * box, a.XY + b.IV * box, -1.0f);
        startDirection_ = normalized(a.OV);
        endDirection_ = normalized(kOne - b.IV);
    }
    Candidates setA;
    Candidates setB;
    fillTestSet(a.OV, startDirection_, radius, startKind, setA);
    // The incoming handle is mirrored so that it is measured from its own end point, as the
    // outgoing one is: IV (0.75, 0.5) becomes (0.25, 0.5). The loop below mirrors each candidate
    // back.
    fillTestSet(kOne - b.IV, endDirection_, radius, endKind, setB);
    if (setA.count < 2) QV_STD::printMessage(" TestSetA.size() < 2");
    if (setB.count < 2) QV_STD::printMessage(" TestSetB.size() < 2");

    for (int i = 0; i < setA.count; ++i) {
        const vecT<float> outHandle = setA.at[i];
        for (int j = 0; j < setB.count; ++j) {
            const vecT<float> inHandle = kOne - setB.at[j];
            const float error = sampler.error(a.XY + outHandle * box, a.XY + inHandle * box, best);
            if (error < best) {
                a.OV = outHandle;
                b.IV = inHandle;
                best = error;
            }
        }
    }
    return best;
}

void CurveFitter::fallBackForSparseSegment(int k) {
    const int n = curve.validCount();
    Point& a = curve.Points[k];
    Point& b = curve.Points[(k + 1) % n];
    BezierSegment s = segmentBetween(a, b);
    // With any other kind the handles already set are kept, such as those rescaleAroundPoint has
    // aimed at the neighbouring samples.
    if (startKind != AroundHandle) return;
    // The outer neighbours reflected through the segment's ends continue the curve's direction into the segment.
    s.c1 = a.XY * 2.0f - curve.Points[(k - 1 + n) % n].XY;
    s.c2 = b.XY * 2.0f - curve.Points[(k + 2) % n].XY;
    segmentToRelative(s, true);
    a.OV = atMostLength(s.c1, kSparseHandleLength);
    b.IV = kOne - atMostLength(kOne - s.c2, kSparseHandleLength);
}

// Returns the error reached, 0 for a segment with too few samples to search, or -1 when there is
// no such segment or no step is allowed.
float CurveFitter::runApproximate(int k, float maxError) {
    if (k < 0 || k + 1 >= curve.validCount()) {
        QV_STD::printMessage("runApproximate %d: no such segment in %d points", k, curve.validCount());
        return -1.0f;
    }
    Samples& subset = subset_;
    getSampleSubset(curve.Points[k].XY.x, curve.Points[k + 1].XY.x, subsetSize, subset);
    if (subset.size() < size_t(kSparseSamples)) {
        QV_STD::printMessage("runApproximate %d has only %d subsamples", k, int(subset.size()));
        fallBackForSparseSegment(k);
        return 0.0f;
    }
    if (stepLimit < 1) return -1.0f;
    float radius = kStartRadius;
    float previous = -1.0f;
    float error = -1.0f;
    for (int step = 0; step < stepLimit; ++step) {
        error = optimizeSegment(k, radius, subset, previous);
        // Exact comparison works here because a stalled step hands back the very value it was
        // given. The radius then goes from 0.25 to 0.1667, 0.1111 and so on, while a step that
        // improves keeps it.
        if (error == previous) {
            radius *= kRadiusShrink;
            if (radius < kSmallestRadius) break;
        }
        if (error < maxError) break;
        previous = error;
    }
    // A special kind lasts for one search; later ones look around the current handle.
    startKind = endKind = AroundHandle;
    return error;
}

CurveFitter::Worst CurveFitter::findWorstSample() {
    // The handles changed since the last search, so the cached segment is measured afresh.
    segmentStart = segmentEnd = -1;
    Worst worst;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float error = sampleError(samples[i]);
        // Of equal errors the earliest sample wins. The segment is read from segmentStart straight
        // after sampleError, before the next sample can change it.
        if (worst.sample < 0 || error > worst.error) {
            worst.sample = int(i);
            worst.error = error;
            worst.segment = segmentStart;
        }
    }
    return worst;
}

// Passes every segment through absolute control points and back to relative handles, replacing
// only the two that face the new point. For index 2, segment 1 ends towards the sample before it
// and segment 2 starts towards the sample after it.
void CurveFitter::rescaleAroundPoint(int index, int sample) {
    const int n = curve.validCount();
    const int lastSample = int(samples.size()) - 1;
    for (int k = 0; k + 1 < n; ++k) {
        BezierSegment s = segmentBetween(curve.Points[k], curve.Points[k + 1]);
        // The new point's handles reach to the samples beside it.
        if (k + 1 == index && sample > 0) s.c2 = samples[size_t(sample - 1)];
        if (k == index && sample < lastSample) s.c1 = samples[size_t(sample + 1)];
        segmentToRelative(s, false);
        curve.Points[k].OV = s.c1;
        curve.Points[k + 1].IV = s.c2;
    }
    startKind = endKind = AlongDirection;
}

void CurveFitter::smoothSparseSegments() {
    unselectAll(curve);
    const int n = curve.validCount();
    const bool wraps = (curve.curveFlags & (CurveFlag::wrapAtStart | CurveFlag::wrapAtEnd)) != 0;
    // On a wrapping curve the first and last points are one place in the cycle, so they are
    // selected together.
    auto select = [&](int i) {
        curve.Points[i].setFlag(PointFlag::selected, true);
        if (wraps && i == 0) curve.Points[n - 1].setFlag(PointFlag::selected, true);
        if (wraps && i == n - 1) curve.Points[0].setFlag(PointFlag::selected, true);
    };
    for (int k = 0; k + 1 < n; ++k) {
        const Samples subset = getSampleSubset(curve.Points[k].XY.x, curve.Points[k + 1].XY.x, kFinalPassSubset);
        if (subset.size() > size_t(kSparseSamples)) continue;
        select(k);
        select(k + 1);
    }
    // Smoothing works on the selection, so any selection the curve had before is lost.
    smoothSelectedPoints(curve, kSmoothAmount);
    unselectAll(curve);
}

void CurveFitter::fitCurve(int budget, bool rescaleHandles, float maxError) {
    const int sampleCount = int(samples.size());
    if (sampleCount < 2) {
        QV_STD::printMessage("ERROR: fitCurve needs at least 2 samples, has %d", sampleCount);
        return;
    }
    knotDistance = initialKnotDistance;
    // Without a budget there is one point for three samples, but at least two: 8 samples give 2, 9
    // give 3 and 300 give 100, before the cap below.
    if (budget == 0) budget = sampleCount / 3 < 3 ? 2 : sampleCount / 3;
    budget = std::min(budget, kMaxPoints);

    if (curve.validCount() != 2) {
        curve.count = 2;
        for (int i = 0; i < 2; ++i) {
            Point p;
            p.XY = samples[i == 0 ? 0 : size_t(sampleCount - 1)];
            p.IV = p.OV = kHalfHandle;
            p.flags = i == 0 ? PointFlag::noInHandle : PointFlag::noOutHandle;
            p.indexUnsorted = int16_t(i);
            curve.Points[i] = p;
        }
    }
    findSegmentAt(curve.Points[0].XY.x);
    runApproximate(0, maxError);

    while (curve.validCount() < budget) {
        Worst worst = findWorstSample();
        const int w = worst.sample;
        // A sample at either end of the list has no two neighbours and so counts as not monotonic.
        const bool monotonic = w > 0 && w < sampleCount - 1 &&
                               ((samples[w - 1].y < samples[w].y && samples[w].y < samples[w + 1].y) ||
                                (samples[w - 1].y > samples[w].y && samples[w].y > samples[w + 1].y));
        // The switch happens at most once in a fit, as the flag stays set. The worst sample is
        // then searched again, because the one found before belongs to the old setting.
        if (worst.error < kKnotSwitchError && !knotDistance && monotonic) {
            knotDistance = true;
            worst = findWorstSample();
        }
        // Writing the test as !(error > 0) also stops on NaN, which an error <= 0 test would let
        // through.
        if (maxError >= worst.error || !(worst.error > 0.0f) || worst.segment < 0) return;

        const int s = worst.segment;
        Point added;
        added.XY = samples[size_t(worst.sample)];
        const int index = addPoint(curve, added, s);
        if (index < 0) return;
        // Only the handles facing the new point are reset; the neighbours keep their outer ones,
        // which belong to segments already fitted.
        curve.Points[index - 1].OV = kHalfHandle;
        curve.Points[index].IV = curve.Points[index].OV = kHalfHandle;
        if (index + 1 < curve.validCount()) curve.Points[index + 1].IV = kHalfHandle;
        if (rescaleHandles) rescaleAroundPoint(index, worst.sample);
        // The two searches share the new point but not a handle: the first sets its IV, the second
        // its OV, so neither undoes the other.
        runApproximate(index - 1, maxError);
        runApproximate(index, maxError);
    }
    // Reached only when the budget ends the loop; the returns inside it leave the curve
    // unsmoothed.
    smoothSparseSegments();
}

}  // namespace UnoSpline
