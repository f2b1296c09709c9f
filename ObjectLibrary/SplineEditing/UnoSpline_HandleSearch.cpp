#include "ObjectLibrary/SplineEditing/UnoSpline_HandleSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ObjectLibrary/SplineEditing/UnoSpline_Intrinsics.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"

namespace UnoSpline {

namespace {

constexpr int kPlaces = 127;
constexpr int kTrials = 81;
constexpr int kKept = 40;      // the trial whose four digits all keep the value
constexpr int kEagerFrom = 6;  // the first round whose grids are measured whole
constexpr int kStraightest = 8;  // handles a quarter in from either end: the trial nearest a straight segment
constexpr int kLeadGroup = 1;    // trials measured in full first, to give the others a limit

const std::array<BezierWeights, kPlaces + 1>& placeWeights() {
    static const std::array<BezierWeights, kPlaces + 1> weights = [] {
        std::array<BezierWeights, kPlaces + 1> w{};
        for (int j = 1; j <= kPlaces; ++j) w[size_t(j)] = BezierWeights(float(j) / 128.0f);
        return w;
    }();
    return weights;
}

// The order in which a walk visits the places: from the middle out. The trials' points lie farthest apart in the
// middle, where a trial that does not win shows it soonest.
const std::array<uint8_t, kPlaces>& walkOrder() {
    static const std::array<uint8_t, kPlaces> order = [] {
        std::array<uint8_t, kPlaces> o{};
        int n = 0;
        o[size_t(n++)] = 64;
        for (int d = 1; d < 64; ++d) o[size_t(n++)] = uint8_t(64 - d), o[size_t(n++)] = uint8_t(64 + d);
        return o;
    }();
    return order;
}

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// sums[c] plus the squares of values[j * kTrials + c] for the places j in turn, as one trial's sum adds them; the
// trials go side by side. A float's square is exact in a double, so a fused multiply-add gives the same sums.
__attribute__((always_inline)) inline void addSquaresByPlace(const float* values, int places, double* sums) {
    for (int j = 0; j < places; ++j)
        for (int c = 0; c < kTrials; ++c) {
            const double d = values[j * kTrials + c];
            sums[c] += d * d;
        }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void addSquaresByPlaceWide(const float* values, int places, double* sums) {
    addSquaresByPlace(values, places, sums);
}
#endif

// Every trial's sum of the squares of its values at the places in turn, from values laid out in trial order.
void sumSquaresByPlace(const float* values, int places, double* sums) {
    std::fill(sums, sums + kTrials, 0.0);
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return addSquaresByPlaceWide(values, places, sums);
#endif
    addSquaresByPlace(values, places, sums);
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

    // Decides for each trial not passed whether it cannot win the round, with `below` the best error so far, or
    // else measures all its points; sums() and errorOf() with that `below` then give the same winner as the plain
    // measure of every trial. A trial's sums only grow, and they grow no faster from values no larger: so a sum of
    // lower bounds (where a point is not measured yet) that passes the limit shows that the trial stops. Trials go
    // side by side from place to place, so each place measures or bounds together the points it is first asked for.
    //
    // Only the winner needs its sum: the first trial with the smallest error. So once some trials are measured in
    // full, the best of them (the leader) sets a tighter limit for the rest: a trial after it must come below its
    // error, one before it at least to it. firstLead, when given, is measured before the others are bounded; then
    // the trial whose bounds came out lowest, alone, whose error then stops most of the rest early; then the
    // rest, most of which stop on their bounds and first few measures.
    void settle(float below, int firstLead, SamplePolyline& polyline) {
        double limits[kTrials];
        std::fill(limits, limits + kTrials, limitOf(below));
        double reached[kTrials];
        bool guessed[kTrials];
        Leader leader{below, -1};
        if (firstLead >= 0 && !stops_[firstLead]) {
            uint8_t lead = uint8_t(firstLead);
            if (walk<false>(&lead, 1, limits, polyline, reached, guessed) > 0)
                leader.consider(firstLead, errorOf(exactSum(firstLead), below));
        }
        uint8_t open[kTrials];
        int count = 0;
        for (int c = 0; c < kTrials; ++c)
            if (!stops_[c] && c != firstLead) open[count++] = uint8_t(c), limits[c] = leader.limitFor(c);
        count = walk<true>(open, count, limits, polyline, reached, guessed);
        uint8_t pending[kTrials];
        int waiting = 0;
        for (int i = 0; i < count; ++i) {
            if (guessed[open[i]]) pending[waiting++] = open[i];
            else leader.consider(open[i], errorOf(exactSum(open[i]), below));
        }
        std::sort(pending, pending + waiting, [&](uint8_t a, uint8_t b) {
            return reached[a] < reached[b] || (reached[a] == reached[b] && a < b);
        });
        for (int first = 0; first < waiting;) {
            for (int i = first; i < waiting; ++i) limits[pending[i]] = leader.limitFor(pending[i]);
            const int group = first == 0 ? std::min(waiting, kLeadGroup) : waiting - first;
            const int left = walk<false>(pending + first, group, limits, polyline, reached, guessed);
            for (int i = first; i < first + left; ++i)
                leader.consider(pending[i], errorOf(exactSum(pending[i]), below));
            first += group;
        }
    }

    // Measures every point of the grid, where trials reach most of them anyway, and sums every trial's squared
    // distances, as sums() adds them, into out (INFINITY for the trials passed). Each place's values are laid out in
    // the order of the trials: trial c's value at c, so that every trial's sum grows place by place side by side
    // with the others'. Where each trial has a point of its own, the points are measured in that order; where
    // trials share points, the fewer points of the grid are measured and handed out.
    void measureAll(SamplePolyline& polyline, double* out) {
        for (int j = 1; j <= kPlaces; ++j) {
            const Place& place = places_[j];
            float* const values = value_ + j * kTrials;
            // Trial c = 27 a + 9 b + 3 d + e reads combination 3 a + d in x and 3 b + e in y.
            if (place.nx * place.ny == kTrials) {
                float x[9], y[9];
                for (int k = 0; k < 9; ++k) x[k] = place.x[xIndex_[k][j]], y[k] = place.y[yIndex_[k][j]];
                float px[kTrials], py[kTrials];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        for (int d = 0; d < 3; ++d)
                            for (int e = 0; e < 3; ++e) {
                                const int c = 27 * a + 9 * b + 3 * d + e;
                                px[c] = x[3 * a + d], py[c] = y[3 * b + e];
                            }
                polyline.gridPointDistances(place.x, place.nx, place.y, place.ny, j, place.reach, px, py, kTrials,
                                            values);
            } else {
                float grid[kTrials];
                polyline.distances(place.x, place.nx, place.y, place.ny, j, place.reach, grid);
                int row[9], column[9];
                for (int k = 0; k < 9; ++k) row[k] = xIndex_[k][j] * place.ny, column[k] = yIndex_[k][j];
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        for (int d = 0; d < 3; ++d)
                            for (int e = 0; e < 3; ++e)
                                values[27 * a + 9 * b + 3 * d + e] = grid[row[3 * a + d] + column[3 * b + e]];
            }
        }
        sumSquaresByPlace(value_ + kTrials, kPlaces, out);
        for (int c = 0; c < kTrials; ++c)
            if (stops_[c]) out[c] = INFINITY;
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
    // (first in `open`), each one's sum in reached[c], and in guessed[c] whether that sum read a bound.
    template <bool bounds>
    int walk(uint8_t* open, int count, const double* limits, SamplePolyline& polyline, double* reached,
             bool* guessedOut) {
        constexpr Known wanted = bounds ? bounded : exact;
        // The open trials' sums, where they read their points, and whether they read a bound; a trial that
        // stops takes the last one's place.
        double sum[kTrials];
        const int16_t *xOffset[kTrials], *yOffset[kTrials];
        const int8_t *xIndex[kTrials], *yIndex[kTrials];
        bool guessed[kTrials];
        double limit[kTrials];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const int c = open[i];
            // Measuring a point only raises what the trial read there before: its values known so far, all bounds
            // at least once a bounded walk has passed, bound its sum from below from the start.
            const double known = bounds ? 0.0 : knownSum(c);
            if (known > limits[c]) {
                stops_[c] = true;
                continue;
            }
            const int xCombination = xCombinationOf(c), yCombination = yCombinationOf(c);
            open[kept] = uint8_t(c), sum[kept] = known, guessed[kept] = false, limit[kept] = limits[c];
            xOffset[kept] = xOffset_[xCombination], yOffset[kept] = yOffset_[yCombination];
            xIndex[kept] = xIndex_[xCombination], yIndex[kept] = yIndex_[yCombination];
            ++kept;
        }
        count = kept;
        // The points each open trial reads at the coming place, and those of them to measure there.
        float px[kTrials], py[kTrials], found[kTrials];
        int16_t at[kTrials], read[kTrials];
        float before[kTrials];
        int asked = 0;
        const auto ask = [&](int i, int j) {
            const int k = xOffset[i][j] + yOffset[i][j];
            read[i] = int16_t(k);
            // A point not known yet counts 0 before it is measured; so does it for the next trial asking.
            if (known_[k] == unknown) value_[k] = 0.0f;
            if constexpr (!bounds) before[i] = value_[k];
            if (known_[k] >= wanted) return;
            known_[k] = asking;
            px[asked] = places_[j].x[xIndex[i][j]], py[asked] = places_[j].y[yIndex[i][j]];
            at[asked++] = int16_t(k);
        };
        const auto& order = walkOrder();
        for (int i = 0; i < count; ++i) ask(i, order[0]);
        for (int step = 0; step < kPlaces && count > 0; ++step) {
            const int j = order[size_t(step)];
            if (asked > 0) {
                Place& place = places_[j];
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
            // Each trial that goes on asks at once for its point at the next place: one pass over the trials a
            // place, in the order the places' own passes would take them.
            const int next = step + 1 < kPlaces ? order[size_t(step + 1)] : 0;
            asked = 0;
            for (int i = 0; i < count;) {
                const float d = value_[read[i]];
                double s;
                if constexpr (bounds) s = sum[i] + double(d) * double(d);
                else s = sum[i] + (double(d) * double(d) - double(before[i]) * double(before[i]));
                if (s > limit[i]) {
                    stops_[open[i]] = true;
                    --count;
                    open[i] = open[count], sum[i] = sum[count], guessed[i] = guessed[count], read[i] = read[count];
                    if constexpr (!bounds) before[i] = before[count];
                    limit[i] = limit[count];
                    xOffset[i] = xOffset[count], yOffset[i] = yOffset[count];
                    xIndex[i] = xIndex[count], yIndex[i] = yIndex[count];
                    continue;
                }
                sum[i] = s;
                guessed[i] = guessed[i] || known_[read[i]] != exact;
                if (next != 0) ask(i, next);
                ++i;
            }
        }
        for (int i = 0; i < count; ++i) reached[open[i]] = sum[i], guessedOut[open[i]] = guessed[i];
        return count;
    }

    // The sum of the squares of what is known of a trial's values: a lower bound of its sum.
    double knownSum(int c) const {
        const int16_t *xOffset = xOffset_[xCombinationOf(c)], *yOffset = yOffset_[yCombinationOf(c)];
        double sum = 0.0;
        for (int j = 1; j <= kPlaces; ++j) {
            const int k = xOffset[j] + yOffset[j];
            const float d = known_[k] == unknown ? 0.0f : value_[k];
            sum += double(d) * double(d);
        }
        return sum;
    }

    // A trial's sum of squared distances, all of them measured, as sums() adds them.
    double exactSum(int c) const {
        const int16_t *xOffset = xOffset_[xCombinationOf(c)], *yOffset = yOffset_[yCombinationOf(c)];
        double sum = 0.0;
        for (int j = 1; j <= kPlaces; ++j) {
            const float d = value_[xOffset[j] + yOffset[j]];
            sum += double(d) * double(d);
        }
        return sum;
    }

    // The best of the trials measured in full so far, the first one among equals, if it comes below the limit
    // the trials were settled with.
    struct Leader {
        float error;
        int trial;
        void consider(int c, float e) {
            if (e < error || (e == error && trial >= 0 && c < trial)) error = e, trial = c;
        }
        double limitFor(int c) const {
            return limitOf(trial >= 0 && c < trial ? std::nextafter(error, INFINITY) : error);
        }
    };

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
            out[n] = values[order[i]];  // kept only when fresh; otherwise a later value takes the place
            // A fresh value reads back the n just stored: a choice between the two is compiled into a branch.
            found[i] = n;
            found[i] = found[first];
            n += int(first == i);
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
    // A lower bound or the distance, as known_ says; room after the last place for reading it sixteen at a time.
    float value_[(kPlaces + 1) * kTrials + 16] = {};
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
        // The first round has no best error to bound its trials with; the trial nearest a straight segment gives
        // one, and often the winning one.
        if (eager) {
            grid->measureAll(polyline, sums);
        } else {
            grid->settle(bestError, round == 0 ? kStraightest : -1, polyline);
            grid->sums(0, kTrials, bestError, sums);
        }
        for (int c = 0; c < kTrials; ++c) {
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
