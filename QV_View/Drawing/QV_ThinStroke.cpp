#include "QV_View/Drawing/QV_ThinStroke.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_THIN_STROKE_AVX2 1
#endif

#include "QV_View/Drawing/QV_Rasteriser.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_ThinStroke {
namespace {

using V = vecT<float>;

inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// Joints turning less than this (the cosine of about 25 degrees) are left round: the mitre would add less than a
// hundredth of a pixel's area there.
constexpr float kRoundJointCosine = 0.9f;

// A pixel's coverage by a band of the pen's width seen from a direction (unit) across the band: the pixel square
// projects onto that direction as a box `spread` = |x| + |y| wide (1 upright or level, about 1.41 diagonally), and
// its coverage at distance d of its centre from the band's middle is the share of that box inside the band. Exact
// for upright and level bands; at other angles the rows of centres still sum to the band's width.
struct Profile {
    float width, reach, inverse;

    Profile(float penWidth, V across) {
        const float spread = std::fabs(across.x) + std::fabs(across.y);
        width = penWidth;
        reach = 0.5f * (penWidth + spread);
        inverse = 1.0f / spread;
    }
    [[gnu::always_inline]] float at(float d) const { return clamp01(std::min(width, reach - d) * inverse); }
    // The share of the pixel's box from `low` to `high` along the same direction, for ends and mitre cuts.
    [[gnu::always_inline]] float between(float t, float low, float high) const {
        const float half = 0.5f / inverse;
        return clamp01((std::min(t + half, high) - std::max(t - half, low)) * inverse);
    }
};

// The mask over the clip box.
struct Mask {
    uint8_t* cells;
    int32_t* rowSpans;  // the first and last column of each row the stroke has touched
    int stride;
    int x0, y0, x1, y1;
    int top = INT_MAX, bottom = INT_MIN;
    float width;
    // Where the pieces of a stroke that turns back on itself add up, once it has turned back; empty until then.
    QV_RasteriserState* state = nullptr;
    uint8_t* sums = nullptr;
    int32_t* sumSpans = nullptr;
    int sumTop = INT_MAX, sumBottom = INT_MIN;

    // The rows whose pixel centres lie within [low, high], inside the clip box; empty when none.
    void rows(float low, float high, int& first, int& last) const {
        low = std::max(low - 0.5f, float(y0));
        high = std::min(high - 0.5f, float(y1 - 1));
        first = low <= high ? int(std::ceil(low)) : 0;
        last = low <= high ? int(std::floor(high)) : -1;
    }

    // The columns of centres in [low, high] inside the clip box.
    void columns(float low, float high, int& first, int& last) const {
        low = std::max(low - 0.5f, float(x0));
        high = std::min(high - 0.5f, float(x1 - 1));
        first = low <= high ? int(std::ceil(low)) : 0;
        last = low <= high ? int(std::floor(high)) : -1;
    }

    [[gnu::always_inline]] uint8_t* row(int y, int first, int last) {
        int32_t* span = rowSpans + 2 * (y - y0);
        span[0] = std::min(span[0], first);
        span[1] = std::max(span[1], last);
        return cells + ptrdiff_t(y - y0) * stride - x0;
    }
};

[[gnu::always_inline]] inline void keepLarger(uint8_t& cell, float coverage) {
    const uint8_t value = uint8_t(int(coverage * 255.0f + 0.5f));
    if (value > cell) cell = value;
}

// The centres' x (relative to a point) that a band k * x + c in [from, to] leaves in a row, as
// low + slope * py .. high + slope * py for the row's c = r * py; k near 0 leaves the row whole (the rows
// themselves are already limited).
struct RowLimits {
    float low = -1e30f, high = 1e30f, slope = 0.0f;

    RowLimits() = default;
    RowLimits(float k, float r, float from, float to) {
        if (std::fabs(k) < 1e-6f) return;
        const float inverse = 1.0f / k;
        low = (k > 0.0f ? from : to) * inverse;
        high = (k > 0.0f ? to : from) * inverse;
        slope = -r * inverse;
    }
};

// The integer ceiling and floor of values already clamped into the clip box (not negative, far below 2^24),
// without a library call.
[[gnu::always_inline]] inline int ceilOf(float v) {
    const int i = int(v);
    return i + int(float(i) < v);
}
[[gnu::always_inline]] inline int floorOf(float v) { return int(v); }

// Along an upright or level segment, away from its ends, a pixel's coverage depends on its distance across alone:
// the byte the general walk gives there (beyond the segment is 0, and the share of a butt end 1).
[[gnu::always_inline]] inline uint8_t acrossByte(const Profile& pen, float across) {
    return uint8_t(int(pen.at(std::fabs(across)) * 255.0f + 0.5f));
}

// The cells from..to (inclusive) keep the larger of theirs and the byte.
void keepLargerRun(uint8_t* cells, int from, int to, uint8_t value) {
    int x = from;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(char(value));
    for (; x + 16 <= to + 1; x += 16) {
        __m128i* at = reinterpret_cast<__m128i*>(cells + x);
        _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), v));
    }
#endif
    for (; x <= to; ++x) cells[x] = std::max(cells[x], value);
}

#if defined(QV_THIN_STROKE_AVX2)
// The processor is asked once: the wider paths give the same bytes, only sooner.
bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return avx2;
}

// What a segment's walk over its rows needs: the segment from `a` along `dir` (unit) with its normal, the pen across
// it, the t along it its nearest point stays between, a butt end's limits, and the columns each row leaves.
struct SegmentWalk {
    V a, dir, normal;
    Profile pen;
    float nearestFrom, nearestTo, startLimit, endLimit;
    RowLimits band, along;
};

// Segments whose rows have at most about this many columns go through steepRows.
constexpr float kSteepColumns = 8.0f;

// A steep segment crosses many rows with a few columns in each, where a walk row by row spends most of its work on
// the row and little on the pixels. Here eight rows go at once, one to a lane: their columns, then their pixels
// column by column with the row walk's arithmetic in every lane (so the bytes are the same), turned into four
// bytes for each row. Each row writes the same columns as the row walk would: its columns rounded up to whole
// fours, none at or past the clip box's right edge.
template <bool kButt>
__attribute__((target("avx2"))) void steepRows(Mask& m, const SegmentWalk& w, int first, int last) {
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 halfV = _mm256_set1_ps(0.5f), axV = _mm256_set1_ps(w.a.x), ayV = _mm256_set1_ps(w.a.y);
    const __m256 leftV = _mm256_set1_ps(float(m.x0)), rightV = _mm256_set1_ps(float(m.x1 - 1));
    const __m256 bandLow = _mm256_set1_ps(w.band.low), bandHigh = _mm256_set1_ps(w.band.high);
    const __m256 bandSlope = _mm256_set1_ps(w.band.slope), alongLow = _mm256_set1_ps(w.along.low);
    const __m256 alongHigh = _mm256_set1_ps(w.along.high), alongSlope = _mm256_set1_ps(w.along.slope);
    const __m256 dirX = _mm256_set1_ps(w.dir.x), dirY = _mm256_set1_ps(w.dir.y);
    const __m256 normalX = _mm256_set1_ps(w.normal.x), normalY = _mm256_set1_ps(w.normal.y);
    const __m256 fromV = _mm256_set1_ps(w.nearestFrom), toV = _mm256_set1_ps(w.nearestTo);
    const __m256 reachV = _mm256_set1_ps(w.pen.reach), widthV = _mm256_set1_ps(w.pen.width);
    const __m256 inverseV = _mm256_set1_ps(w.pen.inverse);
    const __m256 zeroV = _mm256_setzero_ps(), oneV = _mm256_set1_ps(1.0f), byteV = _mm256_set1_ps(255.0f);
    const __m256 penHalfV = _mm256_set1_ps(0.5f / w.pen.inverse);
    const __m256 startV = _mm256_set1_ps(w.startLimit), endV = _mm256_set1_ps(w.endLimit);
    const __m256i rightEdge = _mm256_set1_epi32(m.x1), lastColumn = _mm256_set1_epi32(m.x1 - 1);
    const __m256i three = _mm256_set1_epi32(3), four = _mm256_set1_epi32(4), wholeFours = _mm256_set1_epi32(~3);
    const __m256i noFirst = _mm256_set1_epi32(INT32_MAX), noLast = _mm256_set1_epi32(INT32_MIN);
    const __m256i allOnes = _mm256_set1_epi32(-1);
    // The mask's fields held apart from the cells and spans written through pointers, which the compiler must
    // assume may change them.
    int32_t* const spans = m.rowSpans;
    uint8_t* const cellsOf = m.cells;
    const ptrdiff_t stride = m.stride;
    const int x0 = m.x0, y0 = m.y0;
    const __m256i rowOffsets[2] = {_mm256_setr_epi64x(0, stride, 2 * stride, 3 * stride),
                                   _mm256_setr_epi64x(4 * stride, 5 * stride, 6 * stride, 7 * stride)};
    for (int y = first; y <= last; y += 8) {
        const __m256i rowsI = _mm256_add_epi32(_mm256_set1_epi32(y), laneIndex);
        const __m256 py = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(rowsI), halfV), ayV);
        const __m256 low = _mm256_sub_ps(
            _mm256_add_ps(_mm256_max_ps(_mm256_add_ps(bandLow, _mm256_mul_ps(bandSlope, py)),
                                        _mm256_add_ps(alongLow, _mm256_mul_ps(alongSlope, py))),
                          axV),
            halfV);
        const __m256 high = _mm256_sub_ps(
            _mm256_add_ps(_mm256_min_ps(_mm256_add_ps(bandHigh, _mm256_mul_ps(bandSlope, py)),
                                        _mm256_add_ps(alongHigh, _mm256_mul_ps(alongSlope, py))),
                          axV),
            halfV);
        // The row walk's test, NaN and all: low <= high, and neither high < left nor low > right.
        const __m256 crossed = _mm256_and_ps(
            _mm256_cmp_ps(low, high, _CMP_LE_OS),
            _mm256_and_ps(_mm256_cmp_ps(high, leftV, _CMP_NLT_US), _mm256_cmp_ps(low, rightV, _CMP_NGT_US)));
        const __m256 lowIn = _mm256_max_ps(low, leftV), highIn = _mm256_min_ps(high, rightV);
        const __m256i truncated = _mm256_cvttps_epi32(lowIn);
        const __m256i from = _mm256_sub_epi32(
            truncated, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(truncated), lowIn, _CMP_LT_OS)));
        const __m256i to = _mm256_cvttps_epi32(highIn);
        const __m256i inRows = _mm256_cmpgt_epi32(_mm256_set1_epi32(last + 1), rowsI);
        const __m256i active = _mm256_andnot_si256(_mm256_cmpgt_epi32(from, to),
                                                   _mm256_and_si256(inRows, _mm256_castps_si256(crossed)));
        const int activeRows = _mm256_movemask_ps(_mm256_castsi256_ps(active));
        if (!activeRows) continue;
        const __m256 px = _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(from), halfV), axV);
        const __m256 t0 = _mm256_add_ps(_mm256_mul_ps(px, dirX), _mm256_mul_ps(py, dirY));
        const __m256 across0 = _mm256_add_ps(_mm256_mul_ps(px, normalX), _mm256_mul_ps(py, normalY));
        // Each row's columns rounded up to whole fours (none for a row left out), and the room before the clip
        // box's right edge.
        const __m256i ends =
            _mm256_and_si256(_mm256_and_si256(_mm256_add_epi32(_mm256_sub_epi32(to, from), four), wholeFours), active);
        const __m256i room = _mm256_sub_epi32(rightEdge, from);
        // The rows' spans: each row's first column and the last its fours reach, inside the clip box.
        const __m256i spanFirst = _mm256_blendv_epi8(noFirst, from, active);
        const __m256i spanLast = _mm256_blendv_epi8(noLast, _mm256_min_epi32(_mm256_add_epi32(to, three), lastColumn), active);
        int32_t* span = spans + 2 * (y - y0);
        if (y + 7 <= last) {
            const __m256i low4 = _mm256_unpacklo_epi32(spanFirst, spanLast), high4 = _mm256_unpackhi_epi32(spanFirst, spanLast);
            const __m256i rows0 = _mm256_permute2x128_si256(low4, high4, 0x20);
            const __m256i rows4 = _mm256_permute2x128_si256(low4, high4, 0x31);
            __m256i* at0 = reinterpret_cast<__m256i*>(span);
            __m256i* at4 = reinterpret_cast<__m256i*>(span + 8);
            const __m256i had0 = _mm256_loadu_si256(at0), had4 = _mm256_loadu_si256(at4);
            _mm256_storeu_si256(at0, _mm256_blend_epi32(_mm256_min_epi32(had0, rows0), _mm256_max_epi32(had0, rows0), 0xAA));
            _mm256_storeu_si256(at4, _mm256_blend_epi32(_mm256_min_epi32(had4, rows4), _mm256_max_epi32(had4, rows4), 0xAA));
        } else {
            alignas(32) int32_t firstOf[8], lastOf[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(firstOf), spanFirst);
            _mm256_store_si256(reinterpret_cast<__m256i*>(lastOf), spanLast);
            for (int r = 0; r <= last - y; ++r) {
                span[2 * r] = std::min(span[2 * r], firstOf[r]);
                span[2 * r + 1] = std::max(span[2 * r + 1], lastOf[r]);
            }
        }
        alignas(32) int32_t endOf[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(endOf), ends);
        __m256i most = _mm256_max_epi32(ends, _mm256_permute2x128_si256(ends, ends, 1));
        most = _mm256_max_epi32(most, _mm256_shuffle_epi32(most, 0x4E));
        most = _mm256_max_epi32(most, _mm256_shuffle_epi32(most, 0xB1));
        const int columns = _mm256_cvtsi256_si32(most);
        // Each row's cells from its first column.
        const __m256i rows = _mm256_set1_epi64x(int64_t(reinterpret_cast<intptr_t>(cellsOf + ptrdiff_t(y - y0) * stride - x0)));
        alignas(32) intptr_t rowCells[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(rowCells),
                           _mm256_add_epi64(_mm256_add_epi64(rows, rowOffsets[0]), _mm256_cvtepi32_epi64(_mm256_castsi256_si128(from))));
        _mm256_store_si256(reinterpret_cast<__m256i*>(rowCells + 4),
                           _mm256_add_epi64(_mm256_add_epi64(rows, rowOffsets[1]), _mm256_cvtepi32_epi64(_mm256_extracti128_si256(from, 1))));
        __m256 offset = zeroV;
        __m256i column = _mm256_setzero_si256();
        for (int k = 0; k < columns; k += 4) {
            __m256i bytes[4];
            for (int j = 0; j < 4; ++j) {
                const __m256 t = _mm256_add_ps(t0, _mm256_mul_ps(offset, dirX));
                const __m256 across = _mm256_add_ps(across0, _mm256_mul_ps(offset, normalX));
                const __m256 beyond = _mm256_sub_ps(t, _mm256_min_ps(_mm256_max_ps(t, fromV), toV));
                const __m256 distance =
                    _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(beyond, beyond), _mm256_mul_ps(across, across)));
                __m256 coverage = _mm256_mul_ps(_mm256_min_ps(widthV, _mm256_sub_ps(reachV, distance)), inverseV);
                if constexpr (kButt) {
                    const __m256 share = _mm256_mul_ps(_mm256_sub_ps(_mm256_min_ps(_mm256_add_ps(t, penHalfV), endV),
                                                                     _mm256_max_ps(_mm256_sub_ps(t, penHalfV), startV)),
                                                       inverseV);
                    coverage = _mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(coverage, zeroV), oneV),
                                             _mm256_min_ps(_mm256_max_ps(share, zeroV), oneV));
                }
                const __m256i inside = _mm256_cmpgt_epi32(room, column);
                bytes[j] = _mm256_and_si256(_mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(coverage, byteV), halfV)), inside);
                offset = _mm256_add_ps(offset, oneV);
                column = _mm256_sub_epi32(column, allOnes);
            }
            // Column-major bytes (four rows to each column in each half) turned into each row's four columns.
            const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(bytes[0], bytes[1]), _mm256_packs_epi32(bytes[2], bytes[3]));
            const __m256i pairs = _mm256_unpacklo_epi8(packed, _mm256_srli_si256(packed, 4));
            const __m256i laterPairs = _mm256_unpacklo_epi8(_mm256_srli_si256(packed, 8), _mm256_srli_si256(packed, 12));
            alignas(32) int32_t byRow[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(byRow), _mm256_unpacklo_epi16(pairs, laterPairs));
            for (int r = 0; r < 8; ++r) {
                if (k >= endOf[r]) continue;
                uint8_t* at = reinterpret_cast<uint8_t*>(rowCells[r]) + k;
                int32_t kept;
                std::memcpy(&kept, at, 4);
                kept = _mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(kept), _mm_cvtsi32_si128(byRow[r])));
                std::memcpy(at, &kept, 4);
            }
        }
    }
}
#endif

// One segment; a butt end stops square at its point, another end is round so that joints close. A pixel's
// coverage comes from its centre's distance to the segment (to its nearest end past a round end) and, at a butt
// end, the share of its box short of the end.
template <bool kButt>
void segmentWith(Mask& m, V a, V b, bool buttStart, bool buttEnd) {
    const V d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(length > 1e-4f)) return;
    const V dir = d * (1.0f / length);
    const V normal{-dir.y, dir.x};
    const Profile pen(m.width, normal);
    const float reach = pen.reach;
    // Along the segment, the nearest point a centre is measured from stays between these.
    const float nearestFrom = buttStart ? -INFINITY : 0.0f;
    const float nearestTo = buttEnd ? INFINITY : length;
    const float startLimit = buttStart ? 0.0f : -INFINITY;
    const float endLimit = buttEnd ? length : INFINITY;
    // The centres within reach across the segment and no further than reach past either end.
    const RowLimits band(normal.x, normal.y, -reach, reach), along(dir.x, dir.y, -reach, length + reach);
    int first = 0, last = -1;
    m.rows(std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach, first, last);
    if (first > last) return;
    m.top = std::min(m.top, first);
    m.bottom = std::max(m.bottom, last);
    const float left = float(m.x0), right = float(m.x1 - 1);
    const bool upright = dir.x == 0.0f, level = dir.y == 0.0f;
    // The t along the segment where a pixel's box lies wholly between the ends (past a butt end's half box, and
    // within the segment where the distance is measured from a round end).
    const float interiorFrom = std::max(nearestFrom, startLimit + 0.5f / pen.inverse);
    const float interiorTo = std::min(nearestTo, endLimit - 0.5f / pen.inverse);
#if defined(QV_THIN_STROKE_AVX2)
    // A row's band is 2 * reach / |normal.x| columns wide: few enough, and rows go eight at a time.
    if (!upright && !level && 2.0f * reach <= kSteepColumns * std::fabs(normal.x) && hasAvx2()) {
        const SegmentWalk walk{a, dir, normal, pen, nearestFrom, nearestTo, startLimit, endLimit, band, along};
        steepRows<kButt>(m, walk, first, last);
        return;
    }
#endif
    constexpr int kRepeatedMost = 16;
#if defined(__SSE2__)
    const __m128 lanes = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), four = _mm_set1_ps(4.0f);
    const __m128 dirX = _mm_set1_ps(dir.x), normalX = _mm_set1_ps(normal.x);
    const __m128 fromV = _mm_set1_ps(nearestFrom), toV = _mm_set1_ps(nearestTo);
    const __m128 reachV = _mm_set1_ps(reach), widthV = _mm_set1_ps(m.width), inverseV = _mm_set1_ps(pen.inverse);
    const __m128 zeroV = _mm_setzero_ps(), oneV = _mm_set1_ps(1.0f), byteV = _mm_set1_ps(255.0f);
    const __m128 roundV = _mm_set1_ps(0.5f), halfV = _mm_set1_ps(0.5f / pen.inverse);
    const __m128 startV = _mm_set1_ps(startLimit), endV = _mm_set1_ps(endLimit);
    const __m128i laneIndex = _mm_set_epi32(3, 2, 1, 0);
#endif
    for (int y = first; y <= last; ++y) {
        const float py = float(y) + 0.5f - a.y;
        const float low = std::max(band.low + band.slope * py, along.low + along.slope * py) + a.x - 0.5f;
        const float high = std::min(band.high + band.slope * py, along.high + along.slope * py) + a.x - 0.5f;
        if (!(low <= high) || high < left || low > right) continue;
        const int from = ceilOf(std::max(low, left)), to = floorOf(std::min(high, right));
        if (from > to) continue;
        uint8_t* cells = m.row(y, from, std::min(m.x1 - 1, to + 3));
        const float px = float(from) + 0.5f - a.x;
        const float t0 = px * dir.x + py * dir.y, across0 = px * normal.x + py * normal.y;
        // An upright segment's rows between its ends repeat one another, and a level one's columns there hold one
        // coverage: those cells come from the coverage across alone instead of the walk.
        int plainFrom = to + 1, plainTo = to;
        if (upright) {
            if (t0 >= interiorFrom && t0 <= interiorTo && to - from < kRepeatedMost) {
                // Every row from here on while t stays between the ends has this row's columns and bytes.
                uint8_t repeated[kRepeatedMost] = {};
                for (int x = from; x <= to; ++x)
                    repeated[x - from] = acrossByte(pen, across0 + float(x - from) * normal.x);
                const int lastColumn = std::min(m.x1 - 1, to + 3);
                // t grows or shrinks steadily with the row, so the rows still between the ends run on to the one
                // found from an estimate moved onto the exact test (this row passes it already).
                auto between = [&](int r) {
                    const float t = (float(r) + 0.5f - a.y) * dir.y;
                    return t >= interiorFrom && t <= interiorTo;
                };
                const float reachRow = a.y - 0.5f + (dir.y > 0.0f ? interiorTo : -interiorFrom);
                int end = int(std::min(std::max(reachRow, float(y)), float(last)));
                while (end < last && between(end + 1)) ++end;
                while (end > y && !between(end)) --end;
                // Kept back: many bars side by side cover the same rows, which are then written once for all.
                QV_RasteriserState::StrokeRun run{from, lastColumn, y, end, {}};
                std::memcpy(run.bytes, repeated, sizeof(run.bytes));
                m.state->strokeRuns.push_back(run);
                y = end;
                continue;
            }
        } else if (level) {
            // The columns whose t (t0 + k * dir.x) lies between the ends.
            const float k0 = dir.x > 0.0f ? interiorFrom - t0 : t0 - interiorTo;
            const float k1 = dir.x > 0.0f ? interiorTo - t0 : t0 - interiorFrom;
            const float lowK = std::max(k0, 0.0f), highK = std::min(k1, float(to - from));
            if (lowK <= highK) {
                plainFrom = from + ceilOf(lowK);
                plainTo = from + floorOf(highK);
            }
        }
        const uint8_t plainByte = plainFrom <= plainTo ? acrossByte(pen, across0) : 0;
        if (plainFrom <= plainTo) keepLargerRun(cells, plainFrom, plainTo, plainByte);
#if defined(__SSE2__)
        const __m128 tRow = _mm_set1_ps(t0), acrossRow = _mm_set1_ps(across0);
        // Four columns at a time; those past the clip box's right edge get no coverage, the others past the row's
        // last one get what they would have had, which is nothing or their true coverage.
        auto walk = [&](int start, int end) {
            __m128 offset = _mm_add_ps(lanes, _mm_set1_ps(float(start - from)));
            for (int x = start; x <= end; x += 4) {
                const __m128 t = _mm_add_ps(tRow, _mm_mul_ps(offset, dirX));
                const __m128 across = _mm_add_ps(acrossRow, _mm_mul_ps(offset, normalX));
                const __m128 beyond = _mm_sub_ps(t, _mm_min_ps(_mm_max_ps(t, fromV), toV));
                const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(beyond, beyond), _mm_mul_ps(across, across)));
                // Left unclamped, a coverage below 0 or above 1 still gives byte 0 or 255: the packs saturate.
                __m128 coverage = _mm_mul_ps(_mm_min_ps(widthV, _mm_sub_ps(reachV, distance)), inverseV);
                if constexpr (kButt) {
                    const __m128 share = _mm_mul_ps(
                        _mm_sub_ps(_mm_min_ps(_mm_add_ps(t, halfV), endV), _mm_max_ps(_mm_sub_ps(t, halfV), startV)),
                        inverseV);
                    coverage = _mm_mul_ps(_mm_min_ps(_mm_max_ps(coverage, zeroV), oneV),
                                          _mm_min_ps(_mm_max_ps(share, zeroV), oneV));
                }
                __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, byteV), roundV));
                if (x + 4 > m.x1) {
                    const __m128i room = _mm_sub_epi32(_mm_set1_epi32(m.x1 - x), laneIndex);
                    bytes = _mm_and_si128(bytes, _mm_cmpgt_epi32(room, _mm_setzero_si128()));
                }
                bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
                int32_t kept;
                std::memcpy(&kept, cells + x, 4);
                kept = _mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(kept), bytes));
                std::memcpy(cells + x, &kept, 4);
                offset = _mm_add_ps(offset, four);
            }
        };
        if (plainFrom > plainTo) {
            walk(from, to);
        } else {
            if (plainFrom > from) walk(from, plainFrom - 1);
            if (plainTo < to) walk(plainTo + 1, to);
        }
#else
        for (int x = from; x <= to; ++x) {
            if (x >= plainFrom && x <= plainTo) continue;
            const float k = float(x - from);
            const float t = t0 + k * dir.x, across = across0 + k * normal.x;
            const float beyond = t - std::min(std::max(t, nearestFrom), nearestTo);
            float coverage = pen.at(std::sqrt(beyond * beyond + across * across));
            if (kButt) coverage *= pen.between(t, startLimit, endLimit);
            keepLarger(cells[x], coverage);
        }
#endif
    }
}

void segment(Mask& m, V a, V b, bool buttStart, bool buttEnd) {
    if (buttStart || buttEnd) segmentWith<true>(m, a, b, buttStart, buttEnd);
    else segmentWith<false>(m, a, b, false, false);
}

// The mitre at q between a segment arriving along `in` (length inLength) and one leaving along `out`: the part of
// both segments' bands near q, no further back along either than a pixel, cut where the outline's mitre limit
// cuts it.
void mitre(Mask& m, V q, V in, float inLength, V out, float outLength) {
    if (in.x * out.x + in.y * out.y > kRoundJointCosine) return;
    const V inNormal{-in.y, in.x};
    const V outNormal{-out.y, out.x};
    V tip = in - out;
    const float tipLength = std::sqrt(tip.x * tip.x + tip.y * tip.y);
    tip = tipLength > 1e-3f ? tip * (1.0f / tipLength) : in;
    const Profile inPen(m.width, inNormal), outPen(m.width, outNormal), tipPen(m.width, tip);
    const float limit = 0.75f * m.width;
    const float back = std::min(1.0f, inLength), ahead = std::min(1.0f, outLength);
    // Bands crossing at a wide angle meet in a corner, whose pixels the two coverages' product gives exactly when
    // they are square; nearly parallel bands overlap, where the smaller coverage is the right one.
    const bool corner = std::fabs(inNormal.x * outNormal.x + inNormal.y * outNormal.y) < 0.7f;
    const float reach = limit + 1.5f;
    int first = 0, last = -1, from = 0, to = -1;
    m.rows(q.y - reach, q.y + reach, first, last);
    m.columns(q.x - reach, q.x + reach, from, to);
    if (from > to || first > last) return;
    m.top = std::min(m.top, first);
    m.bottom = std::max(m.bottom, last);
#if defined(__SSE2__)
    // Four columns at a time with the arithmetic of the pixel loop below in every lane; columns past `to` get no
    // coverage (their cells belong to the next row or the mask's spare end).
    const __m128 zeroV = _mm_setzero_ps(), oneV = _mm_set1_ps(1.0f);
    const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    struct Lanes {
        __m128 width, reach, inverse, half;
    };
    auto lanesOf = [](const Profile& pen) {
        return Lanes{_mm_set1_ps(pen.width), _mm_set1_ps(pen.reach), _mm_set1_ps(pen.inverse),
                     _mm_set1_ps(0.5f / pen.inverse)};
    };
    const Lanes inLanes = lanesOf(inPen), outLanes = lanesOf(outPen), tipLanes = lanesOf(tipPen);
    auto clamp = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zeroV), oneV); };
    auto at = [&](const Lanes& pen, __m128 d) {
        return clamp(_mm_mul_ps(_mm_min_ps(_mm_sub_ps(pen.reach, d), pen.width), pen.inverse));
    };
    auto between = [&](const Lanes& pen, __m128 t, __m128 low, __m128 high) {
        return clamp(_mm_mul_ps(_mm_sub_ps(_mm_min_ps(_mm_add_ps(t, pen.half), high), _mm_max_ps(_mm_sub_ps(t, pen.half), low)),
                                pen.inverse));
    };
    const __m128 backV = _mm_set1_ps(-back), aheadV = _mm_set1_ps(ahead), limitV = _mm_set1_ps(limit);
    const __m128 belowAll = _mm_set1_ps(-INFINITY), aboveAll = _mm_set1_ps(INFINITY);
    const __m128 byteV = _mm_set1_ps(255.0f), roundV = _mm_set1_ps(0.5f);
    const __m128 lanes = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    const __m128i laneIndex = _mm_set_epi32(3, 2, 1, 0);
    auto dot = [](__m128 px, __m128 py, V d) {
        return _mm_add_ps(_mm_mul_ps(px, _mm_set1_ps(d.x)), _mm_mul_ps(py, _mm_set1_ps(d.y)));
    };
    for (int y = first; y <= last; ++y) {
        const __m128 py = _mm_set1_ps(float(y) + 0.5f - q.y);
        uint8_t* cells = m.row(y, from, to);
        for (int x = from; x <= to; x += 4) {
            const __m128 px = _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_set1_ps(float(x)), lanes), roundV), _mm_set1_ps(q.x));
            const __m128 a = at(inLanes, _mm_and_ps(dot(px, py, inNormal), signless));
            const __m128 b = at(outLanes, _mm_and_ps(dot(px, py, outNormal), signless));
            const __m128 ends = _mm_mul_ps(_mm_mul_ps(between(inLanes, dot(px, py, in), backV, aboveAll),
                                                      between(outLanes, dot(px, py, out), belowAll, aheadV)),
                                           between(tipLanes, dot(px, py, tip), belowAll, limitV));
            const __m128 coverage = _mm_mul_ps(corner ? _mm_mul_ps(a, b) : _mm_min_ps(a, b), ends);
            __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, byteV), roundV));
            if (x + 3 > to)
                bytes = _mm_and_si128(bytes, _mm_cmpgt_epi32(_mm_set1_epi32(to + 1 - x), laneIndex));
            bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
            int32_t kept;
            std::memcpy(&kept, cells + x, 4);
            kept = _mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(kept), bytes));
            std::memcpy(cells + x, &kept, 4);
        }
    }
#else
    for (int y = first; y <= last; ++y) {
        const float py = float(y) + 0.5f - q.y;
        uint8_t* cells = m.row(y, from, to);
        for (int x = from; x <= to; ++x) {
            const float px = float(x) + 0.5f - q.x;
            const float a = inPen.at(std::fabs(px * inNormal.x + py * inNormal.y));
            const float b = outPen.at(std::fabs(px * outNormal.x + py * outNormal.y));
            // The pixel's box spreads the same along a segment as across it.
            const float ends = inPen.between(px * in.x + py * in.y, -back, INFINITY) *
                               outPen.between(px * out.x + py * out.y, -INFINITY, ahead) *
                               tipPen.between(px * tip.x + py * tip.y, -INFINITY, limit);
            const float coverage = (corner ? a * b : std::min(a, b)) * ends;
            if (coverage > 0.0f) keepLarger(cells[x], coverage);
        }
    }
#endif
}

// Fresh cells and row spans over the clip box, all zero and all empty.
void grow(std::vector<uint8_t>& cells, std::vector<int32_t>& spans, size_t columns, size_t rows) {
    // Sixteen bytes more, all zero for good, so that the last row can be read sixteen columns at a time.
    if (cells.size() < columns * rows + 16) cells.assign(columns * rows + 16, 0);
    if (spans.size() < 2 * rows) {
        spans.resize(2 * rows);
        for (size_t r = 0; r < rows; ++r) {
            spans[2 * r] = INT32_MAX;
            spans[2 * r + 1] = INT32_MIN;
        }
    }
}

// The cells from `from` up to `end` (exclusive, at least sixteen on) keep the larger of theirs and the row's, sixteen
// at a time; where the last sixteen overlap the ones before, the larger is already there.
void keepLargerOfRow(uint8_t* cells, const uint8_t* row, int from, int end) {
    int x = from;
#if defined(__SSE2__)
    auto sixteen = [&](int at) {
        __m128i* cell = reinterpret_cast<__m128i*>(cells + at);
        _mm_storeu_si128(cell, _mm_max_epu8(_mm_loadu_si128(cell), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at))));
    };
    for (; x + 16 <= end; x += 16) sixteen(x);
    if (x < end) sixteen(end - 16);
#else
    for (; x < end; ++x) cells[x] = std::max(cells[x], row[x]);
#endif
}

// The upright runs kept back, written into the mask row by row. Between the rows where a run starts or ends the same
// runs cover every row, so their bytes gathered into one row are laid over each of those rows in turn: bars side by
// side then cost a pass over the row instead of one store per bar and row. The larger coverage is kept whatever the
// order, so the cells are those the runs would have left one by one.
void flushRuns(Mask& m) {
    QV_RasteriserState& s = *m.state;
    std::vector<QV_RasteriserState::StrokeRun>& runs = s.strokeRuns;
    if (runs.empty()) return;
    const int n = int(runs.size());
    if (s.strokeRunOrder.size() < size_t(2 * n)) s.strokeRunOrder.resize(size_t(2 * n));
    int32_t* byTop = s.strokeRunOrder.data();
    int32_t* byBottom = byTop + n;
    for (int i = 0; i < n; ++i) byTop[i] = byBottom[i] = i;
    std::sort(byTop, byTop + n, [&](int32_t a, int32_t b) { return runs[size_t(a)].top < runs[size_t(b)].top; });
    std::sort(byBottom, byBottom + n,
              [&](int32_t a, int32_t b) { return runs[size_t(a)].bottom < runs[size_t(b)].bottom; });
    if (s.strokeRunRow.size() < size_t(m.stride) + 16) s.strokeRunRow.assign(size_t(m.stride) + 16, 0);
    uint8_t* gathered = s.strokeRunRow.data() - m.x0;
    // The gathered row's columns with coverage from `low` to `high`, its bytes up to `end` (exclusive).
    int low = INT_MAX, high = INT_MIN, end = INT_MIN;
    auto gather = [&](const QV_RasteriserState::StrokeRun& run) {
        keepLargerOfRow(gathered + run.from, run.bytes, 0, 16);
        low = std::min(low, int(run.from));
        high = std::max(high, int(run.last));
        end = std::max(end, int(run.from) + 16);
    };
    auto clearGathered = [&]() {
        if (low <= high) std::memset(gathered + low, 0, size_t(end - low));
        low = INT_MAX;
        high = INT_MIN;
        end = INT_MIN;
    };
    int started = 0, ended = 0;
    for (int r = runs[size_t(byTop[0])].top; r <= runs[size_t(byBottom[n - 1])].bottom; ++r) {
        if (ended < n && runs[size_t(byBottom[ended])].bottom < r) {
            while (ended < n && runs[size_t(byBottom[ended])].bottom < r) ++ended;
            // Runs have left: the row is gathered afresh from those still on.
            clearGathered();
            for (int i = 0; i < started; ++i) {
                const QV_RasteriserState::StrokeRun& run = runs[size_t(byTop[i])];
                if (run.bottom >= r) gather(run);
            }
        }
        while (started < n && runs[size_t(byTop[started])].top == r) gather(runs[size_t(byTop[started++])]);
        if (low > high) continue;
        keepLargerOfRow(m.row(r, low, high), gathered, low, end);
    }
    clearGathered();
    runs.clear();
}

// The piece drawn so far added into the sums (saturating, as a fill's overlapping outline adds its coverage) and
// cleared, ready for the next piece.
void addPiece(Mask& m) {
    flushRuns(m);
    if (!m.sums) {
        QV_RasteriserState& s = *m.state;
        const size_t rows = size_t(m.y1 - m.y0);
        grow(s.strokeSumMask, s.strokeSumRowSpans, size_t(m.stride), rows);
        m.sums = s.strokeSumMask.data();
        m.sumSpans = s.strokeSumRowSpans.data();
    }
    if (m.top > m.bottom) return;
    m.sumTop = std::min(m.sumTop, m.top);
    m.sumBottom = std::max(m.sumBottom, m.bottom);
#if defined(__SSE2__)
    const __m128i laneIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
    // The mask's fields held apart from the cells and spans written through pointers, which the compiler must
    // assume may change them.
    int32_t* const spans = m.rowSpans;
    int32_t* const sumSpans = m.sumSpans;
    uint8_t* const cellsOf = m.cells;
    uint8_t* const sumsOf = m.sums;
    const ptrdiff_t stride = m.stride;
    const int x0 = m.x0, y0 = m.y0, x1 = m.x1, bottom = m.bottom;
    for (int y = m.top; y <= bottom; ++y) {
        int32_t* span = spans + 2 * (y - y0);
        const int first = span[0], last = span[1];
        if (first > last) continue;
        span[0] = INT32_MAX;
        span[1] = INT32_MIN;
        int32_t* sumSpan = sumSpans + 2 * (y - y0);
        sumSpan[0] = std::min(sumSpan[0], first);
        sumSpan[1] = std::max(sumSpan[1], last);
        const ptrdiff_t offset = ptrdiff_t(y - y0) * stride - x0;
        uint8_t* cells = cellsOf + offset;
        uint8_t* sums = sumsOf + offset;
        int x = first;
#if defined(__SSE2__)
        // The row's cells past its last column are all zero, and adding them changes nothing; those past the clip
        // box's right edge belong to the next row, which is still to come.
        for (; x <= last; x += 16) {
            __m128i* at = reinterpret_cast<__m128i*>(cells + x);
            __m128i* sum = reinterpret_cast<__m128i*>(sums + x);
            const __m128i loaded = _mm_loadu_si128(at);
            if (x + 16 <= x1) {
                _mm_storeu_si128(sum, _mm_adds_epu8(_mm_loadu_si128(sum), loaded));
                _mm_storeu_si128(at, _mm_setzero_si128());
                continue;
            }
            const __m128i inside = _mm_cmplt_epi8(laneIndex, _mm_set1_epi8(int8_t(x1 - x)));
            _mm_storeu_si128(sum, _mm_adds_epu8(_mm_loadu_si128(sum), _mm_and_si128(loaded, inside)));
            _mm_storeu_si128(at, _mm_andnot_si128(inside, loaded));
        }
#endif
        for (; x <= last; ++x) {
            sums[x] = uint8_t(std::min(255, sums[x] + cells[x]));
            cells[x] = 0;
        }
    }
    m.top = INT_MAX;
    m.bottom = INT_MIN;
}

// True where the polyline turns back by more than 120 degrees: pieces on either side overlap along their length,
// and the outline they stand for adds their coverage there instead of keeping the larger.
bool jointTurnsBack(V in, V out) {
    const float dot = in.x * out.x + in.y * out.y;
    return dot < -0.5f;
}

// Farther out than this a point's pixel distances lose the precision a coverage byte needs; NaN is never near.
constexpr float kFarthest = 1e5f;

bool near(V p) { return std::fabs(p.x) < kFarthest && std::fabs(p.y) < kFarthest; }

// One sub-path without separators. A closed one ending on its first point does not draw that segment twice.
void subPath(Mask& m, const V* points, int count, bool closed) {
    const V first = points[0], end = points[count - 1];
    if (closed && count > 2 && std::fabs(first.x - end.x) < 1e-3f && std::fabs(first.y - end.y) < 1e-3f) --count;
    closed = closed && count > 2;
    const int segments = closed ? count : count - 1;
    // A closed line that turns back starts at such a point, so that its first and last pieces meet where pieces
    // add up and not at a joint that keeps the larger coverage.
    // Its joint there belongs with the piece leaving it, as every other turning-back joint does.
    int start = 0;
    bool startsTurningBack = false;
    V closing{};
    float closingLength = 0.0f;
    for (int i = 0; closed && i < count; ++i) {
        const V in = points[i] - points[(i + count - 1) % count], out = points[(i + 1) % count] - points[i];
        const float inLength = std::sqrt(in.x * in.x + in.y * in.y), outLength = std::sqrt(out.x * out.x + out.y * out.y);
        if (inLength > 1e-4f && outLength > 1e-4f && jointTurnsBack(in * (1.0f / inLength), out * (1.0f / outLength))) {
            start = i;
            startsTurningBack = true;
            closing = in * (1.0f / inLength);
            closingLength = inLength;
            break;
        }
    }
    bool drawn = false;
    V previous{}, opening{};
    float previousLength = 0.0f, openingLength = 0.0f;
    for (int i = 0; i < segments; ++i) {
        const V p = points[(start + i) % count], q = points[(start + i + 1) % count];
        const V d = q - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(length > 1e-4f)) continue;
        const V direction = d * (1.0f / length);
        if (drawn && jointTurnsBack(previous, direction)) addPiece(m);
        segment(m, p, q, !closed && !drawn, !closed && i == segments - 1);
        if (drawn) {
            mitre(m, p, previous, previousLength, direction, length);
        } else {
            opening = direction;
            openingLength = length;
            if (startsTurningBack && i == 0) mitre(m, p, closing, closingLength, direction, length);
        }
        drawn = true;
        previous = direction;
        previousLength = length;
    }
    if (closed && drawn && !startsTurningBack) mitre(m, points[start], previous, previousLength, opening, openingLength);
}

#if defined(__SSE2__)
// v / 255 rounded in each 16-bit lane, for v up to 255 * 255: the same as (v + 1 + (v >> 8)) >> 8.
[[gnu::always_inline]] inline __m128i div255Lanes(__m128i v) {
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// Source-over of the colour (16-bit lanes red, green, blue, 255 for two pixels) on two pixels (16-bit lanes) at
// amounts (16-bit lanes, each repeated over its pixel's four): the rasteriser's premultiplied source at that amount
// plus each channel times what is left, rounded as the rasteriser rounds them.
[[gnu::always_inline]] inline __m128i blendTwo(__m128i pixels, __m128i amount, __m128i colour) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), amount);
    return _mm_add_epi16(div255Lanes(_mm_mullo_epi16(colour, amount)), div255Lanes(_mm_mullo_epi16(pixels, keep)));
}
#endif

#if defined(QV_THIN_STROKE_AVX2)
// v / 255 rounded in each 16-bit lane, as div255Lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i div255Wide(__m256i v) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_set1_epi16(257));
}

// blendTwo on four pixels at once.
__attribute__((target("avx2"), always_inline)) inline __m256i blendWide(__m256i channels, __m256i amount,
                                                                       __m256i colour) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), amount);
    return _mm256_add_epi16(div255Wide(_mm256_mullo_epi16(colour, amount)), div255Wide(_mm256_mullo_epi16(channels, keep)));
}

// The blend of composite, thirty-two columns at a time from x while all of them lie within the row's span (up to
// `last`), clearing the mask as it goes; eight pixels share a register, four to each half. Returns the first column
// it left to the narrower loop.
__attribute__((target("avx2,popcnt"))) int compositeAvx2(uint8_t* cells, uint8_t* row, int x, int last,
                                                         const uint8_t (&colour)[4], int32_t& filled) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi8(char(0xFF));
    const __m256i alpha = _mm256_set1_epi16(int16_t(colour[3]));
    const __m256i colourLanes = _mm256_setr_epi16(colour[0], colour[1], colour[2], 255, colour[0], colour[1], colour[2],
                                                  255, colour[0], colour[1], colour[2], 255, colour[0], colour[1],
                                                  colour[2], 255);
    const __m256i fullKeep = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    const __m256i fullShare = div255Wide(_mm256_mullo_epi16(colourLanes, alpha));
    for (; x <= last - 31; x += 32) {
        __m256i* at = reinterpret_cast<__m256i*>(cells + x);
        const __m256i loaded = _mm256_loadu_si256(at);
        const uint32_t covered = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(loaded, zero)));
        if (!covered) continue;
        _mm256_storeu_si256(at, zero);
        filled += __builtin_popcount(covered);
        __m256i* pixel = reinterpret_cast<__m256i*>(row + ptrdiff_t(x) * 4);
        if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(loaded, full))) == 0xFFFFFFFFu) {
            // Fully covered: every pixel takes the colour's own alpha as its amount.
            for (int k = 0; k < 4; ++k) {
                const __m256i pixels = _mm256_loadu_si256(pixel + k);
                const __m256i a =
                    _mm256_add_epi16(fullShare, div255Wide(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), fullKeep)));
                const __m256i b =
                    _mm256_add_epi16(fullShare, div255Wide(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), fullKeep)));
                _mm256_storeu_si256(pixel + k, _mm256_packus_epi16(a, b));
            }
            continue;
        }
        // Each coverage times the colour's alpha.
        const __m256i amounts16[2] = {
            div255Wide(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(loaded)), alpha)),
            div255Wide(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(loaded, 1)), alpha))};
        for (int k = 0; k < 4; ++k) {
            if (!((covered >> (8 * k)) & 0xFFu)) continue;
            // The eight pixels' amounts, each over its pixel's four channels in the order the pixels' bytes
            // unpack: pixels 0, 1 and 4, 5 in one register, 2, 3 and 6, 7 in the other.
            const __m128i amounts = (k & 1) ? _mm256_extracti128_si256(amounts16[k >> 1], 1)
                                            : _mm256_castsi256_si128(amounts16[k >> 1]);
            const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(amounts, amounts)),
                                                          _mm_unpackhi_epi16(amounts, amounts), 1);
            const __m256i lowAmounts = _mm256_unpacklo_epi32(pairs, pairs), highAmounts = _mm256_unpackhi_epi32(pairs, pairs);
            const __m256i pixels = _mm256_loadu_si256(pixel + k);
            const __m256i a = blendWide(_mm256_unpacklo_epi8(pixels, zero), lowAmounts, colourLanes);
            const __m256i b = blendWide(_mm256_unpackhi_epi8(pixels, zero), highAmounts, colourLanes);
            _mm256_storeu_si256(pixel + k, _mm256_packus_epi16(a, b));
        }
    }
    return x;
}

// blendWide with its constants (255, 1 and 257 in every lane) passed in.
__attribute__((target("avx2"), always_inline)) inline __m256i blendHeld(__m256i channels, __m256i amount, __m256i colour,
                                                                       __m256i most, __m256i one, __m256i divisor) {
    const __m256i keep = _mm256_sub_epi16(most, amount);
    return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(colour, amount), one), divisor),
                            _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(channels, keep), one), divisor));
}

// compositeAvx2 for an opaque colour, whose amount at coverage c is c itself ((c * 255 + 1 + (c * 255 >> 8)) >> 8 is
// c): each group's eight coverages go straight to their pixels' channels, and fully covered pixels take the colour.
__attribute__((target("avx2,popcnt"))) int compositeOpaqueAvx2(uint8_t* cells, uint8_t* row, int x, int last,
                                                               const uint8_t (&colour)[4], uint32_t packed,
                                                               int32_t& filled) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi8(char(0xFF));
    const __m256i colourLanes = _mm256_setr_epi16(colour[0], colour[1], colour[2], 255, colour[0], colour[1], colour[2],
                                                  255, colour[0], colour[1], colour[2], 255, colour[0], colour[1],
                                                  colour[2], 255);
    const __m256i colourPixels = _mm256_set1_epi32(int32_t(packed));
    // Byte n of a group's eight coverages into the 16-bit lanes of pixel n's channels, in the order the pixels'
    // bytes unpack: pixels 0, 1 and 4, 5 in one register, 2, 3 and 6, 7 in the other (-1 leaves a high byte 0).
    const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4, -1,
                                               4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
    const __m256i spreadHigh = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1, 6,
                                                -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    // blendWide's constants, held in registers: left to itself the compiler builds them again for every group.
    __m256i most = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1), divisor = _mm256_set1_epi16(257);
    __asm__("" : "+x"(most), "+x"(one), "+x"(divisor));
    for (; x <= last - 31; x += 32) {
        __m256i* at = reinterpret_cast<__m256i*>(cells + x);
        const __m256i loaded = _mm256_loadu_si256(at);
        const uint32_t covered = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(loaded, zero)));
        if (!covered) continue;
        _mm256_storeu_si256(at, zero);
        filled += __builtin_popcount(covered);
        __m256i* pixel = reinterpret_cast<__m256i*>(row + ptrdiff_t(x) * 4);
        if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(loaded, full))) == 0xFFFFFFFFu) {
            for (int k = 0; k < 4; ++k) _mm256_storeu_si256(pixel + k, colourPixels);
            continue;
        }
        alignas(32) uint64_t groups[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(groups), loaded);
        for (int k = 0; k < 4; ++k) {
            if (!((covered >> (8 * k)) & 0xFFu)) continue;
            const __m256i eight = _mm256_set1_epi64x(int64_t(groups[k]));
            const __m256i pixels = _mm256_loadu_si256(pixel + k);
            const __m256i lowAmounts = _mm256_shuffle_epi8(eight, spreadLow);
            const __m256i highAmounts = _mm256_shuffle_epi8(eight, spreadHigh);
            const __m256i a = blendHeld(_mm256_unpacklo_epi8(pixels, zero), lowAmounts, colourLanes, most, one, divisor);
            const __m256i b = blendHeld(_mm256_unpackhi_epi8(pixels, zero), highAmounts, colourLanes, most, one, divisor);
            _mm256_storeu_si256(pixel + k, _mm256_packus_epi16(a, b));
        }
    }
    return x;
}
#endif

void composite(QV_RasteriserState& s, Mask& m) {
    QV_RasterColour& colour = s.plainColour;
    QV_Rasteriser::useColour(colour, *s.colour);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16(int16_t(colour.bytes[3]));
    const __m128i colourLanes = _mm_setr_epi16(colour.bytes[0], colour.bytes[1], colour.bytes[2], 255,
                                               colour.bytes[0], colour.bytes[1], colour.bytes[2], 255);
    const __m128i laneIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // The number of covered pixels in each group of four, from the group's bits.
    static constexpr uint8_t kCovered[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    // Under a stroke's body or a mass of bars whole runs are fully covered: there every pixel takes the colour's
    // own alpha as its amount, so the colour's share is the same for all and only what is left of each pixel is
    // worked out (the same sums as the blend).
    const __m128i full = _mm_set1_epi8(char(0xFF));
    const __m128i fullKeep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i fullShare = div255Lanes(_mm_mullo_epi16(colourLanes, alpha));
#else
    const uint32_t alpha = colour.bytes[3];
#endif
#if defined(QV_THIN_STROKE_AVX2)
    const bool wide = hasAvx2(), opaque = colour.bytes[3] == 255;
#endif
    for (int y = m.top; y <= m.bottom; ++y) {
        int32_t* span = m.rowSpans + 2 * (y - m.y0);
        const int first = span[0], last = span[1];
        span[0] = INT32_MAX;
        span[1] = INT32_MIN;
        uint8_t* cells = m.cells + ptrdiff_t(y - m.y0) * m.stride - m.x0;
        uint8_t* row = s.pixels + ptrdiff_t(y) * s.rowBytes;
        int x = first;
#if defined(QV_THIN_STROKE_AVX2)
        if (wide && first <= last)
            x = opaque ? compositeOpaqueAvx2(cells, row, x, last, colour.bytes, colour.packed, s.filledPixels)
                       : compositeAvx2(cells, row, x, last, colour.bytes, s.filledPixels);
#endif
        // Sixteen columns at a time, blending the groups of four that have coverage and clearing the mask.
        for (; x <= last; x += 16) {
#if defined(__SSE2__)
            __m128i* at = reinterpret_cast<__m128i*>(cells + x);
            const int count = std::min(16, last + 1 - x);
            const __m128i loaded = _mm_loadu_si128(at);
            if (count == 16 && _mm_movemask_epi8(_mm_cmpeq_epi8(loaded, full)) == 0xFFFF) {
                s.filledPixels += 16;
                _mm_storeu_si128(at, zero);
                __m128i* pixel = reinterpret_cast<__m128i*>(row + ptrdiff_t(x) * 4);
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    const __m128i pixels = _mm_loadu_si128(pixel + k);
                    const __m128i a = _mm_add_epi16(
                        fullShare, div255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), fullKeep)));
                    const __m128i b = _mm_add_epi16(
                        fullShare, div255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), fullKeep)));
                    _mm_storeu_si128(pixel + k, _mm_packus_epi16(a, b));
                }
                continue;
            }
            // Cells past the row's last column belong to the next row, which is still to come.
            const __m128i inside = _mm_cmplt_epi8(laneIndex, _mm_set1_epi8(int8_t(count)));
            const __m128i sixteen = _mm_and_si128(loaded, inside);
            const uint32_t covered = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero))) ^ 0xFFFFu;
            if (!covered) continue;
            _mm_storeu_si128(at, _mm_andnot_si128(inside, loaded));
            // Each coverage times the colour's alpha, repeated over its pixel's four channels.
            const __m128i lowCoverage = _mm_unpacklo_epi8(sixteen, zero), highCoverage = _mm_unpackhi_epi8(sixteen, zero);
            const __m128i amounts[2] = {div255Lanes(_mm_mullo_epi16(lowCoverage, alpha)),
                                        div255Lanes(_mm_mullo_epi16(highCoverage, alpha))};
#pragma GCC unroll 4
            for (int g = 0; g < 4; ++g) {
                const uint32_t bits = (covered >> (4 * g)) & 15u;
                if (!bits) continue;
                s.filledPixels += kCovered[bits];
                // The group's four amounts in 16-bit lanes 0..3, then each pixel's over its channels.
                __m128i four = amounts[g >> 1];
                if (g & 1) four = _mm_unpackhi_epi64(four, four);
                four = _mm_unpacklo_epi16(four, four);
                const __m128i firstTwo = _mm_unpacklo_epi32(four, four), lastTwo = _mm_unpackhi_epi32(four, four);
                uint8_t* pixel = row + ptrdiff_t(x + 4 * g) * 4;
                if (4 * g + 4 <= count) {
                    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
                    const __m128i a = blendTwo(_mm_unpacklo_epi8(pixels, zero), firstTwo, colourLanes);
                    const __m128i b = blendTwo(_mm_unpackhi_epi8(pixels, zero), lastTwo, colourLanes);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(a, b));
                    continue;
                }
                // The row's last few columns, one pixel at a time: the pixels after them may not exist.
                for (int k = 0; k < count - 4 * g; ++k) {
                    int32_t bytes;
                    std::memcpy(&bytes, pixel + 4 * k, 4);
                    const __m128i two = k < 2 ? firstTwo : lastTwo;
                    const __m128i own = (k & 1) ? _mm_unpackhi_epi64(two, two) : two;
                    const __m128i out = blendTwo(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), own, colourLanes);
                    bytes = _mm_cvtsi128_si32(_mm_packus_epi16(out, zero));
                    std::memcpy(pixel + 4 * k, &bytes, 4);
                }
            }
#else
            const int count = std::min(16, last + 1 - x);
            for (int k = 0; k < count; ++k) {
                const uint32_t coverage = cells[x + k];
                if (!coverage) continue;
                cells[x + k] = 0;
                ++s.filledPixels;
                const uint32_t amount = div255(coverage * alpha);
                uint8_t* pixel = row + ptrdiff_t(x + k) * 4;
                const uint32_t keep = 255u - amount;
                for (int c = 0; c < 4; ++c) {
                    const uint32_t channel = c < 3 ? colour.bytes[c] : 255u;
                    pixel[c] = uint8_t(div255(channel * amount) + div255(pixel[c] * keep));
                }
            }
#endif
        }
    }
}

}  // namespace

bool turnsBack(const V* points, size_t count) {
    for (size_t i = 1; i + 1 < count; ++i) {
        const V in = points[i] - points[i - 1], out = points[i + 1] - points[i];
        const float dot = in.x * out.x + in.y * out.y;
        if (dot < 0.0f && 4.0f * dot * dot > (in.x * in.x + in.y * in.y) * (out.x * out.x + out.y * out.y)) return true;
    }
    return false;
}

bool strokePolyline(QV_RasteriserState& s, const std::vector<V>& points, bool closed, float width) {
    for (const V& p : points) {
        if (!near(p)) return false;
    }
    if (!s.pixels || s.x1 <= s.x0 || s.y1 <= s.y0 || !s.colour || !(width > 0.0f)) return true;
    const size_t columns = size_t(s.x1 - s.x0), rows = size_t(s.y1 - s.y0);
    grow(s.strokeMask, s.strokeRowSpans, columns, rows);
    Mask m{s.strokeMask.data(), s.strokeRowSpans.data(), int(columns), s.x0, s.y0, s.x1, s.y1};
    m.width = width;
    m.state = &s;
    const int count = int(points.size());
    int start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[size_t(i)])) continue;
        if (i - start >= 2) subPath(m, points.data() + start, i - start, closed);
        start = i + 1;
    }
    flushRuns(m);
    if (m.sums) {
        // A stroke that turned back blends its sums instead, clearing them as it goes.
        addPiece(m);
        m.cells = m.sums;
        m.rowSpans = m.sumSpans;
        m.top = m.sumTop;
        m.bottom = m.sumBottom;
    }
    if (m.top <= m.bottom) composite(s, m);
    return true;
}

}  // namespace QV_ThinStroke
