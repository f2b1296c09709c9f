#include "ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

namespace UnoSpline {

namespace {

constexpr int kPlaces = 127;
constexpr int kTrials = 81;
constexpr int kKept = 40;      // the trial whose four digits all keep the value
constexpr int kEagerFrom = 6;  // the first round whose grids are measured whole

const std::array<BezierWeights, kPlaces + 1>& placeWeights() {
    static const std::array<BezierWeights, kPlaces + 1> weights = [] {
        std::array<BezierWeights, kPlaces + 1> w{};
        for (int j = 1; j <= kPlaces; ++j) w[size_t(j)] = BezierWeights(float(j) / 128.0f);
        return w;
    }();
    return weights;
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Where each trial's points lie in one round. A point's x depends only on the x parts of the two handles, its y
// only on their y parts, so at each place the 81 trials share 9 x values and 9 y values: their points form a grid
// of at most 81 points, and fewer where small steps make values equal. A trial reads its distance at each place
// from the grid. In the first rounds most trials stop early, and far from the samples: there a grid point is
// bounded from below, cheaply, only when a trial reaches it, and measured only for the trials that the bounds do
// not stop. Later rounds measure the whole grid.
class TrialGrid {
public:
    // Sets out the grid of every place for the trials around base with this step; nothing is measured yet.
    void setOut(const Point& p, const Point& q, const float base[4], float step, const float* reach) {
        // Digits 0, 1, 2 stand for one step down, kept, one step up; combination k = 3 a + b takes digit a for
        // p's out-handle and b for q's in-handle, in x for the x values and in y for the y values.
        BezierSegment segments[9];
        Point from = p, to = q;
        for (int k = 0; k < 9; ++k) {
            const float outHandle = float(k / 3 - 1) * step, inHandle = float(k % 3 - 1) * step;
            from.OV = {base[0] + outHandle, base[1] + outHandle};
            to.IV = {base[2] + inHandle, base[3] + inHandle};
            segments[k] = segmentBetween(from, to);
        }
        const auto& weights = placeWeights();
        for (int j = 1; j <= kPlaces; ++j) {
            float xs[9], ys[9];
            for (int k = 0; k < 9; ++k) {
                const vecT<float> point = weights[size_t(j)].at(segments[k]);
                xs[k] = point.x, ys[k] = point.y;
            }
            int xIndex[9], yIndex[9];
            Place& place = places_[j];
            place.nx = distinct(xs, place.x, xIndex), place.ny = distinct(ys, place.y, yIndex);
            place.reach = reach[j];
            place.anchor = Anchor::none;
            for (int k = 0; k < 9; ++k) {
                xIndex_[k][j] = int8_t(xIndex[k]);
                yIndex_[k][j] = int8_t(yIndex[k]);
                xOffset_[k][j] = int16_t(j * kTrials + xIndex[k] * place.ny);
                yOffset_[k][j] = int16_t(yIndex[k]);
            }
        }
        std::memset(known_, unknown, sizeof known_);
        std::memset(stops_, 0, sizeof stops_);
    }

    // Decides for each of trials [from, to) whether it stops before its end with `below`, or else measures all
    // its points; sums() and errorOf() with a `below` no higher then give the same as the plain measure. A trial's
    // prefix sums only grow, and they grow no faster from values no larger: so a sum of lower bounds (where a point
    // is not measured yet) that passes the limit shows that the trial stops. Trials go side by side from place to
    // place, so each place measures or bounds together the points it is first asked for.
    void settle(int from, int to, float below, SamplePolyline& polyline) {
        uint8_t open[kTrials];
        int count = 0;
        for (int c = from; c < to; ++c)
            if (!stops_[c]) open[count++] = uint8_t(c);
        count = walk(open, count, below, polyline, true);
        walk(open, count, below, polyline, false);
    }

    // Measures every point of the grid, where trials reach most of them anyway.
    void measureAll(SamplePolyline& polyline) {
        for (int j = 1; j <= kPlaces; ++j) {
            const Place& place = places_[j];
            polyline.distances(place.x, place.nx, place.y, place.ny, j, place.reach, value_ + j * kTrials);
        }
    }

    // Trial c cannot lower the best error: sums() gives it no sum below the limit, without measuring it.
    void pass(int c) { stops_[c] = true; }

    // The sums of squared distances of trials [from, to), whose digits for the four handle values are c in base 3
    // (the first value's the highest), into out[c]; a sum that can no longer give an error below `below` may stop
    // early at any value above errorOf's limit. The trials were settled with a `below` at least as high. Four trials
    // go side by side, each summing in its own order: one sum's additions wait for each other, four do not.
    void sums(int from, int to, float below, double* out) const {
        const double limit = limitOf(below);
        int open[kTrials];
        int count = 0;
        for (int c = from; c < to; ++c) {
            if (stops_[c]) out[c] = INFINITY;
            else open[count++] = c;
        }
        for (int first = 0; first < count; first += 4) {
            // A group of fewer than four repeats its last trial.
            const int16_t *xOffset[4], *yOffset[4];
            for (int k = 0; k < 4; ++k) {
                const int c = open[std::min(first + k, count - 1)];
                xOffset[k] = xOffset_[xCombinationOf(c)], yOffset[k] = yOffset_[yCombinationOf(c)];
            }
            double sum[4] = {0.0, 0.0, 0.0, 0.0};
            bool stopped = false;
            // The sums only grow: looking at every fourth place stops the same trials.
            int j = 1;
            for (; j + 3 <= kPlaces && !stopped; j += 4) {
                for (int i = j; i < j + 4; ++i)
                    for (int k = 0; k < 4; ++k) {
                        const float d = value_[xOffset[k][i] + yOffset[k][i]];
                        sum[k] += double(d) * double(d);
                    }
                stopped = sum[0] > limit && sum[1] > limit && sum[2] > limit && sum[3] > limit;
            }
            for (; j <= kPlaces && !stopped; ++j)
                for (int k = 0; k < 4; ++k) {
                    const float d = value_[xOffset[k][j] + yOffset[k][j]];
                    sum[k] += double(d) * double(d);
                }
            for (int k = 0; k < 4 && first + k < count; ++k) out[open[first + k]] = sum[k];
        }
    }

    // The root-mean-square distance of a trial from its sum; `below` where that cannot come out below it.
    static float errorOf(double sum, float below) {
        if (sum > limitOf(below)) return below;
        return float(std::sqrt(sum / 127.0));
    }

private:
    enum Known : uint8_t { unknown, bounded, exact };

    // One pass over the places for the open trials; with bounds, points not yet known get lower bounds where
    // those pay, else they are measured. Trials shown to stop are marked and dropped; returns how many stay open
    // (first in `open`).
    int walk(uint8_t* open, int count, float below, SamplePolyline& polyline, bool bounds) {
        const double limit = limitOf(below);
        const Known wanted = bounds ? bounded : exact;
        // The open trials' sums, where they read their points, and whether they read a bound; a trial that
        // stops takes the last one's place.
        double sum[kTrials];
        const int16_t *xOffset[kTrials], *yOffset[kTrials];
        const int8_t *xIndex[kTrials], *yIndex[kTrials];
        bool guessed[kTrials];
        for (int i = 0; i < count; ++i) {
            const int xCombination = xCombinationOf(open[i]), yCombination = yCombinationOf(open[i]);
            sum[i] = 0.0, guessed[i] = false;
            xOffset[i] = xOffset_[xCombination], yOffset[i] = yOffset_[yCombination];
            xIndex[i] = xIndex_[xCombination], yIndex[i] = yIndex_[yCombination];
        }
        for (int j = 1; j <= kPlaces && count > 0; ++j) {
            Place& place = places_[j];
            float px[kTrials], py[kTrials], found[kTrials];
            int16_t at[kTrials], read[kTrials];
            int asked = 0;
            for (int i = 0; i < count; ++i) {
                const int k = xOffset[i][j] + yOffset[i][j];
                read[i] = int16_t(k);
                if (known_[k] >= wanted) continue;
                known_[k] = asking;
                px[asked] = place.x[xIndex[i][j]], py[asked] = place.y[yIndex[i][j]];
                at[asked++] = int16_t(k);
            }
            if (asked > 0) {
                if (place.anchor == Anchor::none)
                    place.anchor = polyline.readyAnchor(place.x, place.nx, place.y, place.ny, j, place.reach)
                                       ? Anchor::serves
                                       : Anchor::fails;
                const bool served = place.anchor == Anchor::serves;
                const bool bound = bounds && polyline.boundsPay(j, served);
                if (bound) polyline.pointBounds(px, py, asked, j, served, found);
                else polyline.pointDistances(px, py, asked, j, served, found);
                const Known now = bound ? bounded : exact;
                for (int i = 0; i < asked; ++i) value_[at[i]] = found[i], known_[at[i]] = now;
            }
            for (int i = 0; i < count;) {
                const float d = value_[read[i]];
                const double s = sum[i] + double(d) * double(d);
                if (s > limit) {
                    stops_[open[i]] = true;
                    --count;
                    open[i] = open[count], sum[i] = sum[count], guessed[i] = guessed[count], read[i] = read[count];
                    xOffset[i] = xOffset[count], yOffset[i] = yOffset[count];
                    xIndex[i] = xIndex[count], yIndex[i] = yIndex[count];
                    continue;
                }
                sum[i] = s;
                guessed[i] = guessed[i] || known_[read[i]] != exact;
                ++i;
            }
        }
        // A trial that read only distances is measured in full already.
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (guessed[i]) open[kept++] = open[i];
        return kept;
    }

    static int xCombinationOf(int c) { return c / 27 * 3 + c / 3 % 3; }
    static int yCombinationOf(int c) { return c / 9 % 3 * 3 + c % 3; }
    static double limitOf(float below) { return double(below) * double(below) * 127.0 * (1.0 + 1e-9); }

    // Bit k set where bits[k] equals bits[i], for k from 0 to 7 (at least).
    static uint32_t equalBits(const uint32_t bits[9], int i) {
#if defined(__SSE2__)
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + 4));
        const __m128i value = _mm_set1_epi32(int(bits[i]));
        return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, value)))) |
               uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high, value)))) << 4;
#else
        uint32_t equal = 0;
        for (int k = 0; k < 8; ++k) equal |= uint32_t(bits[k] == bits[i]) << k;
        return equal;
#endif
    }

    // The distinct values (bit for bit) of the nine, the kept-kept one (4) first, and each one's place among them.
    // Each value finds the first equal one before it from a mask of its comparisons with the first eight, made side
    // by side, with no branch: how many values are equal changes from place to place and round to round, and
    // branches on it are mispredicted.
    static int distinct(const float values[9], float out[9], int index[9]) {
        static constexpr int order[9] = {4, 0, 1, 2, 3, 5, 6, 7, 8};
        uint32_t bits[9];
        for (int i = 0; i < 9; ++i) bits[i] = bitsOf(values[order[i]]);
        int found[9];
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            const uint32_t equal = (equalBits(bits, i) & ((1u << i) - 1u)) | (1u << i);
            const int first = __builtin_ctz(equal);
            const bool fresh = first == i;
            out[n] = values[order[i]];  // kept only when fresh; otherwise a later value takes the place
            found[i] = fresh ? n : found[first];
            n += fresh ? 1 : 0;
            index[order[i]] = found[i];
        }
        return n;
    }

    enum class Anchor : uint8_t { none, serves, fails };
    struct Place {
        float x[9], y[9];
        int nx, ny;
        float reach;
        Anchor anchor;  // readied when the place first measures in this round
    };

    Place places_[kPlaces + 1];
    static constexpr uint8_t asking = 3;  // a point listed for the place's measure under way
    float value_[(kPlaces + 1) * kTrials];  // a lower bound or the distance, as known_ says
    uint8_t known_[(kPlaces + 1) * kTrials];
    bool stops_[kTrials];
    int16_t xOffset_[9][kPlaces + 1];
    int16_t yOffset_[9][kPlaces + 1];
    int8_t xIndex_[9][kPlaces + 1];
    int8_t yIndex_[9][kPlaces + 1];
};

}  // namespace

struct HandleSearch::Room {
    SamplePolyline polyline;
    TrialGrid grid;
};

HandleSearch::HandleSearch() : room_(std::make_unique<Room>()) {}
HandleSearch::~HandleSearch() = default;

float fitHandles(const Point& p, const Point& q, const std::vector<vecT<float>>& samples, float best[4],
                 const std::atomic<bool>* abandon) {
    HandleSearch search;
    return search.fit(p, q, samples, best, abandon);
}

float HandleSearch::fit(const Point& p, const Point& q, const std::vector<vecT<float>>& samples, float best[4],
                        const std::atomic<bool>* abandon) {
    SamplePolyline& polyline = room_->polyline;
    polyline.reset(samples);
    TrialGrid* const grid = &room_->grid;
    float parameters[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float bestError = 1.0f;
    float step = 0.25f;
    // A change of the handles by the step moves the point at t by at most 3 t (1 - t) times the step and the box;
    // the trials of this and all later rounds stay within three such moves of each other.
    const float box = std::fabs(q.XY.x - p.XY.x) + std::fabs(q.XY.y - p.XY.y);
    float reach[kPlaces + 1];
    for (int round = 0; round < 20; ++round, step *= 0.5f) {
        if (abandon != nullptr && abandon->load(std::memory_order_relaxed)) return 1.0f;
        for (int j = 1; j <= kPlaces; ++j) {
            const float t = float(j) / 128.0f;
            reach[j] = 9.0f * t * (1.0f - t) * step * box;
        }
        float base[4];
        std::copy(parameters, parameters + 4, base);
        grid->setOut(p, q, base, step, reach);
        // The kept trial's points are those of the fit that set the best error (or of the first round's kept
        // trial, which did not lower it): it gives that error again or stops, and never lowers it.
        if (round > 0) grid->pass(kKept);
        // The trials of the first rounds lie far apart and most stop early, after fewer than half their places;
        // later ones stay close together and reach most of the grid, and measuring it whole costs least.
        const bool eager = round >= kEagerFrom;
        double sums[kTrials];
        if (eager) {
            grid->measureAll(polyline);
            grid->sums(0, kTrials, bestError, sums);
        }
        for (int c = 0, settled = eager ? kTrials : 0; c < kTrials; ++c) {
            // The trials are settled together with the best error before them: a trial that lowers it makes the
            // later ones stop earlier, never later. While no trial has come below 1, none stops early, and one at
            // a time wastes least.
            if (c == settled) {
                settled = bestError < 1.0f ? kTrials : c + 1;
                grid->settle(c, settled, bestError, polyline);
                grid->sums(c, settled, bestError, sums);
            }
            const float error = TrialGrid::errorOf(sums[c], bestError);
            if (error < bestError) {
                bestError = error;
                for (int digit = 0, rest = c, weight = 27; digit < 4; ++digit, rest %= weight, weight /= 3)
                    parameters[digit] = base[digit] + float(rest / weight - 1) * step;
            }
        }
    }
    std::copy(parameters, parameters + 4, best);
    return bestError;
}

}  // namespace UnoSpline
