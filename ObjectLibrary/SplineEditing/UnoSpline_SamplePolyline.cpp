#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace UnoSpline {

namespace {

// GCC keeps branches around the selects of the measure below unless it may assume that no floating-point
// comparison traps; saying so changes no result, and the loop then vectorises.
#if defined(__GNUC__) && !defined(__clang__)
#define UNO_POLYLINE_NO_TRAPS __attribute__((optimize("no-trapping-math")))
#else
#define UNO_POLYLINE_NO_TRAPS
#endif

// Points side by side: eight where the processor has wide registers, four in plain ones (wider vectors there would
// be taken apart lane by lane). Each lane does the arithmetic of the one-point measure in the same order and with
// no fused multiply-add, so every lane's value is the one-point value. Lanes pass by reference only: passed by
// value they would change the calling convention between the wide and the plain copy.
template <int width>
struct LaneSet {
    typedef float Lanes __attribute__((vector_size(width * sizeof(float))));
    typedef int Mask __attribute__((vector_size(width * sizeof(int))));
};
template <int width>
using LanesOf = typename LaneSet<width>::Lanes;
template <int width>
using MaskOf = typename LaneSet<width>::Mask;

// Every lane s; a product with one keeps the sign of a zero, where a sum with zero would not.
#define UNO_LANES(s) ((Lanes{} + 1.0f) * (s))

template <int width>
__attribute__((always_inline)) inline void squaredTo(const SamplePieces::Columns& c, int i, const LanesOf<width>& px,
                                                     const LanesOf<width>& py, LanesOf<width>& out) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const Lanes ax = UNO_LANES(c.ax[i]), ay = UNO_LANES(c.ay[i]);
    const Lanes dax = px - ax, day = py - ay;
    if (c.abx[i] == 0.0f && c.aby[i] == 0.0f) {
        out = dax * dax + day * day;
        return;
    }
    const Lanes abx = UNO_LANES(c.abx[i]), aby = UNO_LANES(c.aby[i]);
    const Lanes t = (dax * abx + day * aby) / UNO_LANES(c.lengthSq[i]);
    const LaneMask atStart = t < 0.0f, atEnd = t > 1.0f;
    const Lanes insideX = ax + abx * t, insideY = ay + aby * t;
    const Lanes endX = atEnd ? UNO_LANES(c.bx[i]) : insideX, endY = atEnd ? UNO_LANES(c.by[i]) : insideY;
    const Lanes qx = atStart ? ax : endX, qy = atStart ? ay : endY;
    const Lanes dx = px - qx, dy = py - qy;
    out = dx * dx + dy * dy;
}

// The smallest squared distance of the lanes to segments [from, to), as std::min takes it one by one.
template <int width>
__attribute__((always_inline)) inline void nearestOfRun(const SamplePieces::Columns& segments, int from, int to,
                                                        const LanesOf<width>& px, const LanesOf<width>& py,
                                                        LanesOf<width>& best) {
    using Lanes = LanesOf<width>;
    best = UNO_LANES(INFINITY);
    for (int i = from; i < to; ++i) {
        Lanes d;
        squaredTo<width>(segments, i, px, py, d);
        best = d < best ? d : best;
    }
}

// The anchor's chord nearest to each of eight points among those that count at the point's move.
template <int width>
__attribute__((always_inline)) inline void chooseChords(const SamplePolyline::Anchor& anchor,
                                                        const SamplePieces::Columns& chords, const LanesOf<width>& px,
                                                        const LanesOf<width>& py, MaskOf<width>& chosen,
                                                        LanesOf<width>& nearest) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const Lanes mx = px - anchor.at.x, my = py - anchor.at.y;
    const Lanes movedSq = mx * mx + my * my;
    nearest = UNO_LANES(INFINITY);
    chosen = LaneMask{};
    for (int c = 0; c < anchor.chords; ++c) {
        const LaneMask counts = anchor.chordReach[c] <= movedSq;
        Lanes d;
        squaredTo<width>(chords, anchor.chord[c], px, py, d);
        const LaneMask take = counts & (d < nearest);
        nearest = take ? d : nearest;
        chosen = take ? LaneMask{} + c : chosen;
    }
}

// The squared distances of count points (a multiple of kLanes, at most kMaxServed) that the anchor serves into
// out. Points that chose the same chord are measured together against its run, so that a wide grid whose points
// spread over many chords measures each run only for the points that need it.
constexpr int kMaxServed = 88;
constexpr int kPadding = 8;
template <int width>
__attribute__((always_inline)) inline void servedRows(const SamplePolyline::Anchor& anchor,
                                                      const SamplePieces::Columns& segments,
                                                      const SamplePieces::Columns& chords, const float* x,
                                                      const float* y, int count, float* out) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    constexpr int kLanes = width;
    if (anchor.chords <= 1) {
        for (int from = 0; from < count; from += kLanes) {
            Lanes px, py, squared;
            std::memcpy(&px, x + from, sizeof px);
            std::memcpy(&py, y + from, sizeof py);
            nearestOfRun<width>(segments, anchor.runFrom[0], anchor.runTo[0], px, py, squared);
            std::memcpy(out + from, &squared, sizeof squared);
        }
        return;
    }
    int chosen[kMaxServed];
    for (int from = 0; from < count; from += kLanes) {
        Lanes px, py;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        LaneMask lanes;
        Lanes nearest;
        chooseChords<width>(anchor, chords, px, py, lanes, nearest);
        std::memcpy(chosen + from, &lanes, sizeof lanes);
    }
    for (int c = 0; c < anchor.chords; ++c) {
        int index[kMaxServed + kLanes];
        float cx[kMaxServed + kLanes], cy[kMaxServed + kLanes];
        int n = 0;
        for (int k = 0; k < count; ++k)
            if (chosen[k] == c) index[n] = k, cx[n] = x[k], cy[n] = y[k], ++n;
        if (n == 0) continue;
        for (int k = n; k % kLanes != 0; ++k) cx[k] = cx[n - 1], cy[k] = cy[n - 1];
        for (int from = 0; from < n; from += kLanes) {
            Lanes px, py, squared;
            std::memcpy(&px, cx + from, sizeof px);
            std::memcpy(&py, cy + from, sizeof py);
            nearestOfRun<width>(segments, anchor.runFrom[c], anchor.runTo[c], px, py, squared);
            for (int k = 0; k < kLanes && from + k < n; ++k) out[index[from + k]] = squared[k];
        }
    }
}

// The anchor's chord nearest to each of count points (a multiple of kLanes) and the squared distance to it.
template <int width>
__attribute__((always_inline)) inline void nearestChords(const SamplePolyline::Anchor& anchor,
                                                         const SamplePieces::Columns& chords, const float* x,
                                                         const float* y, int count, int* chord, float* squared) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    for (int from = 0; from < count; from += width) {
        Lanes px, py, nearest;
        LaneMask lanes;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        chooseChords<width>(anchor, chords, px, py, lanes, nearest);
        for (int k = 0; k < width; ++k) chord[from + k] = anchor.chord[lanes[k]], squared[from + k] = nearest[k];
    }
}

__attribute__((target("avx2"))) void nearestWide(const SamplePolyline::Anchor& anchor,
                                                  const SamplePieces::Columns& chords, const float* x,
                                                  const float* y, int count, int* chord, float* squared) {
    nearestChords<8>(anchor, chords, x, y, count, chord, squared);
}

void nearestPlain(const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& chords, const float* x,
                  const float* y, int count, int* chord, float* squared) {
    nearestChords<4>(anchor, chords, x, y, count, chord, squared);
}

__attribute__((target("avx2"))) void servedWide(const SamplePolyline::Anchor& anchor,
                                                 const SamplePieces::Columns& segments,
                                                 const SamplePieces::Columns& chords, const float* x, const float* y,
                                                 int count, float* out) {
    servedRows<8>(anchor, segments, chords, x, y, count, out);
}

void servedPlain(const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& segments,
                 const SamplePieces::Columns& chords, const float* x, const float* y, int count, float* out) {
    servedRows<4>(anchor, segments, chords, x, y, count, out);
}

void serve(const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& segments,
            const SamplePieces::Columns& chords, const float* x, const float* y, int count, float* out) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return servedWide(anchor, segments, chords, x, y, count, out);
#endif
    servedPlain(anchor, segments, chords, x, y, count, out);
}

void nearest(const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& chords, const float* x,
             const float* y, int count, int* chord, float* squared) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return nearestWide(anchor, chords, x, y, count, chord, squared);
#endif
    nearestPlain(anchor, chords, x, y, count, chord, squared);
}

#undef UNO_LANES

}  // namespace

void SamplePieces::add(vecT<float> a, vecT<float> b) {
    const vecT<float> ab = b - a;
    ax_.push_back(a.x), ay_.push_back(a.y), bx_.push_back(b.x), by_.push_back(b.y);
    abx_.push_back(ab.x), aby_.push_back(ab.y), lengthSq_.push_back(ab.x * ab.x + ab.y * ab.y);
}

float SamplePieces::length(int i) const { return std::sqrt(lengthSq_[size_t(i)]); }

SamplePieces::Columns SamplePieces::columns() const {
    return {ax_.data(), ay_.data(), bx_.data(), by_.data(), abx_.data(), aby_.data(), lengthSq_.data()};
}

UNO_POLYLINE_NO_TRAPS void SamplePieces::squaredDistances(vecT<float> p, int from, int to, float* out) const {
    const float *ax = ax_.data(), *ay = ay_.data(), *bx = bx_.data(), *by = by_.data();
    const float *abx = abx_.data(), *aby = aby_.data(), *lengthSq = lengthSq_.data();
    for (int i = from; i < to; ++i) {
        const float axi = ax[i], ayi = ay[i], bxi = bx[i], byi = by[i], abxi = abx[i], abyi = aby[i];
        const float t = ((p.x - axi) * abxi + (p.y - ayi) * abyi) / lengthSq[i];
        const bool atStart = (t < 0.0f) | ((abxi == 0.0f) & (abyi == 0.0f));
        const bool atEnd = t > 1.0f;
        const float insideX = axi + abxi * t, insideY = ayi + abyi * t;
        const float endX = atEnd ? bxi : insideX, endY = atEnd ? byi : insideY;
        const float qx = atStart ? axi : endX, qy = atStart ? ayi : endY;
        const float dx = p.x - qx, dy = p.y - qy;
        out[i - from] = dx * dx + dy * dy;
    }
}

float SamplePieces::squaredDistance(vecT<float> p, int i) const {
    const size_t k = size_t(i);
    const float t = ((p.x - ax_[k]) * abx_[k] + (p.y - ay_[k]) * aby_[k]) / lengthSq_[k];
    vecT<float> q{ax_[k] + abx_[k] * t, ay_[k] + aby_[k] * t};
    if (t < 0.0f || (abx_[k] == 0.0f && aby_[k] == 0.0f)) q = {ax_[k], ay_[k]};
    else if (t > 1.0f) q = {bx_[k], by_[k]};
    const float dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy;
}

#undef UNO_POLYLINE_NO_TRAPS

SamplePolyline::SamplePolyline(const std::vector<vecT<float>>& samples) : anchors_(kPlaces) {
    const int n = int(samples.size());
    const int step = std::max(4, n / 32);
    for (const vecT<float>& s : samples) scale_ = std::max({scale_, std::fabs(s.x), std::fabs(s.y)});
    for (int j = 0; j + 1 < n; ++j) segments_.add(samples[size_t(j)], samples[size_t(j + 1)]);
    for (int from = 0; from < n - 1; from += step) {
        const int to = std::min(from + step + 1, n - 1);
        chordRuns_.push_back({from, to});
        chords_.add(samples[size_t(from)], samples[size_t(to)]);
        float widthSq = 0.0f;
        for (int k = from; k <= to; ++k)
            widthSq = std::max(widthSq, chords_.squaredDistance(samples[size_t(k)], int(chordRuns_.size()) - 1));
        chordWidth_.push_back(std::sqrt(widthSq));
        longestChord_ = std::max(longestChord_, chords_.length(int(chordRuns_.size()) - 1));
        plain_ = plain_ || to - from > SamplePieces::kMaxRun;
    }
    plain_ = plain_ || int(chordRuns_.size()) > SamplePieces::kMaxRun;
}

namespace {

// The largest squared distance from p of the grid points (x[a], y[b]): the largest squared x move plus the
// largest squared y move, which rounds exactly as the largest of the points' own sums. NaN when a value is.
float spreadSq(vecT<float> p, const float* x, int nx, const float* y, int ny) {
    float mx = 0.0f, my = 0.0f;
    for (int a = 0; a < nx; ++a) {
        const float d = x[a] - p.x, dd = d * d;
        mx = !(dd <= mx) ? dd : mx;
    }
    for (int b = 0; b < ny; ++b) {
        const float d = y[b] - p.y, dd = d * d;
        my = !(dd <= my) ? dd : my;
    }
    return mx + my;
}

}  // namespace

void SamplePolyline::distances(const float* x, int nx, const float* y, int ny, int j, float reach, float* out) {
    const int count = nx * ny;
    if (count <= 0) return;
    const bool served = readyAnchor(x, nx, y, ny, j, reach);
    float px[kMaxServed], py[kMaxServed];
    const int listed = std::min(count, kMaxServed);
    for (int k = 0; k < listed; ++k) px[k] = x[k / ny], py[k] = y[k % ny];
    if (count > listed) {
        for (int k = 0; k < count; ++k) out[k] = fullDistance({x[k / ny], y[k % ny]});
        return;
    }
    pointDistances(px, py, count, j, served, out);
}

bool SamplePolyline::readyAnchor(const float* x, int nx, const float* y, int ny, int j, float reach) {
    if (nx * ny <= 0) return false;
    Anchor& anchor = anchors_[size_t(j)];
    // An anchor made for much wider moves than now is made anew: a new one keeps fewer candidates.
    if (anchor.reach <= 4.0f * reach && spreadSq(anchor.at, x, nx, y, ny) <= anchor.radiusSq) return true;
    const vecT<float> centre{x[0], y[0]};
    const float cover = std::sqrt(spreadSq(centre, x, nx, y, ny)) * (1.0f + 4.0f * FLT_EPSILON);
    measure(centre, anchor, reach, cover);
    return anchor.chords > 0 && spreadSq(anchor.at, x, nx, y, ny) <= anchor.radiusSq;
}

void SamplePolyline::pointDistances(const float* px, const float* py, int count, int j, bool served,
                                    float* out) const {
    if (count <= 0) return;
    if (!served || count > kMaxServed) {
        for (int k = 0; k < count; ++k) out[k] = fullDistance({px[k], py[k]});
        return;
    }
    // Padded to whole lanes of either width with copies of the last point.
    const int padded = (count + kPadding - 1) / kPadding * kPadding;
    float x[kMaxServed], y[kMaxServed], squared[kMaxServed];
    std::copy(px, px + count, x);
    std::copy(py, py + count, y);
    for (int k = count; k < padded; ++k) x[k] = px[count - 1], y[k] = py[count - 1];
    serve(anchors_[size_t(j)], segments_.columns(), chords_.columns(), x, y, padded, squared);
    for (int k = 0; k < count; ++k) out[k] = std::min(1.0f, std::sqrt(squared[k]));
}

bool SamplePolyline::boundsPay(int j, bool served) const {
    if (!served) return true;
    const Anchor& anchor = anchors_[size_t(j)];
    int longest = 0;
    for (int c = 0; c < anchor.chords; ++c) longest = std::max(longest, anchor.runTo[c] - anchor.runFrom[c]);
    return longest >= kLongRun;
}

void SamplePolyline::pointBounds(const float* px, const float* py, int count, int j, bool served,
                                 float* out) const {
    if (count <= 0) return;
    if (chordRuns_.empty()) {
        std::fill(out, out + count, 1.0f);
        return;
    }
    int chord[kMaxServed];
    float squared[kMaxServed];
    if (!served || count > kMaxServed) {
        for (int k = 0; k < count; ++k) {
            squared[k] = INFINITY, chord[k] = 0;
            for (int c = 0; c < int(chordRuns_.size()); ++c)
                if (const float d = chords_.squaredDistance({px[k], py[k]}, c); d < squared[k])
                    squared[k] = d, chord[k] = c;
        }
    } else {
        const int padded = (count + kPadding - 1) / kPadding * kPadding;
        float x[kMaxServed], y[kMaxServed];
        std::copy(px, px + count, x);
        std::copy(py, py + count, y);
        for (int k = count; k < padded; ++k) x[k] = px[count - 1], y[k] = py[count - 1];
        nearest(anchors_[size_t(j)], chords_.columns(), x, y, padded, chord, squared);
    }
    // Every segment of a chord's run lies within the chord's width of it, so the nearest one is no nearer than
    // the chord less that width; the factors and the last term cover the rounding of the chord's, the width's
    // and the segments' measures (each a few float epsilons of the distance and of the coordinates).
    for (int k = 0; k < count; ++k) {
        const float bound = std::sqrt(squared[k]) * (1.0f - 32.0f * FLT_EPSILON) -
                            chordWidth_[size_t(chord[k])] * (1.0f + 32.0f * FLT_EPSILON) -
                            128.0f * FLT_EPSILON * scale_;
        out[k] = std::min(1.0f, std::max(0.0f, bound));
    }
}

float SamplePolyline::measure(vecT<float> p, Anchor& anchor, float reach, float cover) {
    anchor.at = p;
    anchor.radiusSq = -1.0f;
    anchor.reach = reach;
    anchor.chords = 0;
    const int chordCount = int(chordRuns_.size());
    if (chordCount == 0) return 1.0f;
    if (plain_) return fullDistance(p);
    float chordSq[SamplePieces::kMaxRun];
    chords_.squaredDistances(p, 0, chordCount, chordSq);
    int nearest = 0;
    for (int k = 1; k < chordCount; ++k)
        if (chordSq[k] < chordSq[nearest]) nearest = k;
    const Run run = chordRuns_[size_t(nearest)];
    float squared[SamplePieces::kMaxRun];
    segments_.squaredDistances(p, run.from, run.to, squared);
    float best = INFINITY;
    for (int i = 0; i < run.to - run.from; ++i) best = std::min(best, squared[i]);
    const float result = std::min(1.0f, std::sqrt(best));

    // How far a measure within the radius of p can be off its true distance: the rounding of the coordinates, of
    // the projection onto a piece and of the distance itself, each a few float epsilons of the lengths involved,
    // taken four times over.
    const float first = std::sqrt(chordSq[nearest]);
    const float far = first + 2.0f * std::max(reach, cover) + longestChord_;
    const float slack = 4.0f * FLT_EPSILON * (2.0f * scale_ + 12.0f * far);
    // Preferably a radius within which no more than a few chords can be the nearest, as long as that covers the
    // points asked for; otherwise just the radius that does, with as many chords as it takes.
    float radius = std::min(reach, 2.0f * cover);
    if (chordCount > kFewChords) {
        float sorted[SamplePieces::kMaxRun];
        std::copy(chordSq, chordSq + chordCount, sorted);
        std::nth_element(sorted, sorted + kFewChords, sorted + chordCount);
        radius = std::min(radius, 0.5f * (std::sqrt(sorted[kFewChords]) - first) - 2.5f * slack);
    }
    if (!(radius >= cover)) radius = cover;
    if (!(radius >= 0.0f)) return result;
    const float within = 2.0f * radius + 4.0f * slack;
    for (int k = 0; k < chordCount; ++k) {
        const float from = 0.5f * (std::sqrt(chordSq[k]) - first - 4.0f * slack);
        if (!(from <= radius)) continue;
        const int c = anchor.chords++;
        anchor.chord[c] = k;
        anchor.chordReach[c] = from > 0.0f ? from * from : -1.0f;
        // The run of this chord's segments within 2 r (and the slack) of its nearest one.
        const Run chordRun = chordRuns_[size_t(k)];
        float own[SamplePieces::kMaxRun];
        const float* distances = squared;
        if (k != nearest) {
            segments_.squaredDistances(p, chordRun.from, chordRun.to, own);
            distances = own;
        }
        float ownBest = INFINITY;
        for (int i = 0; i < chordRun.to - chordRun.from; ++i) ownBest = std::min(ownBest, distances[i]);
        // Compared squared, with room for the rounding of both sides: it keeps at least the segments whose
        // distance is within the limit.
        const float limit = std::sqrt(ownBest) + within, limitSq = limit * limit * (1.0f + 8.0f * FLT_EPSILON);
        int lo = chordRun.to, hi = chordRun.from;
        for (int i = 0; i < chordRun.to - chordRun.from; ++i)
            if (distances[i] <= limitSq) lo = std::min(lo, chordRun.from + i), hi = chordRun.from + i + 1;
        anchor.runFrom[c] = lo;
        anchor.runTo[c] = hi;
    }
    anchor.radiusSq = radius * radius;
    return result;
}

float SamplePolyline::fullDistance(vecT<float> p) const {
    if (chordRuns_.empty()) return 1.0f;
    int nearest = 0;
    float nearestSq = INFINITY;
    for (int k = 0; k < int(chordRuns_.size()); ++k)
        if (const float d = chords_.squaredDistance(p, k); d < nearestSq) nearestSq = d, nearest = k;
    float best = INFINITY;
    for (int j = chordRuns_[size_t(nearest)].from; j < chordRuns_[size_t(nearest)].to; ++j)
        best = std::min(best, segments_.squaredDistance(p, j));
    return std::min(1.0f, std::sqrt(best));
}

}  // namespace UnoSpline
