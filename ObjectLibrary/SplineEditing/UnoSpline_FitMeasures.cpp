// The measures of the curve fitter: which segment holds a sample, how far a sample misses the curve, which samples a
// segment is fitted against, and the candidate handles of one optimisation step.
#include <algorithm>
#include <cmath>
#include <queue>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace UnoSpline {
namespace {

// Caps only the knotDistance measure: a sample 1500 away from both ends of its segment counts as
// 1000.
constexpr float kFarthestKnot = 1000.0f;

float chordLength(vecT<float> v) { return std::hypot(v.x, v.y); }

// The farthest sample strictly between two subset neighbours (sample indexes), the first of equal distances.
struct Chord {
    int from;
    int to;
    // Stays -1 when from and to are adjacent, which tells the greedy selection that this chord
    // cannot be split.
    int farthest;
    float distance;
};

Chord measureChord(const CurveFitter::Samples& samples, int from, int to) {
    Chord chord{from, to, -1, 0.0f};
    for (int k = from + 1; k < to; ++k) {
        const float d = QV_Geometry::distanceToSegment(samples[size_t(k)], samples[size_t(from)], samples[size_t(to)]);
        // The first sample in between is taken even at distance 0; after that the strict
        // comparison keeps the earlier of equals.
        if (chord.farthest < 0 || d > chord.distance) {
            chord.farthest = k;
            chord.distance = d;
        }
    }
    return chord;
}

// The farthest chord first; among equal distances the sample that comes first.
struct FartherFirst {
    // std::priority_queue puts the greatest element on top, so "less" here means nearer or, at
    // equal distance, a later sample.
    bool operator()(const Chord& a, const Chord& b) const {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.farthest > b.farthest;
    }
};

}  // namespace

// Both ends count as inside and the first match wins, so an x shared by two segments belongs to
// the left one. On failure the previous segment stays current.
bool CurveFitter::findSegmentAt(float x) {
    const int n = curve.validCount();
    for (int i = 0; i + 1 < n; ++i) {
        if (!(curve.Points[i].XY.x <= x && x <= curve.Points[i + 1].XY.x)) continue;
        // Points stacked at one x are passed over to the last of them: with points at x = 0, 1, 1,
        // 2, an x of 0.5 gives the segment from point 0 to point 2.
        int j = i + 1;
        while (j + 1 < n && curve.Points[j + 1].XY.x == curve.Points[j].XY.x) ++j;
        segmentStart = i;
        segmentEnd = j;
        segment = segmentBetween(curve.Points[i], curve.Points[j]);
        return true;
    }
    return false;
}

// Reuses the current segment while the sample lies strictly between its ends, which saves the
// search for neighbouring samples. After the curve changes, findSegmentAt must run again, or the
// error is taken against the old segment.
float CurveFitter::sampleError(vecT<float> sample) {
    const bool inside = segmentStart >= 0 && segment.start.x < sample.x && sample.x < segment.end.x;
    if (!inside && !findSegmentAt(sample.x)) {
        QV_STD::printMessage("Oi, no spline for this!");
        return 0.0f;
    }
    // knotDistance takes precedence over chordDistance; with neither set, the error is the
    // vertical gap at the sample's x, not the shortest distance.
    if (knotDistance)
        return std::min(kFarthestKnot, std::min(chordLength(sample - segment.start), chordLength(sample - segment.end)));
    if (chordDistance) return QV_Geometry::distanceToSegment(sample, segment.start, segment.end);
    if (segment.start.x != segment.end.x) return std::fabs(evaluateBezierSegment(segment, sample.x).y - sample.y);
    // A vertical segment has no single y at its x, so the error is the distance to its y range:
    // for 0.2 to 0.6, a sample at 0.7 misses by 0.1 and one at 0.4 by 0.
    const float low = std::min(segment.start.y, segment.end.y);
    const float high = std::max(segment.start.y, segment.end.y);
    if (sample.y < low) return low - sample.y;
    if (sample.y > high) return sample.y - high;
    return 0.0f;
}

CurveFitter::Samples CurveFitter::getSampleSubset(float x0, float x1, int n) const {
    Samples subset;
    getSampleSubset(x0, x1, n, subset);
    return subset;
}

void CurveFitter::getSampleSubset(float x0, float x1, int n, Samples& subset) const {
    const int count = int(samples.size());
    if (count < 2) {
        subset.assign(samples.begin(), samples.end());
        return;
    }
    const auto beyondX0 = std::find_if(samples.begin(), samples.end(), [&](vecT<float> s) { return s.x > x0; });
    // Starts at the last sample not beyond x0, so the subset reaches back to the segment's start;
    // the count - 2 fallback leaves room for end = start + 1.
    int start = beyondX0 == samples.end() ? count - 2 : std::max(0, int(beyondX0 - samples.begin()) - 1);
    int end = start + 1;
    if (samples[size_t(end)].x > x1) {
        end = count - 1;
    } else {
        while (end + 1 < count && samples[size_t(end + 1)].x <= x1) ++end;
    }
    QV_STD::printMessage("getSampleSubset %d -> %d, %f - %f -> %d - %d", count, n, double(x0), double(x1), start, end);

    // The range holds end - start + 1 samples, so this takes it whole when that is at most n.
    if (end - start < n) {
        subset.assign(samples.begin() + start, samples.begin() + end + 1);
        return;
    }

    // Greedy farthest-point subset: every chord keeps its farthest sample, and the farthest of all joins the subset.
    std::vector<char> chosen(size_t(end - start + 1), 0);
    chosen.front() = chosen.back() = 1;
    std::priority_queue<Chord, std::vector<Chord>, FartherFirst> chords;
    chords.push(measureChord(samples, start, end));
    // The two ends are already chosen, hence n - 2.
    for (int added = 0; added < n - 2 && !chords.empty(); ++added) {
        const Chord chord = chords.top();
        chords.pop();
        // Once the farthest distance is 0, the remaining samples lie on their chords and add
        // nothing, so the subset may come out smaller than n.
        if (chord.farthest < 0 || !(chord.distance > 0.0f)) break;
        chosen[size_t(chord.farthest - start)] = 1;
        // Splitting leaves the other queued chords valid, since a chord's measure depends only on
        // its own ends.
        chords.push(measureChord(samples, chord.from, chord.farthest));
        chords.push(measureChord(samples, chord.farthest, chord.to));
    }
    subset.clear();
    // Walking by index returns the samples in their original order, not in the order they were
    // chosen.
    for (int k = start; k <= end; ++k)
        if (chosen[size_t(k - start)]) subset.push_back(samples[size_t(k)]);
}

CurveFitter::Samples CurveFitter::testSet(vecT<float> h, vecT<float> u, float r, int kind) {
    Candidates set;
    fillTestSet(h, u, r, kind, set);
    return Samples(set.at, set.at + set.count);
}

// Writes one, two or five candidates, never more than the array holds; an unknown kind leaves the
// set empty.
void CurveFitter::fillTestSet(vecT<float> h, vecT<float> u, float r, int kind, Candidates& set) {
    set.count = 0;
    if (kind == KeepHandle) {
        set.at[set.count++] = h;
        return;
    }
    // A zero direction gives no line to move along, so that case falls through to the square.
    if (kind == AlongDirection && (u.x != 0.0f || u.y != 0.0f)) {
        // Only the length of h is used, the direction comes from u; the lengths l - r and l + r
        // hold for a u of length 1.
        const float l = chordLength(h);
        if (l > r) {
            set.at[set.count++] = u * (l - r);
        } else {
            // Shortening by r or more would turn the handle around, so it collapses to zero
            // instead.
            set.at[set.count++] = {0.0f, 0.0f};
            QV_STD::printMessage("Tangent length %.5f y resolution %.5f", double(l), double(r));
        }
        vecT<float> longer = u * (l + r);
        const float biggest = std::max(longer.x, longer.y);
        if (biggest > 1.0f) {
            // Scaling both components keeps the direction: {1.25, 0.5} becomes {1, 0.4}.
            longer = longer * (1.0f / biggest);
            QV_STD::printMessage("biggestExtent %.5f y resolution %.5f", double(biggest), double(r));
        }
        set.at[set.count++] = longer;
        return;
    }
    if (kind == AlongDirection || kind == AroundHandle) {
        auto corner = [&](float dx, float dy) {
            // Each component is clamped alone, so near the border the square is cut off: h.x = 0.9
            // with r = 0.25 gives 0.65 and 1.
            return vecT<float>{std::clamp(h.x + dx, 0.0f, 1.0f), std::clamp(h.y + dy, 0.0f, 1.0f)};
        };
        for (const vecT<float> candidate : {corner(-r, -r), corner(-r, r), corner(r, -r), corner(r, r), h})
            set.at[set.count++] = candidate;
    }
}

}  // namespace UnoSpline
