#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"

#include <algorithm>
#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace UnoSpline {

namespace {

using Samples = std::vector<vecT<float>>;

vecT<float> bezierAt(const BezierSegment& s, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * s.start.x + b * s.c1.x + c * s.c2.x + d * s.end.x, a * s.start.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
}

float pointDistance(vecT<float> a, vecT<float> b) { return std::hypot(a.x - b.x, a.y - b.y); }

void clearMarkedFlags(Array& curve) {
    for (int i = 0; i < curve.validCount(); ++i) curve.Points[i].setFlag(PointFlag::marked, false);
}

int removeMarkedPoints(Array& curve) {
    int removed = 0;
    for (int i = curve.validCount() - 1; i >= 0; --i) {
        if (!curve.Points[i].has(PointFlag::marked)) continue;
        removePoint(curve, i);
        ++removed;
    }
    return removed;
}

struct Box {
    float x0, y0, x1, y1;
    Box(vecT<float> a, vecT<float> b)
        : x0(std::min(a.x, b.x)), y0(std::min(a.y, b.y)), x1(std::max(a.x, b.x)), y1(std::max(a.y, b.y)) {}
    void include(const Box& other) {
        x0 = std::min(x0, other.x0), y0 = std::min(y0, other.y0);
        x1 = std::max(x1, other.x1), y1 = std::max(y1, other.y1);
    }
    // A lower bound of the squared distance from p to anything inside the box.
    float squaredDistance(vecT<float> p) const {
        const float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dy = std::max({y0 - p.y, 0.0f, p.y - y1});
        return dx * dx + dy * dy;
    }
};

// The sample polyline of one candidate, measured coarsely over chords of s samples and then exactly over the
// single sample segments inside the nearest chord. Boxes around chords and segments skip those that cannot be
// nearer than the nearest so far; the result is the same as measuring every one.
class SamplePolyline {
public:
    explicit SamplePolyline(const Samples& samples)
        : samples_(samples), n_(int(samples.size())), step_(std::max(4, n_ / 32)) {
        for (int from = 0; from < n_ - 1; from += step_) {
            const int to = std::min(from + step_ + 1, n_ - 1);
            chords_.push_back({from, to, Box(samples[size_t(from)], samples[size_t(to)])});
        }
        for (size_t g = 0; g < chords_.size(); g += kGroup) {
            Box box = chords_[g].box;
            for (size_t k = g + 1; k < std::min(g + kGroup, chords_.size()); ++k) box.include(chords_[k].box);
            groups_.push_back(box);
        }
    }

    // Distance from p, at most 1. hint: the chord to try first (the previous point's), updated.
    float distance(vecT<float> p, int& hint) const {
        if (chords_.empty()) return 1.0f;
        // Equal distances go to the lower chord, as a scan from the first chord would decide.
        int nearest = std::clamp(hint, 0, int(chords_.size()) - 1);
        float nearestSq = QV_Geometry::squaredDistanceToSegment(p, chordStart(nearest), chordEnd(nearest));
        for (int k = 0; k < int(chords_.size()); ++k) {
            if (k % kGroup == 0) {
                const float bound = groups_[size_t(k / kGroup)].squaredDistance(p);
                if (bound > nearestSq || (bound == nearestSq && k > nearest)) {
                    k += kGroup - 1;
                    continue;
                }
            }
            if (k == nearest) continue;
            const float bound = chords_[size_t(k)].box.squaredDistance(p);
            if (bound > nearestSq || (bound == nearestSq && k > nearest)) continue;
            const float d = QV_Geometry::squaredDistanceToSegment(p, chordStart(k), chordEnd(k));
            if (d < nearestSq || (d == nearestSq && k < nearest)) nearestSq = d, nearest = k;
        }
        hint = nearest;
        float best = 1.0f;
        const int first = chords_[size_t(nearest)].from;
        for (int j = first, end = std::min(first + step_ + 1, n_ - 1); j < end; ++j) {
            const vecT<float> a = samples_[size_t(j)], b = samples_[size_t(j + 1)];
            if (Box(a, b).squaredDistance(p) >= best * best) continue;
            best = std::min(best, std::sqrt(QV_Geometry::squaredDistanceToSegment(p, a, b)));
        }
        return best;
    }

private:
    struct Chord {
        int from, to;
        Box box;
    };
    static constexpr size_t kGroup = 4;
    vecT<float> chordStart(int k) const { return samples_[size_t(chords_[size_t(k)].from)]; }
    vecT<float> chordEnd(int k) const { return samples_[size_t(chords_[size_t(k)].to)]; }

    const Samples& samples_;
    int n_;
    int step_;
    std::vector<Chord> chords_;
    std::vector<Box> groups_;  // around kGroup chords each
};

// The root-mean-square distance of 127 points of the segment to the samples; a measure that can no longer come
// out below `below` stops early and returns at least `below`.
float segmentError(const BezierSegment& segment, const SamplePolyline& samples, float below) {
    const double limit = double(below) * double(below) * 127.0 * (1.0 + 1e-9);
    double sum = 0.0;
    int hint = 0;
    for (int j = 1; j <= 127; ++j) {
        const float d = samples.distance(bezierAt(segment, float(j) / 128.0f), hint);
        sum += double(d) * double(d);
        if (sum > limit) return below;
    }
    return float(std::sqrt(sum / 127.0));
}

// Searches p's out-handle and q's in-handle for the segment p to q that follows the samples best.
float fitHandles(const Point& p, const Point& q, const Samples& samples, float best[4]) {
    const SamplePolyline polyline(samples);
    float parameters[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float bestError = 1.0f;
    float step = 0.25f;
    Point from = p, to = q;
    for (int round = 0; round < 20; ++round, step *= 0.5f) {
        float base[4];
        std::copy(parameters, parameters + 4, base);
        for (int c = 0; c < 81; ++c) {
            float trial[4];
            for (int digit = 0, rest = c, weight = 27; digit < 4; ++digit, rest %= weight, weight /= 3)
                trial[digit] = base[digit] + float(rest / weight - 1) * step;
            from.OV = {trial[0], trial[1]};
            to.IV = {trial[2], trial[3]};
            const float error = segmentError(segmentBetween(from, to), polyline, bestError);
            if (error < bestError) {
                bestError = error;
                std::copy(trial, trial + 4, parameters);
            }
        }
    }
    std::copy(parameters, parameters + 4, best);
    return bestError;
}

}  // namespace

void sampleSegment(Samples& samples, const Point& a, const Point& b) {
    if (samples.empty()) samples.push_back(a.XY);
    const BezierSegment segment = segmentBetween(a, b);
    for (int j = 1; j <= 509; ++j) samples.push_back(bezierAt(segment, float(j) / 512.0f));
    samples.push_back(b.XY);
}

int mergeNearbyPoints(Array& curve, float limit) {
    int removed = 0;
    for (;;) {
        clearMarkedFlags(curve);
        const int n = curve.validCount();
        if (n < 2) return removed;
        bool merged = false;
        int reference = 0;
        vecT<float> referencePosition = curve.Points[0].XY;
        for (int k = 1; k < n; ++k) {
            Point& ref = curve.Points[reference];
            Point& point = curve.Points[k];
            if (!(pointDistance(point.XY, referencePosition) < limit && ref.has(PointFlag::selected) &&
                  point.has(PointFlag::selected))) {
                reference = k;
                referencePosition = point.XY;
                continue;
            }
            merged = true;
            const vecT<float> mean = (ref.XY + point.XY) * 0.5f;
            ref.XY.y = mean.y;
            if (reference != 0) ref.XY.x = mean.x;
            if (k == n - 1) {
                // The last point stays the curve's end: it takes the merged place instead of the reference.
                ref.setFlag(PointFlag::marked, true);
                point.XY = {mean.x, ref.XY.y};
                point.IV = ref.IV;
            } else {
                point.setFlag(PointFlag::marked, true);
                ref.OV = point.OV;
            }
        }
        if (!merged) return removed;
        removed += removeMarkedPoints(curve);
        sortPoints(curve, 1);
    }
}

int reducePass(Array& curve, bool isolatedOnly, float tolerance) {
    int removed = 0;
    Samples samples;
    samples.reserve(1024);
    for (;;) {
        if (curve.validCount() < 3) return removed;
        clearMarkedFlags(curve);
        for (int i = 1; i < curve.validCount() - 1;) {
            Point& point = curve.Points[i];
            Point& p = curve.Points[i - 1];
            Point& q = curve.Points[i + 1];
            const bool pSelected = p.has(PointFlag::selected), qSelected = q.has(PointFlag::selected);
            const bool neighboursFit = (!pSelected && !qSelected) || (pSelected && qSelected && !isolatedOnly);
            const float low = std::min(p.XY.y, q.XY.y) - tolerance, high = std::max(p.XY.y, q.XY.y) + tolerance;
            if (!point.has(PointFlag::selected) || !neighboursFit || point.XY.y < low || point.XY.y > high) {
                ++i;
                continue;
            }
            samples.clear();
            sampleSegment(samples, p, point);
            sampleSegment(samples, point, q);
            float best[4];
            if (fitHandles(p, q, samples, best) <= tolerance) {
                point.setFlag(PointFlag::marked, true);
                p.OV = {best[0], best[1]};
                q.IV = {best[2], best[3]};
                i += 2;
            } else {
                ++i;
            }
        }
        const int pass = removeMarkedPoints(curve);
        sortPoints(curve, 1);
        if (pass == 0) return removed;
        removed += pass;
    }
}

int reducePoints(Array& curve) {
    mergeNearbyPoints(curve, 0.01f);
    for (const float tolerance : {0.1f, 0.2f, 0.3f, 0.4f}) reducePass(curve, true, tolerance);
    for (int k = 1; k <= 49; ++k)
        if (const int removed = reducePass(curve, false, float(k) * 0.01f); removed > 0) return removed;
    return 0;
}

}  // namespace UnoSpline
