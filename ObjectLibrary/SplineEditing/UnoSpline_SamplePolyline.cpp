#include "ObjectLibrary/SplineEditing/UnoSpline_SamplePolyline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ObjectLibrary/SplineEditing/UnoSpline_AnchorLanes.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Intrinsics.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_PolylineLanes.h"

namespace UnoSpline {

namespace {

// GCC keeps branches around the selects of the measure below unless it may assume that no floating-point
// comparison traps; saying so changes no result, and the loop then vectorises.
#if defined(__GNUC__) && !defined(__clang__)
#define UNO_POLYLINE_NO_TRAPS __attribute__((optimize("no-trapping-math")))
#else
#define UNO_POLYLINE_NO_TRAPS
#endif

// Every lane s; a product with one keeps the sign of a zero, where a sum with zero would not.
#define UNO_LANES(s) ((Lanes{} + 1.0f) * (s))

template <int width>
__attribute__((always_inline)) inline void squaredTo(const SamplePieces::Columns& c, int i, const LanesOf<width>& px,
                                                     const LanesOf<width>& py, LanesOf<width>& out) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const Lanes ax = UNO_LANES(c.ax[i]), ay = UNO_LANES(c.ay[i]);
    const Lanes dax = px - ax, day = py - ay;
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

// The values at and after `at`, each in every other lane: the first in the even lanes, the second in the odd ones.
__attribute__((always_inline)) inline void pairAt(const float* at, LanesOf<16>& out) {
    typedef long long Words __attribute__((vector_size(64)));
    long long both;
    std::memcpy(&both, at, sizeof both);
    const Words words = Words{} + both;
    std::memcpy(&out, &words, sizeof out);
}

// One value of each of two neighbouring pieces, i and i + 1, in every even and every odd lane.
#define UNO_PAIRS(lanes, column) \
    Lanes lanes;                 \
    pairAt(column + i, lanes)

// The same for eight points in registers twice as wide: each point twice, side by side, against two neighbouring
// segments at a time. A run of odd length measures one segment twice, which leaves the smallest value as it is.
__attribute__((always_inline)) inline void nearestOfRunInPairs(const SamplePieces::Columns& segments, int from,
                                                               int to, const LanesOf<8>& px8, const LanesOf<8>& py8,
                                                               LanesOf<8>& best8) {
    if (to - from < 2) return nearestOfRun<8>(segments, from, to, px8, py8, best8);
    using Lanes = LanesOf<16>;
    const Lanes px = __builtin_shufflevector(px8, px8, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    const Lanes py = __builtin_shufflevector(py8, py8, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
    Lanes best = UNO_LANES(INFINITY);
    for (int next = from; next < to; next += 2) {
        const int i = next + 1 < to ? next : to - 2;
        UNO_PAIRS(ax, segments.ax);
        UNO_PAIRS(ay, segments.ay);
        UNO_PAIRS(bx, segments.bx);
        UNO_PAIRS(by, segments.by);
        UNO_PAIRS(abx, segments.abx);
        UNO_PAIRS(aby, segments.aby);
        UNO_PAIRS(lengthSq, segments.lengthSq);
        Lanes d;
        squaredOfLanes<16>({ax, ay, bx, by, abx, aby, lengthSq}, px, py, d);
        best = d < best ? d : best;
    }
    const LanesOf<8> even = __builtin_shufflevector(best, best, 0, 2, 4, 6, 8, 10, 12, 14);
    const LanesOf<8> odd = __builtin_shufflevector(best, best, 1, 3, 5, 7, 9, 11, 13, 15);
    best8 = odd < even ? odd : even;
}

#undef UNO_PAIRS

// The smallest of eight lanes, none of them NaN.
__attribute__((always_inline)) inline float smallestLane(const LanesOf<8>& half) {
    const LanesOf<4> four = __builtin_shufflevector(half, half, 0, 1, 2, 3),
                     rest = __builtin_shufflevector(half, half, 4, 5, 6, 7);
    const LanesOf<4> quarter = rest < four ? rest : four;
    const float a = quarter[1] < quarter[0] ? quarter[1] : quarter[0];
    const float b = quarter[3] < quarter[2] ? quarter[3] : quarter[2];
    return b < a ? b : a;
}

// The smallest of sixteen lanes, none of them NaN.
__attribute__((always_inline)) inline float smallestLane(const LanesOf<16>& lanes) {
    const LanesOf<8> low = __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3, 4, 5, 6, 7),
                     high = __builtin_shufflevector(lanes, lanes, 8, 9, 10, 11, 12, 13, 14, 15);
    return smallestLane(LanesOf<8>(high < low ? high : low));
}

// Pieces [i, i + width) of the columns, one in each lane.
template <int width>
__attribute__((always_inline)) inline void piecesAt(const SamplePieces::Columns& c, int i, Pieces<width>& pieces) {
    std::memcpy(&pieces.ax, c.ax + i, sizeof pieces.ax);
    std::memcpy(&pieces.ay, c.ay + i, sizeof pieces.ay);
    std::memcpy(&pieces.bx, c.bx + i, sizeof pieces.bx);
    std::memcpy(&pieces.by, c.by + i, sizeof pieces.by);
    std::memcpy(&pieces.abx, c.abx + i, sizeof pieces.abx);
    std::memcpy(&pieces.aby, c.aby + i, sizeof pieces.aby);
    std::memcpy(&pieces.lengthSq, c.lengthSq + i, sizeof pieces.lengthSq);
}

// The smallest squared distance of one point to segments [from, to) (at least width), width segments side by
// side; the last width may overlap the ones before. Batches of at most kFewPoints points measure so against long
// runs, rather than with the padding's copies alongside.
constexpr int kFewPoints = 4;
template <int width = 16>
__attribute__((always_inline)) inline float nearestOfRunAlone(const SamplePieces::Columns& c, int from, int to,
                                                              float pointX, float pointY) {
    using Lanes = LanesOf<width>;
    const Lanes px = UNO_LANES(pointX), py = UNO_LANES(pointY);
    Lanes best = UNO_LANES(INFINITY);
    for (int next = from; next < to; next += width) {
        const int i = next + width <= to ? next : to - width;
        Pieces<width> pieces;
        piecesAt(c, i, pieces);
        Lanes d;
        squaredOfLanes<width>(pieces, px, py, d);
        best = d < best ? d : best;
    }
    return smallestLane(best);
}

// The run measure that servedRows uses: in pairs where the processor has registers of sixteen lanes.
template <int width, bool inPairs>
__attribute__((always_inline)) inline void measureRun(const SamplePieces::Columns& segments, int from, int to,
                                                      const LanesOf<width>& px, const LanesOf<width>& py,
                                                      LanesOf<width>& best) {
    if constexpr (inPairs) nearestOfRunInPairs(segments, from, to, px, py, best);
    else nearestOfRun<width>(segments, from, to, px, py, best);
}

// The largest lane; a NaN lane, whose point measures 1 against any run, may be passed over.
template <int width>
__attribute__((always_inline)) inline float largestLane(const LanesOf<width>& lanes) {
    float largest = lanes[0];
    for (int k = 1; k < width; ++k) largest = !(lanes[k] <= largest) ? lanes[k] : largest;
    return largest;
}

// The anchor's chord nearest to each lane's point among those that count at the point's move, and that move squared;
// carried: the value of carry (one per listed chord) at the nearest one's place, carry[0] where none counts.
template <int width>
__attribute__((always_inline)) inline void nearestCountedChord(const SamplePolyline::Anchor& anchor,
                                                               const SamplePieces::Columns& chords,
                                                               const LanesOf<width>& px, const LanesOf<width>& py,
                                                               const float* carry, LanesOf<width>& nearest,
                                                               LanesOf<width>& carried, LanesOf<width>& movedSq) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const Lanes mx = px - anchor.at.x, my = py - anchor.at.y;
    movedSq = mx * mx + my * my;
    nearest = UNO_LANES(INFINITY);
    carried = UNO_LANES(carry[0]);
    // A chord that does not count at a point's move stands infinitely far from it there, and is never taken.
    for (int c = 0; c < anchor.chords; ++c) {
        Lanes d;
        squaredTo<width>(chords, anchor.listed[c].chord, px, py, d);
        const Lanes counted = UNO_LANES(anchor.listed[c].chordReach) <= movedSq ? d : UNO_LANES(INFINITY);
        const LaneMask take = counted < nearest;
        nearest = take ? counted : nearest;
        carried = take ? UNO_LANES(carry[c]) : carried;
    }
}

// Each listed chord's place as a float, exact at these sizes: selects between floats stay in the vector registers,
// where those between integers are taken apart in the widest ones.
constexpr struct ListPlaces {
    float place[SamplePolyline::kMaxChords];
    constexpr ListPlaces() : place{} {
        for (int c = 0; c < SamplePolyline::kMaxChords; ++c) place[c] = float(c);
    }
} kListPlaces;

// The place in the anchor's list of the chord nearest to each lane's point, as nearestCountedChord finds it.
template <int width>
__attribute__((always_inline)) inline void chooseChords(const SamplePolyline::Anchor& anchor,
                                                        const SamplePieces::Columns& chords, const LanesOf<width>& px,
                                                        const LanesOf<width>& py, MaskOf<width>& chosen,
                                                        LanesOf<width>& nearest, LanesOf<width>& movedSq) {
    LanesOf<width> place;
    nearestCountedChord<width>(anchor, chords, px, py, kListPlaces.place, nearest, place, movedSq);
    chosen = __builtin_convertvector(place, MaskOf<width>);
}

// chooseChords for points [from, to) (a multiple of width) into chosen and moved.
template <int width>
__attribute__((always_inline)) inline void chooseEach(const SamplePolyline::Anchor& anchor,
                                                      const SamplePieces::Columns& chords, const float* x,
                                                      const float* y, int from, int to, int* chosen, float* moved) {
    for (; from < to; from += width) {
        LanesOf<width> px, py, nearest, movedSq;
        MaskOf<width> lanes;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        chooseChords<width>(anchor, chords, px, py, lanes, nearest, movedSq);
        std::memcpy(chosen + from, &lanes, sizeof lanes);
        std::memcpy(moved + from, &movedSq, sizeof movedSq);
    }
}

// Bit k set where mask lane k is set.
__attribute__((always_inline)) inline unsigned laneBits(const MaskOf<4>& mask) {
#if defined(__x86_64__) || defined(__i386__)
    return unsigned(__builtin_ia32_movmskps(reinterpret_cast<const LanesOf<4>&>(mask)));
#else
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) bits |= unsigned(mask[k] != 0) << k;
    return bits;
#endif
}
__attribute__((always_inline)) inline unsigned laneBits(const MaskOf<8>& mask) {
    const MaskOf<4> low = __builtin_shufflevector(mask, mask, 0, 1, 2, 3),
                    high = __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
    return laneBits(low) | laneBits(high) << 4;
}

// The part of the trimmed run of the anchor's chord c that can hold the nearest segment of points moved from the
// anchor by at most the root of movedSq: the segments within twice that move (and the measures' grace) of the
// run's nearest one, as the anchor's radius trims the whole run. The move is rounded up. The run's squared
// distances are compared width at a time, as trimRun keeps them in whole lanes.
template <int width>
__attribute__((always_inline)) inline SamplePolyline::Run movedRun(const SamplePolyline::Anchor& anchor, int c,
                                                                   float movedSq) {
    using Lanes = LanesOf<width>;
    const float moved = std::sqrt(movedSq) * (1.0f + 8.0f * FLT_EPSILON);
    const SamplePolyline::Anchor::Listed& listed = anchor.listed[c];
    const float limit = listed.ownRoot + 2.0f * moved + anchor.grace;
    const float limitSq = limit * limit * (1.0f + 8.0f * FLT_EPSILON);
    const float* squared = anchor.runSq.data() + listed.kept;
    // The first and the last segment not beyond the limit, found without a branch on each: how far the run
    // reaches changes from batch to batch, and branches on it are mispredicted.
    const int n = listed.runTo - listed.runFrom;
    uint64_t within = 0;
    for (int i = 0; i < n; i += width) {
        Lanes values;
        std::memcpy(&values, squared + i, sizeof values);
        within |= uint64_t(laneBits(!(values > limitSq))) << i;
    }
    if (n < 64) within &= (uint64_t(1) << n) - 1u;
    if (within == 0) return {listed.runTo, listed.runTo};
    return {listed.runFrom + __builtin_ctzll(within), listed.runFrom + 64 - __builtin_clzll(within)};
}

// The chord that every one of count points (a multiple of width) chooses when no other chord the anchor lists counts
// at the widest of their moves, as chooseChords would choose it; else -1. widest bounds only the moves that are
// numbers, and may have passed over others before a NaN: each point's move is checked against it. The anchor's
// nearest chord counts at any move, but a point too far from it to measure a number keeps the first chord listed.
template <int width>
__attribute__((always_inline)) inline int soleChord(const SamplePolyline::Anchor& anchor,
                                                    const SamplePieces::Columns& chords, const float* x,
                                                    const float* y, int count, float widest) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    if (anchor.chords <= 1) return 0;
    for (int c = 0; c < anchor.chords; ++c)
        if (c != anchor.nearest && !(anchor.listed[c].chordReach > widest)) return -1;
    const bool first = anchor.nearest == 0;
    const int chord = anchor.listed[anchor.nearest].chord;
    LaneMask chosen = LaneMask{} - 1;
    for (int from = 0; from < count; from += width) {
        Lanes px, py;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        const Lanes mx = px - anchor.at.x, my = py - anchor.at.y, m = mx * mx + my * my;
        chosen &= m <= widest;
        if (!first) {
            Lanes d;
            squaredTo<width>(chords, chord, px, py, d);
            chosen &= (d < INFINITY) & (UNO_LANES(anchor.listed[anchor.nearest].chordReach) <= m);
        }
    }
    for (int k = 0; k < width; ++k)
        if (chosen[k] == 0) return -1;
    return anchor.nearest;
}

// The squared distances of count points (a multiple of kLanes, at most kMaxServed) that the anchor serves into
// out. Each batch measures only the runs of the chords its points chose, and of each only the part that the widest
// move of the points that chose it leaves.
constexpr int kMaxServed = 88;
constexpr int kPadding = 8;
constexpr int kAlone = 4;  // calls of at most so many points measure them one at a time where registers are widest
constexpr int kAloneWide = 8;  // and where they are half as wide
template <int width, bool inPairs = false>
__attribute__((always_inline)) inline void servedRows(SamplePolyline::Anchor& anchor, const SamplePolyline& polyline,
                                                      const SamplePieces::Columns& segments,
                                                      const SamplePieces::Columns& chords, const float* x,
                                                      const float* y, int count, float* out) {
    using Lanes = LanesOf<width>;
    constexpr int kLanes = width;
    Lanes movedSq = Lanes{};
    for (int from = 0; from < count; from += kLanes) {
        Lanes px, py;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        const Lanes mx = px - anchor.at.x, my = py - anchor.at.y, m = mx * mx + my * my;
        movedSq = !(m <= movedSq) ? m : movedSq;
    }
    const float widest = largestLane<width>(movedSq);
    const int sole = soleChord<width>(anchor, chords, x, y, count, widest);
    if (sole >= 0) {
        // One part of the run for all the points: the points of a place lie close together, and the part that
        // their widest move leaves is hardly longer than each batch's own, which costs more to find than it saves.
        if (anchor.listed[sole].runFrom > anchor.listed[sole].runTo) polyline.readyRun(anchor, sole, nullptr);
        const SamplePolyline::Run run = movedRun<width>(anchor, sole, widest);
        for (int from = 0; from < count; from += kLanes) {
            Lanes px, py, squared;
            std::memcpy(&px, x + from, sizeof px);
            std::memcpy(&py, y + from, sizeof py);
            measureRun<width, inPairs>(segments, run.from, run.to, px, py, squared);
            std::memcpy(out + from, &squared, sizeof squared);
        }
        return;
    }
    int chosen[kMaxServed];
    float moved[kMaxServed];
    int chosenTo = 0;
    if constexpr (inPairs) {
        chosenTo = count / (2 * kLanes) * (2 * kLanes);
        chooseEach<2 * kLanes>(anchor, chords, x, y, 0, chosenTo, chosen, moved);
    }
    chooseEach<kLanes>(anchor, chords, x, y, chosenTo, count, chosen, moved);
    // Each batch is measured where it stands, against the run of every chord its points chose, each point keeping
    // its own chord's measure: most batches chose one chord or two, and grouping the points by chord costs more
    // than measuring a batch against a second run.
    for (int from = 0; from < count; from += kLanes) {
        Lanes px, py, movedSq, result = Lanes{};
        MaskOf<width> lanes;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        std::memcpy(&movedSq, moved + from, sizeof movedSq);
        std::memcpy(&lanes, chosen + from, sizeof lanes);
        unsigned open = (1u << kLanes) - 1u;
        while (open != 0) {
            const int c = chosen[from + __builtin_ctz(open)];
            const MaskOf<width> take = lanes == c;
            unsigned taken = 0;
            for (int k = 0; k < kLanes; ++k) taken |= unsigned(chosen[from + k] == c) << k;
            open &= ~taken;
            // Trimming a run costs about what measuring a batch or two over all of it does: a chord that so few
            // points chose, not trimmed yet, is measured whole.
            bool whole = false;
            if (anchor.listed[c].runFrom > anchor.listed[c].runTo) {
                int n = 0;
                for (int k = 0; k < count; ++k) n += chosen[k] == c ? 1 : 0;
                whole = n <= 2 * kLanes;
                if (!whole) polyline.readyRun(anchor, c, nullptr);
            }
            const Lanes takenMoves = take ? movedSq : Lanes{};
            const SamplePolyline::Run run = whole ? polyline.chordRun(anchor.listed[c].chord)
                                                  : movedRun<width>(anchor, c, largestLane<width>(takenMoves));
            if constexpr (inPairs) {
                if (__builtin_popcount(taken) <= kFewPoints && run.to - run.from >= 16) {
                    for (int k = 0; k < kLanes; ++k)
                        if (taken >> k & 1u) result[k] = nearestOfRunAlone(segments, run.from, run.to, px[k], py[k]);
                    continue;
                }
            }
            Lanes squared;
            measureRun<width, inPairs>(segments, run.from, run.to, px, py, squared);
            result = take ? squared : result;
        }
        std::memcpy(out + from, &result, sizeof result);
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
        Lanes px, py, nearest, movedSq;
        LaneMask lanes;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        chooseChords<width>(anchor, chords, px, py, lanes, nearest, movedSq);
        for (int k = 0; k < width; ++k)
            chord[from + k] = anchor.listed[lanes[k]].chord, squared[from + k] = nearest[k];
    }
}

UNO_POLYLINE_UNFUSED __attribute__((target("avx2,avx512f"))) void nearestWidest(
    const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& chords, const float* x, const float* y,
    int count, int* chord, float* squared) {
    const int wideTo = count / 16 * 16;
    nearestChords<16>(anchor, chords, x, y, wideTo, chord, squared);
    nearestChords<8>(anchor, chords, x + wideTo, y + wideTo, count - wideTo, chord + wideTo, squared + wideTo);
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

// The served points' distances, never more than 1, from their squared distances: square roots round alike one at
// a time and side by side.
template <bool inPairs>
__attribute__((always_inline, target("avx2"))) inline void servedEight(SamplePolyline::Anchor& anchor,
                                                                       const SamplePolyline& polyline,
                                                                       const SamplePieces::Columns& segments,
                                                                       const SamplePieces::Columns& chords,
                                                                       const float* x, const float* y, int count,
                                                                       float* out) {
    using Lanes = LanesOf<8>;
    servedRows<8, inPairs>(anchor, polyline, segments, chords, x, y, count, out);
    for (int from = 0; from < count; from += 8) {
        Lanes squared;
        std::memcpy(&squared, out + from, sizeof squared);
#if defined(__x86_64__) || defined(__i386__)
        const Lanes root = __builtin_ia32_sqrtps256(squared);
#else
        Lanes root;
        for (int k = 0; k < 8; ++k) root[k] = std::sqrt(squared[k]);
#endif
        const Lanes distance = root < 1.0f ? root : UNO_LANES(1.0f);
        std::memcpy(out + from, &distance, sizeof distance);
    }
}

__attribute__((target("avx2"))) void servedWide(SamplePolyline::Anchor& anchor, const SamplePolyline& polyline,
                                                 const SamplePieces::Columns& segments,
                                                 const SamplePieces::Columns& chords, const float* x, const float* y,
                                                 int count, float* out) {
    servedEight<false>(anchor, polyline, segments, chords, x, y, count, out);
}

UNO_POLYLINE_UNFUSED __attribute__((target("avx2,avx512f"))) void servedWidest(SamplePolyline::Anchor& anchor,
                                                           const SamplePolyline& polyline,
                                                           const SamplePieces::Columns& segments,
                                                           const SamplePieces::Columns& chords, const float* x,
                                                           const float* y, int count, float* out) {
    servedEight<true>(anchor, polyline, segments, chords, x, y, count, out);
}

void servedPlain(SamplePolyline::Anchor& anchor, const SamplePolyline& polyline, const SamplePieces::Columns& segments,
                 const SamplePieces::Columns& chords, const float* x, const float* y, int count, float* out) {
    using Lanes = LanesOf<4>;
    servedRows<4>(anchor, polyline, segments, chords, x, y, count, out);
    for (int from = 0; from < count; from += 4) {
        Lanes squared;
        std::memcpy(&squared, out + from, sizeof squared);
#if defined(__x86_64__) || defined(__i386__)
        const Lanes root = __builtin_ia32_sqrtps(squared);
#else
        Lanes root;
        for (int k = 0; k < 4; ++k) root[k] = std::sqrt(squared[k]);
#endif
        const Lanes distance = root < 1.0f ? root : UNO_LANES(1.0f);
        std::memcpy(out + from, &distance, sizeof distance);
    }
}

void serve(SamplePolyline::Anchor& anchor, const SamplePolyline& polyline, const SamplePieces::Columns& segments,
           const SamplePieces::Columns& chords, const float* x, const float* y, int count, float* out) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (widest) return servedWidest(anchor, polyline, segments, chords, x, y, count, out);
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return servedWide(anchor, polyline, segments, chords, x, y, count, out);
#endif
    servedPlain(anchor, polyline, segments, chords, x, y, count, out);
}

void nearest(const SamplePolyline::Anchor& anchor, const SamplePieces::Columns& chords, const float* x,
             const float* y, int count, int* chord, float* squared) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (widest) return nearestWidest(anchor, chords, x, y, count, chord, squared);
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return nearestWide(anchor, chords, x, y, count, chord, squared);
#endif
    nearestPlain(anchor, chords, x, y, count, chord, squared);
}

// The smallest squared distance of one point to segments [from, to) (fewer than width) of the segmentCount (at
// least width): the width segments around them side by side, the others' lanes set aside.
template <int width>
__attribute__((always_inline)) inline float nearestOfShortRunAlone(const SamplePieces::Columns& c, int segmentCount,
                                                                   int from, int to, float pointX, float pointY) {
    using Lanes = LanesOf<width>;
    using LaneMask = MaskOf<width>;
    const int i = std::min(from, segmentCount - width);
    Pieces<width> pieces;
    piecesAt(c, i, pieces);
    Lanes d;
    squaredOfLanes<width>(pieces, UNO_LANES(pointX), UNO_LANES(pointY), d);
    LaneMask lane;
    for (int k = 0; k < width; ++k) lane[k] = i + k;
    const LaneMask inRun = (lane >= from) & (lane < to);
    const Lanes counted = inRun ? d : UNO_LANES(INFINITY);
    // NaN lanes never win the comparisons of the one-point measure: they are set aside too.
    return smallestLane(counted < INFINITY ? counted : UNO_LANES(INFINITY));
}

// The squared distances of count points that the anchor serves, one at a time: each point's chord chosen by
// chooseChord(k), as chooseChords chooses it, and its run width segments side by side. For a few points at a place
// with many chords or long runs, this measures much less than lanes of points padded with copies. For at least width
// segments.
template <int width, typename ChooseChord>
__attribute__((always_inline)) inline void servedAloneIn(SamplePolyline::Anchor& anchor,
                                                         const SamplePolyline& polyline,
                                                         const SamplePieces::Columns& segments, int segmentCount,
                                                         const float* x, const float* y, int count, float* out,
                                                         ChooseChord&& chooseChord) {
    // A single chord's run is trimmed at once, as the lanes' measure trims it.
    if (anchor.chords == 1 && anchor.listed[0].runFrom > anchor.listed[0].runTo)
        polyline.readyRun(anchor, 0, nullptr);
    for (int k = 0; k < count; ++k) {
        const SamplePolyline::Anchor::Listed& chosen = anchor.listed[chooseChord(k)];
        const SamplePolyline::Run run = chosen.runFrom > chosen.runTo
                                            ? polyline.chordRun(chosen.chord)
                                            : SamplePolyline::Run{chosen.runFrom, chosen.runTo};
        out[k] = run.to - run.from >= width
                     ? nearestOfRunAlone<width>(segments, run.from, run.to, x[k], y[k])
                     : nearestOfShortRunAlone<width>(segments, segmentCount, run.from, run.to, x[k], y[k]);
    }
}

// servedAloneIn with each point's chord chosen among the anchor's chords sixteen side by side.
UNO_POLYLINE_UNFUSED __attribute__((target("avx2,avx512f"))) void servedAlone(
    SamplePolyline::Anchor& anchor, const SamplePolyline::ListedChords& listed, const SamplePolyline& polyline,
    const SamplePieces::Columns& segments, int segmentCount, const float* x, const float* y, int count, float* out) {
    using Lanes = LanesOf<16>;
    using LaneMask = MaskOf<16>;
    const Lanes lanePlace = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f,
                             8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f};
    const SamplePieces::Columns columns{listed.ax, listed.ay, listed.bx, listed.by, listed.abx, listed.aby,
                                        listed.lengthSq};
    servedAloneIn<16>(anchor, polyline, segments, segmentCount, x, y, count, out, [&](int k) {
        const float mx = x[k] - anchor.at.x, my = y[k] - anchor.at.y;
        const Lanes px = UNO_LANES(x[k]), py = UNO_LANES(y[k]), movedSq = UNO_LANES(mx * mx + my * my);
        // Each lane keeps the first of its chords that comes nearest; the first lane among those nearest then
        // holds the first chord overall, the one the comparisons in order would keep.
        Lanes nearest = UNO_LANES(INFINITY), place = Lanes{};
        for (int first = 0; first < anchor.chords; first += 16) {
            Pieces<16> chords;
            Lanes reach, d;
            piecesAt(columns, first, chords);
            std::memcpy(&reach, listed.chordReach + first, sizeof reach);
            squaredOfLanes<16>(chords, px, py, d);
            const Lanes counted = reach <= movedSq ? d : UNO_LANES(INFINITY);
            const LaneMask take = counted < nearest;
            nearest = take ? counted : nearest;
            place = take ? lanePlace + float(first) : place;
        }
        const float smallest = smallestLane(nearest);
        return smallest < INFINITY ? int(smallestLane(nearest == smallest ? place : UNO_LANES(INFINITY))) : 0;
    });
}

// servedAloneIn with eight segments side by side, each point's chord chosen one chord at a time with the lanes'
// arithmetic: most anchors list a chord or two, and their columns would cost more to lay out than to read.
__attribute__((target("avx2"))) void servedAloneWide(SamplePolyline::Anchor& anchor, const SamplePolyline& polyline,
                                                      const SamplePieces::Columns& segments, int segmentCount,
                                                      const SamplePieces::Columns& chords, const float* x,
                                                      const float* y, int count, float* out) {
    servedAloneIn<8>(anchor, polyline, segments, segmentCount, x, y, count, out, [&](int k) {
        const float px = x[k], py = y[k];
        const float mx = px - anchor.at.x, my = py - anchor.at.y, movedSq = mx * mx + my * my;
        float nearest = INFINITY;
        int place = 0;
        for (int c = 0; c < anchor.chords; ++c) {
            if (!(anchor.listed[c].chordReach <= movedSq)) continue;
            const int i = anchor.listed[c].chord;
            const float dax = px - chords.ax[i], day = py - chords.ay[i];
            const float t = (dax * chords.abx[i] + day * chords.aby[i]) / chords.lengthSq[i];
            const float insideX = chords.ax[i] + chords.abx[i] * t, insideY = chords.ay[i] + chords.aby[i] * t;
            const float endX = t > 1.0f ? chords.bx[i] : insideX, endY = t > 1.0f ? chords.by[i] : insideY;
            const float qx = t < 0.0f ? chords.ax[i] : endX, qy = t < 0.0f ? chords.ay[i] : endY;
            const float dx = px - qx, dy = py - qy;
            const float d = dx * dx + dy * dy;
            if (d < nearest) nearest = d, place = c;
        }
        return place;
    });
}

// The square roots of lanes, rounded as one at a time.
__attribute__((always_inline, target("avx2,avx512f"))) inline void rootsOf(const LanesOf<16>& lanes,
                                                                            LanesOf<16>& out) {
    const __m512 roots = _mm512_sqrt_ps(reinterpret_cast<const __m512&>(lanes));
    std::memcpy(&out, &roots, sizeof out);
}
__attribute__((always_inline, target("avx2,avx512f"))) inline void rootsOf(const LanesOf<8>& lanes,
                                                                            LanesOf<8>& out) {
    out = __builtin_ia32_sqrtps256(lanes);
}

// SamplePolyline::pointBounds for the points [from, from + width) that the anchor serves, side by side from the
// choice of the chord, as chooseChords makes it, to the bound, with its arithmetic.
template <int width>
__attribute__((always_inline, target("avx2,avx512f"))) inline void boundsOfLanes(
    const SamplePolyline::Anchor& anchor, const SamplePolyline::ListedChords& listed,
    const SamplePieces::Columns& chords, const float* x, const float* y, float shift, float* out) {
    using Lanes = LanesOf<width>;
    Lanes px, py;
    std::memcpy(&px, x, sizeof px);
    std::memcpy(&py, y, sizeof py);
    // The nearest chord's width goes along with it, as its place does in chooseChords.
    Lanes nearest, chordWidth, movedSq;
    nearestCountedChord<width>(anchor, chords, px, py, listed.width, nearest, chordWidth, movedSq);
    Lanes root;
    rootsOf(nearest, root);
    const Lanes bound = root * (1.0f - 32.0f * FLT_EPSILON) - chordWidth * (1.0f + 32.0f * FLT_EPSILON) - shift;
    const Lanes above = 0.0f < bound ? bound : Lanes{};
    const Lanes clamped = above < 1.0f ? above : UNO_LANES(1.0f);
    std::memcpy(out, &clamped, sizeof clamped);
}

// Bounds of count points (a multiple of eight), sixteen side by side and the last eight alone.
UNO_POLYLINE_UNFUSED __attribute__((target("avx2,avx512f"))) void boundsWidest(
    const SamplePolyline::Anchor& anchor, const SamplePolyline::ListedChords& listed,
    const SamplePieces::Columns& chords, const float* x, const float* y, int count, float shift, float* out) {
    int from = 0;
    for (; from + 16 <= count; from += 16)
        boundsOfLanes<16>(anchor, listed, chords, x + from, y + from, shift, out + from);
    if (from < count) boundsOfLanes<8>(anchor, listed, chords, x + from, y + from, shift, out + from);
}

// Bounds of count points (a multiple of eight) eight side by side, as boundsOfLanes makes them where registers are
// half as wide; widths[c] is the width of the anchor's chord c.
__attribute__((target("avx2"))) void boundsWide(const SamplePolyline::Anchor& anchor, const float* widths,
                                                 const SamplePieces::Columns& chords, const float* x, const float* y,
                                                 int count, float shift, float* out) {
    using Lanes = LanesOf<8>;
    for (int from = 0; from < count; from += 8) {
        Lanes px, py;
        std::memcpy(&px, x + from, sizeof px);
        std::memcpy(&py, y + from, sizeof py);
        Lanes nearest, chordWidth, movedSq;
        nearestCountedChord<8>(anchor, chords, px, py, widths, nearest, chordWidth, movedSq);
        const Lanes root = __builtin_ia32_sqrtps256(nearest);
        const Lanes bound = root * (1.0f - 32.0f * FLT_EPSILON) - chordWidth * (1.0f + 32.0f * FLT_EPSILON) - shift;
        const Lanes above = 0.0f < bound ? bound : Lanes{};
        const Lanes clamped = above < 1.0f ? above : UNO_LANES(1.0f);
        std::memcpy(out + from, &clamped, sizeof clamped);
    }
}

// SamplePieces::squaredDistances for at least sixteen pieces, sixteen side by side; the last sixteen may overlap the
// ones before, whose values they give again.
UNO_POLYLINE_UNFUSED __attribute__((target("avx2,avx512f"))) void squaredDistancesWidest(
    const SamplePieces::Columns& c, vecT<float> p, int from, int to, float* out) {
    using Lanes = LanesOf<16>;
    const Lanes px = UNO_LANES(p.x), py = UNO_LANES(p.y);
    for (int next = from; next < to; next += 16) {
        const int i = next + 16 <= to ? next : to - 16;
        Pieces<16> pieces;
        piecesAt(c, i, pieces);
        Lanes squared;
        squaredOfLanes<16, true>(pieces, px, py, squared);
        std::memcpy(out + (i - from), &squared, sizeof squared);
    }
}

#undef UNO_LANES

}  // namespace

void SamplePieces::add(vecT<float> a, vecT<float> b) {
    const vecT<float> ab = b - a;
    ax_.push_back(a.x), ay_.push_back(a.y), bx_.push_back(b.x), by_.push_back(b.y);
    abx_.push_back(ab.x), aby_.push_back(ab.y);
    // A piece with equal ends keeps 1 here: its projection is then 0, which makes the side-by-side measure give
    // the distance to a, as the one-point measures do by their test, with no test of its own.
    const bool empty = ab.x == 0.0f && ab.y == 0.0f;
    lengthSq_.push_back(empty ? 1.0f : ab.x * ab.x + ab.y * ab.y);
}

void SamplePieces::clear() {
    ax_.clear(), ay_.clear(), bx_.clear(), by_.clear(), abx_.clear(), aby_.clear(), lengthSq_.clear();
}

float SamplePieces::length(int i) const {
    const size_t k = size_t(i);
    return std::sqrt(abx_[k] * abx_[k] + aby_[k] * aby_[k]);
}

UNO_POLYLINE_NO_TRAPS void SamplePieces::squaredDistances(vecT<float> p, int from, int to, float* out) const {
#if defined(__x86_64__) || defined(__i386__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (widest && to - from >= 16) return squaredDistancesWidest(columns(), p, from, to, out);
#endif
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

SamplePolyline::SamplePolyline(const std::vector<vecT<float>>& samples) { reset(samples); }

void SamplePolyline::reset(const std::vector<vecT<float>>& samples) {
    segments_.clear(), chords_.clear();
    chordRuns_.clear(), chordWidth_.clear();
    scale_ = 1.0f, longestChord_ = 0.0f, plain_ = false;
    // A new anchor reads the old one at its place: every anchor starts as a new one would. Side-by-side measures
    // read the list beyond its chords, so it is cleared too, but only as far as it was filled: a few entries of a
    // hundred kilobytes in all.
    for (Anchor& anchor : anchors_) {
        std::fill_n(anchor.listed, anchor.filled, Anchor::Listed{});
        static_cast<AnchorHead&>(anchor) = AnchorHead{};
    }
    for (ListedChords& listed : listedChords_) listed.ready = false;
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
// largest squared y move, which rounds exactly as the largest of the points' own sums. NaN when the last value
// is, or as long as no number follows one. Written so that the compiler takes the processor's maximum, which
// keeps its first operand only where that is larger: a squared move is never a negative zero.
float spreadSq(vecT<float> p, const float* x, int nx, const float* y, int ny) {
    float mx = 0.0f, my = 0.0f;
    for (int a = 0; a < nx; ++a) {
        const float d = x[a] - p.x, dd = d * d;
        mx = mx > dd ? mx : dd;
    }
    for (int b = 0; b < ny; ++b) {
        const float d = y[b] - p.y, dd = d * d;
        my = my > dd ? my : dd;
    }
    return mx + my;
}

// The grid's points (x[a], y[b]) in rows of ny into px and py, and the padding after them copies of the last
// point: each row is written kRowWidth wide, its tail standing for the next row's start or for the padding, with
// no call to copy each short row. For ny up to kRowWidth - kPadding + 1; px and py have kRowWidth more room.
constexpr int kRowWidth = 16;
void rowsOf(const float* x, int nx, const float* y, int ny, float* px, float* py) {
    float row[kRowWidth];
    for (int b = 0; b < kRowWidth; ++b) row[b] = y[std::min(b, ny - 1)];
    for (int a = 0; a < nx; ++a) {
        float column[kRowWidth];
        for (int b = 0; b < kRowWidth; ++b) column[b] = x[a];
        std::memcpy(px + a * ny, column, sizeof column);
        std::memcpy(py + a * ny, row, sizeof row);
    }
}

// count values (at least one) from `from` into out in pieces of fixed size, the last ones overlapping those
// before: copying a count that changes from call to call would cost a call.
void copyOut(const float* from, int count, float* out) {
    constexpr size_t kEight = 8 * sizeof(float), kFour = 4 * sizeof(float);
    if (count >= 8) {
        for (int k = 0; k + 8 <= count; k += 8) std::memcpy(out + k, from + k, kEight);
        std::memcpy(out + count - 8, from + count - 8, kEight);
    } else if (count >= 4) {
        std::memcpy(out, from, kFour);
        std::memcpy(out + count - 4, from + count - 4, kFour);
    } else {
        out[0] = from[0], out[count / 2] = from[count / 2], out[count - 1] = from[count - 1];
    }
}

}  // namespace

void SamplePolyline::distances(const float* x, int nx, const float* y, int ny, int j, float reach, float* out) {
    const int count = nx * ny;
    if (count <= 0) return;
    const bool served = readyAnchor(x, nx, y, ny, j, reach);
    if (!served || count > kMaxServed) {
        for (int k = 0; k < count; ++k) out[k] = fullDistance({x[k / ny], y[k % ny]});
        return;
    }
    // The grid's points in rows, padded to whole lanes of either width with copies of the last.
    float px[kMaxServed + kRowWidth], py[kMaxServed + kRowWidth], found[kMaxServed];
    const int padded = (count + kPadding - 1) / kPadding * kPadding;
    if (ny + kPadding - 1 <= kRowWidth) {
        rowsOf(x, nx, y, ny, px, py);
    } else {
        for (int a = 0; a < nx; ++a)
            for (int b = 0; b < ny; ++b) px[a * ny + b] = x[a], py[a * ny + b] = y[b];
        for (int k = count; k < padded; ++k) px[k] = px[count - 1], py[k] = py[count - 1];
    }
    serve(anchors_[size_t(j)], *this, segments_.columns(), chords_.columns(), px, py, padded, found);
    copyOut(found, count, out);
}

bool SamplePolyline::readyAnchor(const float* x, int nx, const float* y, int ny, int j, float reach) {
    if (nx * ny <= 0) return false;
    Anchor& anchor = anchors_[size_t(j)];
    // An anchor made for wider moves than twice those now (before the last round: the moves halve each round) is
    // made anew: a new one keeps fewer candidates and shorter runs. Not one that keeps a single chord whose run it
    // has trimmed to a few segments already: a new one would hardly measure less.
    const Anchor::Listed& first = anchor.listed[0];
    const bool trimmedShort =
        anchor.chords == 1 && first.runFrom <= first.runTo && first.runTo - first.runFrom <= kShortRun;
    if ((anchor.reach <= 2.0f * reach || trimmedShort) && spreadSq(anchor.at, x, nx, y, ny) <= anchor.radiusSq)
        return true;
    // The new anchor stands at the centre, so the grid's spread from the centre is its spread from the anchor.
    const vecT<float> centre{x[0], y[0]};
    const float spread = spreadSq(centre, x, nx, y, ny);
    measure(centre, anchor, reach, std::sqrt(spread) * (1.0f + 4.0f * FLT_EPSILON));
    listedChords_[size_t(j)].ready = false;
    return anchor.chords > 0 && spread <= anchor.radiusSq;
}

void SamplePolyline::pointDistances(const float* px, const float* py, int count, int j, bool served,
                                    float* out) {
    if (count <= 0) return;
    if (!served || count > kMaxServed) {
        for (int k = 0; k < count; ++k) out[k] = fullDistance({px[k], py[k]});
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    static const bool wide = __builtin_cpu_supports("avx2");
    if ((widest && count <= kAlone && segments_.count() >= 16) ||
        (!widest && wide && count <= kAloneWide && segments_.count() >= 8)) {
        if (widest)
            servedAlone(anchors_[size_t(j)], listedChords(j), *this, segments_.columns(), segments_.count(), px, py,
                        count, out);
        else
            servedAloneWide(anchors_[size_t(j)], *this, segments_.columns(), segments_.count(), chords_.columns(), px,
                            py, count, out);
        for (int k = 0; k < count; ++k) {
            const float root = std::sqrt(out[k]);
            out[k] = root < 1.0f ? root : 1.0f;
        }
        return;
    }
#endif
    // Padded to whole lanes of either width with copies of the last point.
    const int padded = (count + kPadding - 1) / kPadding * kPadding;
    float x[kMaxServed], y[kMaxServed], distances[kMaxServed];
    std::copy(px, px + count, x);
    std::copy(py, py + count, y);
    for (int k = count; k < padded; ++k) x[k] = px[count - 1], y[k] = py[count - 1];
    serve(anchors_[size_t(j)], *this, segments_.columns(), chords_.columns(), x, y, padded, distances);
    std::copy(distances, distances + count, out);
}

const SamplePolyline::ListedChords& SamplePolyline::listedChords(int j) {
    ListedChords& listed = listedChords_[size_t(j)];
    if (listed.ready) return listed;
    const Anchor& anchor = anchors_[size_t(j)];
    const SamplePieces::Columns c = chords_.columns();
    for (int k = 0; k < anchor.chords; ++k) {
        const size_t i = size_t(anchor.listed[k].chord);
        listed.ax[k] = c.ax[i], listed.ay[k] = c.ay[i], listed.bx[k] = c.bx[i], listed.by[k] = c.by[i];
        listed.abx[k] = c.abx[i], listed.aby[k] = c.aby[i], listed.lengthSq[k] = c.lengthSq[i];
        listed.chordReach[k] = anchor.listed[k].chordReach;
        listed.width[k] = chordWidth_[i];
    }
    // A NaN reach counts at no move.
    for (int k = anchor.chords; k < (anchor.chords + 15) / 16 * 16; ++k) {
        listed.ax[k] = listed.ay[k] = listed.bx[k] = listed.by[k] = listed.abx[k] = listed.aby[k] = 0.0f;
        listed.lengthSq[k] = 1.0f, listed.chordReach[k] = NAN, listed.width[k] = 0.0f;
    }
    listed.ready = true;
    return listed;
}

bool SamplePolyline::boundsPay(int j, bool served) const {
    if (!served) return true;
    const Anchor& anchor = anchors_[size_t(j)];
    const Anchor::Listed& nearest = anchor.listed[anchor.nearest];
    return nearest.runTo - nearest.runFrom >= kLongRun;
}

void SamplePolyline::pointBounds(const float* px, const float* py, int count, int j, bool served, float* out) {
    if (count <= 0) return;
    if (chordRuns_.empty()) {
        std::fill(out, out + count, 1.0f);
        return;
    }
    const float shift = 128.0f * FLT_EPSILON * scale_;
#if defined(__x86_64__) || defined(__i386__)
    static const bool widest = __builtin_cpu_supports("avx512f");
    if (widest && served && count <= kMaxServed) {
        const int padded = (count + kPadding - 1) / kPadding * kPadding;
        float x[kMaxServed], y[kMaxServed], bounds[kMaxServed];
        std::copy(px, px + count, x);
        std::copy(py, py + count, y);
        for (int k = count; k < padded; ++k) x[k] = px[count - 1], y[k] = py[count - 1];
        boundsWidest(anchors_[size_t(j)], listedChords(j), chords_.columns(), x, y, padded, shift, bounds);
        std::copy(bounds, bounds + count, out);
        return;
    }
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && served && count <= kMaxServed) {
        const Anchor& anchor = anchors_[size_t(j)];
        float widths[kMaxChords];
        for (int c = 0; c < anchor.chords; ++c) widths[c] = chordWidth_[size_t(anchor.listed[c].chord)];
        if (anchor.chords == 0) widths[0] = 0.0f;
        const int padded = (count + kPadding - 1) / kPadding * kPadding;
        float x[kMaxServed], y[kMaxServed], bounds[kMaxServed];
        std::copy(px, px + count, x);
        std::copy(py, py + count, y);
        for (int k = count; k < padded; ++k) x[k] = px[count - 1], y[k] = py[count - 1];
        boundsWide(anchor, widths, chords_.columns(), x, y, padded, shift, bounds);
        std::copy(bounds, bounds + count, out);
        return;
    }
#endif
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
    // and the segments' measures (each a few float epsilons of the distance and of the coordinates). Four points
    // side by side, padded with copies of the last.
    using Lanes = LanesOf<4>;
    const int padded = (count + 3) / 4 * 4;
    for (int k = count; k < padded; ++k) squared[k] = squared[count - 1], chord[k] = chord[count - 1];
    float bounds[kMaxServed];
    for (int from = 0; from < padded; from += 4) {
        Lanes nearestSq, width, root;
        std::memcpy(&nearestSq, squared + from, sizeof nearestSq);
        for (int k = 0; k < 4; ++k) width[k] = chordWidth_[size_t(chord[from + k])];
#if defined(__x86_64__) || defined(__i386__)
        root = __builtin_ia32_sqrtps(nearestSq);
#else
        for (int k = 0; k < 4; ++k) root[k] = std::sqrt(nearestSq[k]);
#endif
        const Lanes bound = root * (1.0f - 32.0f * FLT_EPSILON) - width * (1.0f + 32.0f * FLT_EPSILON) - shift;
        const Lanes above = 0.0f < bound ? bound : Lanes{};
        const Lanes clamped = above < 1.0f ? above : Lanes{} + 1.0f;
        std::memcpy(bounds + from, &clamped, sizeof clamped);
    }
    std::copy(bounds, bounds + count, out);
}

float SamplePolyline::measure(vecT<float> p, Anchor& anchor, float reach, float cover) {
    using namespace AnchorLanes;
    const int chordCount = int(chordRuns_.size());
    // Where the old anchor's area holds the new one's, no chord it did not list can be the nearest there: those
    // are the only ones to measure. The room left is rounded down, with the old measures' grace taken off.
    int candidate[SamplePieces::kMaxRun];
    int candidates = 0;
    float room = INFINITY;
    if (anchor.radiusSq >= 0.0f && anchor.chords > 0) {
        const float moved = std::hypot(p.x - anchor.at.x, p.y - anchor.at.y) * (1.0f + 8.0f * FLT_EPSILON);
        const float left = (anchor.radius - anchor.grace) * (1.0f - 8.0f * FLT_EPSILON) - moved;
        if (left >= cover) {
            room = left;
            candidates = anchor.chords;
            for (int k = 0; k < candidates; ++k) candidate[k] = anchor.listed[k].chord;
        }
    }
    anchor.at = p;
    anchor.radiusSq = -1.0f;
    anchor.reach = reach;
    anchor.chords = 0;
    if (chordCount == 0) return 1.0f;
    if (plain_) return fullDistance(p);
    float chordSq[SamplePieces::kMaxRun];
    float nearestSq;
    if (candidates == 0) {
        candidates = chordCount;
        for (int k = 0; k < chordCount; ++k) candidate[k] = k;
        nearestSq = measurePieces(chords_, p, 0, chordCount, chordSq);
    } else {
        for (int c = 0; c < candidates; ++c) chordSq[c] = chords_.squaredDistance(p, candidate[c]);
        nearestSq = smallestOf(chordSq, padAnchorLanes(chordSq, candidates));
    }
    // chordSq[c] is the squared distance of chord candidate[c], padded to whole lanes; candidates rise.
    const int paddedCandidates = paddedCount(candidates);
    const int nearest = firstSmallest(chordSq, paddedCandidates, nearestSq);
    const Run run = chordRuns_[size_t(candidate[nearest])];
    float squared[kRunRoom];
    const float best = measurePieces(segments_, p, run.from, run.to, squared);
    const float result = std::min(1.0f, std::sqrt(best));

    // How far a measure within the radius of p can be off its true distance: the rounding of the coordinates, of
    // the projection onto a piece and of the distance itself, each a few float epsilons of the lengths involved,
    // taken four times over.
    const float first = std::sqrt(chordSq[nearest]);
    const float far = first + 2.0f * std::max(reach, cover) + longestChord_;
    const float slack = 4.0f * FLT_EPSILON * (2.0f * scale_ + 12.0f * far);
    // Preferably a radius within which no more than a few chords can be the nearest, as long as that covers the
    // points asked for; otherwise just the radius that does, with as many chords as it takes. Each chord's move
    // from which on it counts comes with it: only the chords that count within the radius are listed.
    float radius = std::min({reach, 2.0f * cover, room});
    float from[SamplePieces::kMaxRun], fromSq[SamplePieces::kMaxRun];
    chordMoves(chordSq, paddedCandidates, candidates > kFewChords, first, slack, radius, from, fromSq);
    if (!(radius >= cover)) radius = cover;
    if (!(radius >= 0.0f)) return result;
    anchor.grace = 4.0f * slack;
    anchor.within = 2.0f * radius + anchor.grace;
    anchor.keptTo = 0;
    for (uint64_t listing = bitsAtMost(from, paddedCandidates, radius); listing != 0; listing &= listing - 1) {
        const int k = __builtin_ctzll(listing);
        const int c = anchor.chords++;
        Anchor::Listed& listed = anchor.listed[c];
        listed.chord = candidate[k];
        listed.chordReach = fromSq[k];
        listed.runFrom = 1, listed.runTo = 0;
        if (k == nearest) anchor.nearest = c;
    }
    anchor.filled = std::max(anchor.filled, anchor.chords);
    anchor.radius = radius;
    anchor.radiusSq = radius * radius;
    if (anchor.chords > 0 && anchor.listed[anchor.nearest].chord == candidate[nearest])
        trimRun(anchor, anchor.nearest, squared, best);
    return result;
}

void SamplePolyline::readyRun(Anchor& anchor, int c, const float* squared) const {
    using namespace AnchorLanes;
    const Run chordRun = chordRuns_[size_t(anchor.listed[c].chord)];
    float own[kRunRoom];
    if (squared == nullptr)
        return trimRun(anchor, c, own, measurePieces(segments_, anchor.at, chordRun.from, chordRun.to, own));
    std::copy(squared, squared + (chordRun.to - chordRun.from), own);
    trimRun(anchor, c, own, smallestOf(own, padAnchorLanes(own, chordRun.to - chordRun.from)));
}

void SamplePolyline::trimRun(Anchor& anchor, int c, const float* squared, float ownBest) const {
    using namespace AnchorLanes;
    const Run chordRun = chordRuns_[size_t(anchor.listed[c].chord)];
    // The run of the segments within 2 r (and the slack) of the nearest one, compared squared, with room for the
    // rounding of both sides: it keeps at least the segments whose distance is within the limit. The squared
    // distances are padded to whole lanes.
    const float limit = std::sqrt(ownBest) + anchor.within, limitSq = limit * limit * (1.0f + 8.0f * FLT_EPSILON);
    const int n = chordRun.to - chordRun.from;
    const uint64_t within = bitsAtMost(squared, paddedCount(n), limitSq);
    const int lo = within == 0 ? chordRun.from : chordRun.from + __builtin_ctzll(within);
    const int hi = within == 0 ? chordRun.from : chordRun.from + 64 - __builtin_clzll(within);
    Anchor::Listed& listed = anchor.listed[c];
    listed.runFrom = lo;
    listed.runTo = hi;
    listed.ownRoot = std::sqrt(ownBest);
    // Whole lanes are copied, into room that only grows: the values past the run's end are never read.
    const int copied = paddedCount(hi - lo);
    listed.kept = anchor.keptTo;
    anchor.keptTo += hi - lo;
    if (anchor.runSq.size() < size_t(listed.kept + copied)) anchor.runSq.resize(size_t(listed.kept + copied) * 2);
    float* kept = anchor.runSq.data() + listed.kept;
    for (int k = 0; k < copied; k += kAnchorPadding)
        std::memcpy(kept + k, squared + (lo - chordRun.from) + k, kAnchorPadding * sizeof(float));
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
