#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace UnoSpline {

namespace {

using Samples = std::vector<vecT<float>>;

struct BezierWeights {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    BezierWeights() = default;
    explicit BezierWeights(float t) {
        const float u = 1.0f - t;
        a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    }
    vecT<float> at(const BezierSegment& s) const {
        return {a * s.start.x + b * s.c1.x + c * s.c2.x + d * s.end.x,
                a * s.start.y + b * s.c1.y + c * s.c2.y + d * s.end.y};
    }
};

vecT<float> bezierAt(const BezierSegment& s, float t) { return BezierWeights(t).at(s); }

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

// GCC keeps branches around the selects of the measure below unless it may assume that no floating-point
// comparison traps; saying so changes no result, and the loop then vectorises.
#if defined(__GNUC__) && !defined(__clang__)
#define UNO_REDUCE_NO_TRAPS __attribute__((optimize("no-trapping-math")))
#else
#define UNO_REDUCE_NO_TRAPS
#endif

// Straight pieces of the sample polyline, kept as columns so that measuring a run of them vectorises.
class Pieces {
public:
    void add(vecT<float> a, vecT<float> b) {
        const vecT<float> ab = b - a;
        ax_.push_back(a.x), ay_.push_back(a.y), bx_.push_back(b.x), by_.push_back(b.y);
        abx_.push_back(ab.x), aby_.push_back(ab.y), lengthSq_.push_back(ab.x * ab.x + ab.y * ab.y);
    }
    float length(int i) const { return std::sqrt(lengthSq_[size_t(i)]); }

    // The squared distances from p to pieces [from, to) into out, with the arithmetic of
    // QV_Geometry::squaredDistanceToSegment step for step (a piece with equal ends has ab exactly 0).
    UNO_REDUCE_NO_TRAPS void squaredDistances(vecT<float> p, int from, int to, float* out) const {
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
    // The same for one piece, inline.
    float squaredDistance(vecT<float> p, int i) const {
        const size_t k = size_t(i);
        const float t = ((p.x - ax_[k]) * abx_[k] + (p.y - ay_[k]) * aby_[k]) / lengthSq_[k];
        vecT<float> q{ax_[k] + abx_[k] * t, ay_[k] + aby_[k] * t};
        if (t < 0.0f || (abx_[k] == 0.0f && aby_[k] == 0.0f)) q = {ax_[k], ay_[k]};
        else if (t > 1.0f) q = {bx_[k], by_[k]};
        const float dx = p.x - q.x, dy = p.y - q.y;
        return dx * dx + dy * dy;
    }
    // The smallest squared distance from p to pieces [from, to), at most kMaxRun of them.
    static constexpr int kMaxRun = 64;
    float nearestSquared(vecT<float> p, int from, int to) const {
        if (to - from <= 4) {
            float nearest = INFINITY;
            for (int i = from; i < to; ++i) nearest = std::min(nearest, squaredDistance(p, i));
            return nearest;
        }
        float squared[kMaxRun];
        squaredDistances(p, from, to, squared);
        float nearest = INFINITY;
        for (int i = 0; i < to - from; ++i) nearest = std::min(nearest, squared[i]);
        return nearest;
    }

private:
    std::vector<float> ax_, ay_, bx_, by_, abx_, aby_, lengthSq_;
};

#undef UNO_REDUCE_NO_TRAPS

// The sample polyline of one candidate. A point's distance to it is measured coarsely over chords of s samples
// (the nearest chord wins, the lower one on a tie) and then exactly over the single sample segments inside that
// chord, never more than 1.
//
// The search asks for the distance of 127 points of each trial segment, and the trials of one search move those
// points only a little. So each of the 127 places keeps an anchor: a point where everything was measured. Moving
// by r changes a distance by at most r, and a measure is off its true value by less than a slack; so at a point
// r from the anchor only the chords and segments that were within 2 r (and the slack) of the nearest ones can be
// the nearest. The anchor keeps those chords, each with the squared move from which on it counts, and for each
// the run of its segments that holds all that can be the nearest; a point measures only those. A point too far
// from its anchor is measured in full and becomes the new anchor. Either way the result is exactly the one of
// measuring every chord and every segment.
class SamplePolyline {
public:
    explicit SamplePolyline(const Samples& samples) : anchors_(128) {
        const int n = int(samples.size());
        const int step = std::max(4, n / 32);
        for (const vecT<float>& s : samples) scale_ = std::max({scale_, std::fabs(s.x), std::fabs(s.y)});
        for (int j = 0; j + 1 < n; ++j) segments_.add(samples[size_t(j)], samples[size_t(j + 1)]);
        for (int from = 0; from < n - 1; from += step) {
            const int to = std::min(from + step + 1, n - 1);
            chordRuns_.push_back({from, to});
            chords_.add(samples[size_t(from)], samples[size_t(to)]);
            longestChord_ = std::max(longestChord_, chords_.length(int(chordRuns_.size()) - 1));
            plain_ = plain_ || to - from > Pieces::kMaxRun;
        }
        plain_ = plain_ || int(chordRuns_.size()) > Pieces::kMaxRun;
    }

    // Distance from p, at most 1, for place j of the trial segment. reach: how far the points of this place are
    // expected to move while the anchor is to serve them.
    float distance(vecT<float> p, int j, float reach) {
        Anchor& anchor = anchors_[size_t(j)];
        const float dx = p.x - anchor.at.x, dy = p.y - anchor.at.y;
        const float movedSq = dx * dx + dy * dy;
        // An anchor made for much wider moves than now is made anew: a new one keeps fewer candidates.
        if (!(movedSq <= anchor.radiusSq) || anchor.reach > 2.0f * reach) return measure(p, anchor, reach);
        int chosen = 0;
        if (anchor.chords > 1) {
            float nearest = INFINITY;
            for (int c = 0; c < anchor.chords; ++c) {
                if (!(anchor.chordReach[c] <= movedSq)) continue;
                const float d = chords_.squaredDistance(p, anchor.chord[c]);
                if (d < nearest || (d == nearest && anchor.chord[c] < anchor.chord[chosen])) nearest = d, chosen = c;
            }
        }
        return std::min(1.0f, std::sqrt(segments_.nearestSquared(p, anchor.runFrom[chosen], anchor.runTo[chosen])));
    }

private:
    static constexpr int kMaxChords = 3;
    struct Run {
        int from, to;
    };
    struct Anchor {
        vecT<float> at{0.0f, 0.0f};
        float radiusSq = -1.0f;
        float reach = 0.0f;
        int chords = 0;  // the nearest at the anchor among them, with a negative reach
        int chord[kMaxChords];
        float chordReach[kMaxChords];
        int runFrom[kMaxChords], runTo[kMaxChords];
    };

    float measure(vecT<float> p, Anchor& anchor, float reach) {
        anchor.at = p;
        anchor.radiusSq = -1.0f;
        anchor.reach = reach;
        anchor.chords = 0;
        const int chordCount = int(chordRuns_.size());
        if (chordCount == 0) return 1.0f;
        if (plain_) return plainDistance(p);
        float chordSq[Pieces::kMaxRun];
        chords_.squaredDistances(p, 0, chordCount, chordSq);
        int nearest = 0;
        for (int k = 1; k < chordCount; ++k)
            if (chordSq[k] < chordSq[nearest]) nearest = k;
        const Run run = chordRuns_[size_t(nearest)];
        float squared[Pieces::kMaxRun];
        segments_.squaredDistances(p, run.from, run.to, squared);
        float best = INFINITY;
        for (int i = 0; i < run.to - run.from; ++i) best = std::min(best, squared[i]);
        const float result = std::min(1.0f, std::sqrt(best));

        // How far a measure within reach of p can be off its true distance: the rounding of the coordinates, of the
        // projection onto a piece and of the distance itself, each a few float epsilons of the lengths involved,
        // taken four times over.
        const float first = std::sqrt(chordSq[nearest]);
        const float far = first + 2.0f * reach + longestChord_;
        const float slack = 4.0f * FLT_EPSILON * (2.0f * scale_ + 12.0f * far);
        // The radius within which no more than kMaxChords chords can be the nearest.
        float radius = reach;
        if (chordCount > kMaxChords) {
            float sorted[Pieces::kMaxRun];
            std::copy(chordSq, chordSq + chordCount, sorted);
            std::nth_element(sorted, sorted + kMaxChords, sorted + chordCount);
            radius = std::min(radius, 0.5f * (std::sqrt(sorted[kMaxChords]) - first) - 2.5f * slack);
        }
        if (!(radius > 0.0f)) return result;
        const float within = 2.0f * radius + 4.0f * slack;
        for (int k = 0; k < chordCount; ++k) {
            const float from = 0.5f * (std::sqrt(chordSq[k]) - first - 4.0f * slack);
            if (!(from <= radius)) continue;
            if (anchor.chords == kMaxChords) {
                anchor.chords = 0;
                return result;
            }
            const int c = anchor.chords++;
            anchor.chord[c] = k;
            anchor.chordReach[c] = from > 0.0f ? from * from : -1.0f;
            // The run of this chord's segments within 2 r (and the slack) of its nearest one.
            const Run chordRun = chordRuns_[size_t(k)];
            float own[Pieces::kMaxRun];
            const float* distances = squared;
            if (k != nearest) {
                segments_.squaredDistances(p, chordRun.from, chordRun.to, own);
                distances = own;
            }
            float ownBest = INFINITY;
            for (int i = 0; i < chordRun.to - chordRun.from; ++i) ownBest = std::min(ownBest, distances[i]);
            const float limit = std::sqrt(ownBest) + within;
            int lo = chordRun.to, hi = chordRun.from;
            for (int i = 0; i < chordRun.to - chordRun.from; ++i)
                if (std::sqrt(distances[i]) <= limit) lo = std::min(lo, chordRun.from + i), hi = chordRun.from + i + 1;
            anchor.runFrom[c] = lo;
            anchor.runTo[c] = hi;
        }
        anchor.radiusSq = radius * radius;
        return result;
    }

    // Every chord and every segment of the nearest, for sample lists longer than the columns above serve.
    float plainDistance(vecT<float> p) const {
        int nearest = 0;
        float nearestSq = INFINITY;
        for (int k = 0; k < int(chordRuns_.size()); ++k)
            if (const float d = chords_.squaredDistance(p, k); d < nearestSq) nearestSq = d, nearest = k;
        float best = INFINITY;
        for (int j = chordRuns_[size_t(nearest)].from; j < chordRuns_[size_t(nearest)].to; ++j)
            best = std::min(best, segments_.squaredDistance(p, j));
        return std::min(1.0f, std::sqrt(best));
    }

    Pieces segments_, chords_;
    std::vector<Run> chordRuns_;
    float scale_ = 1.0f;  // the largest coordinate, at least 1
    float longestChord_ = 0.0f;
    bool plain_ = false;  // too many chords or too long ones for the anchors' fixed room
    std::vector<Anchor> anchors_;
};

// The root-mean-square distance of 127 points of the segment to the samples; a measure that can no longer come
// out below `below` stops early and returns at least `below`. reach[j]: how far point j may move in this search.
float segmentError(const BezierSegment& segment, SamplePolyline& samples, float below, const float* reach) {
    static const std::array<BezierWeights, 128> weights = [] {
        std::array<BezierWeights, 128> w{};
        for (int j = 1; j <= 127; ++j) w[size_t(j)] = BezierWeights(float(j) / 128.0f);
        return w;
    }();
    const double limit = double(below) * double(below) * 127.0 * (1.0 + 1e-9);
    double sum = 0.0;
    for (int j = 1; j <= 127; ++j) {
        const float d = samples.distance(weights[size_t(j)].at(segment), j, reach[j]);
        sum += double(d) * double(d);
        if (sum > limit) return below;
    }
    return float(std::sqrt(sum / 127.0));
}

// Searches p's out-handle and q's in-handle for the segment p to q that follows the samples best.
float fitHandles(const Point& p, const Point& q, const Samples& samples, float best[4]) {
    SamplePolyline polyline(samples);
    float parameters[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float bestError = 1.0f;
    float step = 0.25f;
    Point from = p, to = q;
    // A change of the handles by the step moves the point at t by at most 3 t (1 - t) times the step and the box;
    // the trials of this and all later rounds stay within three such moves of each other.
    const float box = std::fabs(q.XY.x - p.XY.x) + std::fabs(q.XY.y - p.XY.y);
    float reach[128];
    for (int round = 0; round < 20; ++round, step *= 0.5f) {
        for (int j = 1; j <= 127; ++j) {
            const float t = float(j) / 128.0f;
            reach[j] = 9.0f * t * (1.0f - t) * step * box;
        }
        float base[4];
        std::copy(parameters, parameters + 4, base);
        for (int c = 0; c < 81; ++c) {
            float trial[4];
            for (int digit = 0, rest = c, weight = 27; digit < 4; ++digit, rest %= weight, weight /= 3)
                trial[digit] = base[digit] + float(rest / weight - 1) * step;
            from.OV = {trial[0], trial[1]};
            to.IV = {trial[2], trial[3]};
            const float error = segmentError(segmentBetween(from, to), polyline, bestError, reach);
            if (error < bestError) {
                bestError = error;
                std::copy(trial, trial + 4, parameters);
            }
        }
    }
    std::copy(parameters, parameters + 4, best);
    return bestError;
}

struct HandleFit {
    float error = 1.0f;
    float handles[4] = {};
};

// The fits of one reduction pass, made on worker threads just ahead of the scan that uses them. A fit depends only
// on the candidate and its two neighbours as the pass found them: taking a point out changes only the handles of
// its neighbours that face it, which no later candidate's fit reads. So every fit is made from a copy of the curve
// at the start of the pass, and the scan gets exactly the fits it would have made one after the other.
class PassFits {
public:
    PassFits(const Array& curve, bool isolatedOnly, float tolerance)
        : start_(curve),
          state_(size_t(curve.validCount()), State::none),
          candidate_(size_t(curve.validCount()), 0),
          fits_(size_t(curve.validCount())) {
        int candidates = 0;
        for (int i = 1; i < curve.validCount() - 1; ++i) {
            const Point &point = curve.Points[i], &p = curve.Points[i - 1], &q = curve.Points[i + 1];
            const bool pSelected = p.has(PointFlag::selected), qSelected = q.has(PointFlag::selected);
            const bool neighboursFit = (!pSelected && !qSelected) || (pSelected && qSelected && !isolatedOnly);
            const float low = std::min(p.XY.y, q.XY.y) - tolerance, high = std::max(p.XY.y, q.XY.y) + tolerance;
            if (point.has(PointFlag::selected) && neighboursFit && point.XY.y >= low && point.XY.y <= high) {
                state_[size_t(i)] = State::pending;
                candidate_[size_t(i)] = 1;
                ++candidates;
            }
        }
        const int helpers = std::min(int(std::thread::hardware_concurrency()), 8) - 1;
        for (int k = 0; k < std::min(helpers, candidates - 1); ++k) workers_.emplace_back([this] { work(); });
    }
    ~PassFits() { finish(); }
    PassFits(const PassFits&) = delete;
    PassFits& operator=(const PassFits&) = delete;

    // Fixed before the workers start, so the scan reads it without the lock the workers' states need.
    bool isCandidate(int i) const { return candidate_[size_t(i)] != 0; }

    // The fit of candidate i, made here when no worker has taken it yet.
    HandleFit take(int i) {
        std::unique_lock<std::mutex> lock(mutex_);
        scan_ = i;
        if (state_[size_t(i)] == State::pending) {
            state_[size_t(i)] = State::running;
            lock.unlock();
            const HandleFit fit = fitAt(i);
            lock.lock();
            fits_[size_t(i)] = fit;
            state_[size_t(i)] = State::done;
        }
        ready_.wait(lock, [&] { return state_[size_t(i)] == State::done; });
        return fits_[size_t(i)];
    }

    // The scan passes over i: a fit not begun yet is not made.
    void skip(int i) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (i < int(state_.size()) && state_[size_t(i)] == State::pending) state_[size_t(i)] = State::skipped;
    }

    void finish() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

private:
    enum class State : uint8_t { none, pending, running, done, skipped };

    HandleFit fitAt(int i) const {
        Samples samples;
        samples.reserve(1024);
        const Point &p = start_.Points[i - 1], &point = start_.Points[i], &q = start_.Points[i + 1];
        sampleSegment(samples, p, point);
        sampleSegment(samples, point, q);
        HandleFit fit;
        fit.error = fitHandles(p, q, samples, fit.handles);
        return fit;
    }

    // The next fit to make. A candidate that fits well takes its right neighbour out of the scan, and most do; so
    // the candidates two, four, ... after the one the scan waits for come first, the others after them.
    int nextPending() {
        while (next_ < int(state_.size()) && state_[size_t(next_)] != State::pending) ++next_;
        int first = scan_ + 2;
        if (first < next_) first += (next_ - first + 1) / 2 * 2;
        for (int j = first; j < int(state_.size()); j += 2)
            if (state_[size_t(j)] == State::pending) return j;
        return next_;
    }

    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            const int i = nextPending();
            if (stopping_ || i >= int(state_.size())) return;
            state_[size_t(i)] = State::running;
            lock.unlock();
            const HandleFit fit = fitAt(i);
            lock.lock();
            fits_[size_t(i)] = fit;
            state_[size_t(i)] = State::done;
            ready_.notify_all();
        }
    }

    const Array start_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<State> state_;
    std::vector<char> candidate_;
    std::vector<HandleFit> fits_;
    int next_ = 0;  // no pending fit before it
    int scan_ = 0;  // the candidate the scan waits for or decides
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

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
    for (;;) {
        if (curve.validCount() < 3) return removed;
        clearMarkedFlags(curve);
        PassFits fits(curve, isolatedOnly, tolerance);
        for (int i = 1; i < curve.validCount() - 1;) {
            if (!fits.isCandidate(i)) {
                ++i;
                continue;
            }
            const HandleFit fit = fits.take(i);
            if (fit.error <= tolerance) {
                curve.Points[i].setFlag(PointFlag::marked, true);
                curve.Points[i - 1].OV = {fit.handles[0], fit.handles[1]};
                curve.Points[i + 1].IV = {fit.handles[2], fit.handles[3]};
                fits.skip(i + 1);
                i += 2;
            } else {
                ++i;
            }
        }
        fits.finish();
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
