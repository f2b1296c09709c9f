#include "ObjectLibrary/SplineEditing/UnoSpline_AnchorLanes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "ObjectLibrary/SplineEditing/UnoSpline_PolylineLanes.h"

namespace UnoSpline::AnchorLanes {

namespace {

// Lanes pass by reference only (see LaneSet).
template <int width>
__attribute__((always_inline)) inline void lanesAt(const float* at, LanesOf<width>& lanes) {
    std::memcpy(&lanes, at, sizeof lanes);
}

// One bit a lane, the first lane lowest; four lanes at a time, since the plain copy shares these templates and no
// wider instruction may stand in it.
template <int width>
__attribute__((always_inline)) inline unsigned bitsOfLanes(const MaskOf<width>& mask) {
#if defined(__x86_64__) || defined(__i386__)
    LanesOf<width> lanes;
    std::memcpy(&lanes, &mask, sizeof lanes);
    if constexpr (width == 8) {
        const LanesOf<4> low = __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3),
                         high = __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7);
        return unsigned(__builtin_ia32_movmskps(low)) | unsigned(__builtin_ia32_movmskps(high)) << 4;
    } else {
        return unsigned(__builtin_ia32_movmskps(lanes));
    }
#else
    unsigned bits = 0;
    for (int k = 0; k < width; ++k) bits |= unsigned(mask[k] != 0) << k;
    return bits;
#endif
}

// Square roots four lanes at a time, as above: they round alike one at a time and side by side.
template <int width>
__attribute__((always_inline)) inline void rootsOfLanes(const LanesOf<width>& lanes, LanesOf<width>& roots) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (width == 8) {
        const LanesOf<4> low = __builtin_shufflevector(lanes, lanes, 0, 1, 2, 3),
                         high = __builtin_shufflevector(lanes, lanes, 4, 5, 6, 7);
        const LanesOf<4> lowRoots = __builtin_ia32_sqrtps(low), highRoots = __builtin_ia32_sqrtps(high);
        roots = __builtin_shufflevector(lowRoots, highRoots, 0, 1, 2, 3, 4, 5, 6, 7);
    } else {
        roots = __builtin_ia32_sqrtps(lanes);
    }
#else
    for (int k = 0; k < width; ++k) roots[k] = std::sqrt(lanes[k]);
#endif
}

// Each lane's neighbour `span` lanes away.
template <int width, int span>
__attribute__((always_inline)) inline void swapLanes(const LanesOf<width>& v, LanesOf<width>& out) {
    if constexpr (width == 8 && span == 4) out = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    else if constexpr (width == 8 && span == 2) out = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    else if constexpr (width == 8) out = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    else if constexpr (span == 2) out = __builtin_shufflevector(v, v, 2, 3, 0, 1);
    else out = __builtin_shufflevector(v, v, 1, 0, 3, 2);
}

// The smallest of padded values, as std::min takes it one by one from infinity: squared distances are never -0, so
// the smallest has a single bit pattern, whichever order finds it.
template <int width>
__attribute__((always_inline)) inline float smallestIn(const float* values, int padded) {
    using Lanes = LanesOf<width>;
    Lanes best = Lanes{} + INFINITY;
    for (int k = 0; k < padded; k += width) {
        Lanes v;
        lanesAt<width>(values + k, v);
        best = v < best ? v : best;
    }
    if constexpr (width == 8) {
        Lanes other;
        swapLanes<8, 4>(best, other);
        best = other < best ? other : best;
    }
    const float a = best[1] < best[0] ? best[1] : best[0], b = best[3] < best[2] ? best[3] : best[2];
    return b < a ? b : a;
}

// Bit k set where values[k] (padded, at most 64) is at most limit.
template <int width>
__attribute__((always_inline)) inline uint64_t bitsAtMostIn(const float* values, int padded, float limit) {
    const LanesOf<width> bound = LanesOf<width>{} + limit;
    uint64_t bits = 0;
    for (int k = 0; k < padded; k += width) {
        LanesOf<width> v;
        lanesAt<width>(values + k, v);
        bits |= uint64_t(bitsOfLanes<width>(v <= bound)) << k;
    }
    return bits;
}

// Where the first of the smallest padded squared distances stands, as a loop that moves on only to a smaller one
// finds it: a NaN first value is never passed.
template <int width>
__attribute__((always_inline)) inline int firstSmallestIn(const float* squared, int padded, float smallestSq) {
    if (std::isnan(squared[0])) return 0;
    const LanesOf<width> smallest = LanesOf<width>{} + smallestSq;
    uint64_t equal = 0;
    for (int k = 0; k < padded; k += width) {
        LanesOf<width> v;
        lanesAt<width>(squared + k, v);
        equal |= uint64_t(bitsOfLanes<width>(v == smallest)) << k;
    }
    return __builtin_ctzll(equal);
}

// The radius allowed by the chord kFewChords places after the nearest, the move from which on each chord counts and
// that squared (-1 for the chords that count from the start), from the chords' padded squared distances. The
// allowed radius rises with a chord's distance, so the fourth smallest of all is the one of the fourth nearest
// chord; the radius takes it where at least four chords allow less. Each lane keeps its own four smallest in order,
// and the lanes' lists are merged at the end; a NaN is never taken into a list.
template <int width>
__attribute__((always_inline)) inline void chordMovesIn(const float* chordSq, int padded, bool byFourth, float first,
                                                       float slack, float& radius, float* from, float* fromSq) {
    using Lanes = LanesOf<width>;
    const Lanes spare = Lanes{} + 2.5f * slack, grace = Lanes{} + 4.0f * slack, always = Lanes{} - 1.0f;
    const Lanes bound = Lanes{} + radius, none = Lanes{} + INFINITY;
    Lanes m0 = none, m1 = none, m2 = none, m3 = none;
    uint64_t less = 0;
    for (int k = 0; k < padded; k += width) {
        Lanes squared, root;
        lanesAt<width>(chordSq + k, squared);
        rootsOfLanes<width>(squared, root);
        if (byFourth) {
            const Lanes allows = 0.5f * (root - first) - spare;
            less |= uint64_t(bitsOfLanes<width>(allows < bound)) << k;
            Lanes carry = allows, low = carry < m0 ? carry : m0;
            carry = carry < m0 ? m0 : carry, m0 = low;
            low = carry < m1 ? carry : m1;
            carry = carry < m1 ? m1 : carry, m1 = low;
            low = carry < m2 ? carry : m2;
            carry = carry < m2 ? m2 : carry, m2 = low;
            m3 = carry < m3 ? carry : m3;
        }
        const Lanes moves = 0.5f * (root - first - grace);
        const Lanes movesSq = moves > 0.0f ? moves * moves : always;
        std::memcpy(from + k, &moves, sizeof moves);
        std::memcpy(fromSq + k, &movesSq, sizeof movesSq);
    }
    if (!byFourth || __builtin_popcountll(less) <= SamplePolyline::kFewChords) return;
    // Two ordered lists a and b of four: the smallest four of both are min(a[i], b[3 - i]), which rise and then
    // fall; two steps of compare and swap put them in order again.
    const auto merge = [&](const Lanes& b0, const Lanes& b1, const Lanes& b2, const Lanes& b3) {
        const Lanes c0 = b3 < m0 ? b3 : m0, c1 = b2 < m1 ? b2 : m1, c2 = b1 < m2 ? b1 : m2, c3 = b0 < m3 ? b0 : m3;
        const Lanes d0 = c2 < c0 ? c2 : c0, d2 = c2 < c0 ? c0 : c2, d1 = c3 < c1 ? c3 : c1, d3 = c3 < c1 ? c1 : c3;
        m0 = d1 < d0 ? d1 : d0, m1 = d1 < d0 ? d0 : d1, m2 = d3 < d2 ? d3 : d2, m3 = d3 < d2 ? d2 : d3;
    };
    const auto mergeAcross = [&](auto span) {
        Lanes b0, b1, b2, b3;
        swapLanes<width, span()>(m0, b0), swapLanes<width, span()>(m1, b1);
        swapLanes<width, span()>(m2, b2), swapLanes<width, span()>(m3, b3);
        merge(b0, b1, b2, b3);
    };
    if constexpr (width == 8) mergeAcross(std::integral_constant<int, 4>{});
    mergeAcross(std::integral_constant<int, 2>{});
    mergeAcross(std::integral_constant<int, 1>{});
    radius = std::min(radius, m3[0]);
}

__attribute__((target("avx2"))) float smallestWide(const float* values, int padded) {
    return smallestIn<8>(values, padded);
}
__attribute__((target("avx2"))) uint64_t bitsAtMostWide(const float* values, int padded, float limit) {
    return bitsAtMostIn<8>(values, padded, limit);
}
__attribute__((target("avx2"))) int firstSmallestWide(const float* squared, int padded, float smallest) {
    return firstSmallestIn<8>(squared, padded, smallest);
}

// SamplePieces::squaredDistances of pieces [from, to) eight side by side, padded with NaN to whole lanes; returns
// the smallest. The last lanes' loads are masked, so that no piece beyond `to` is read, and the values are measured
// where they are kept, rather than stored one piece at a time and padded after.
__attribute__((target("avx2"))) float piecesWide(const SamplePieces::Columns& c, vecT<float> p, int from, int to,
                                                 float* out) {
    using Lanes = LanesOf<8>;
    using LaneMask = MaskOf<8>;
    const Lanes px = Lanes{} + p.x, py = Lanes{} + p.y, none = Lanes{} + NAN;
    const LaneMask lane = {0, 1, 2, 3, 4, 5, 6, 7};
    Lanes best = Lanes{} + INFINITY;
#define UNO_MASKED(column) __builtin_ia32_maskloadps256(reinterpret_cast<const Lanes*>(c.column + i), valid)
    for (int k = 0; k < to - from; k += 8) {
        const LaneMask valid = lane < to - from - k;
        const int i = from + k;
        const Pieces<8> pieces = {UNO_MASKED(ax),  UNO_MASKED(ay),  UNO_MASKED(bx),      UNO_MASKED(by),
                                  UNO_MASKED(abx), UNO_MASKED(aby), UNO_MASKED(lengthSq)};
        Lanes measured;
        squaredOfLanes<8, true>(pieces, px, py, measured);
        const Lanes squared = valid ? measured : none;
        std::memcpy(out + k, &squared, sizeof squared);
        best = squared < best ? squared : best;
    }
#undef UNO_MASKED
    Lanes other;
    swapLanes<8, 4>(best, other);
    best = other < best ? other : best;
    const float a = best[1] < best[0] ? best[1] : best[0], b = best[3] < best[2] ? best[3] : best[2];
    return b < a ? b : a;
}
__attribute__((target("avx2"))) void chordMovesWide(const float* chordSq, int padded, bool byFourth, float first,
                                                     float slack, float& radius, float* from, float* fromSq) {
    chordMovesIn<8>(chordSq, padded, byFourth, first, slack, radius, from, fromSq);
}

bool anchorLanesWide() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
#else
    return false;
#endif
}

}  // namespace

float smallestOf(const float* values, int padded) {
    return anchorLanesWide() ? smallestWide(values, padded) : smallestIn<4>(values, padded);
}
uint64_t bitsAtMost(const float* values, int padded, float limit) {
    return anchorLanesWide() ? bitsAtMostWide(values, padded, limit) : bitsAtMostIn<4>(values, padded, limit);
}
int firstSmallest(const float* squared, int padded, float smallest) {
    return anchorLanesWide() ? firstSmallestWide(squared, padded, smallest)
                             : firstSmallestIn<4>(squared, padded, smallest);
}
// The squared distances of p to pieces [from, to) into out, padded to whole lanes; returns the smallest.
float measurePieces(const SamplePieces& pieces, vecT<float> p, int from, int to, float* out) {
    if (anchorLanesWide()) return piecesWide(pieces.columns(), p, from, to, out);
    pieces.squaredDistances(p, from, to, out);
    return smallestOf(out, padAnchorLanes(out, to - from));
}
void chordMoves(const float* chordSq, int padded, bool byFourth, float first, float slack, float& radius,
                float* from, float* fromSq) {
    if (anchorLanesWide()) chordMovesWide(chordSq, padded, byFourth, first, slack, radius, from, fromSq);
    else chordMovesIn<4>(chordSq, padded, byFourth, first, slack, radius, from, fromSq);
}

}  // namespace UnoSpline::AnchorLanes
