#pragma once
// The thin stroke's coverage mask and what its sources share: the pen's profile, the rows a band leaves, and the
// steps the stroke goes through (segments walked into the mask, runs kept back, pieces summed, the mask blended).
// For the thin stroke's own sources only; everything else goes through QV_ThinStroke.h.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_THIN_STROKE_AVX2 1
#endif

#include "VoxarumFrame/Geometry/vecT.h"

struct QV_RasteriserState;

namespace QV_ThinStroke::detail {

using V = vecT<float>;

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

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

// Fresh cells and row spans over the clip box, all zero and all empty.
void grow(std::vector<uint8_t>& cells, std::vector<int32_t>& spans, size_t columns, size_t rows);

// The upright runs kept back in the state, written into the mask.
void flushRuns(Mask& m);

// The piece drawn so far added into the sums and cleared, where the stroke turns back on itself.
void addPiece(Mask& m);

// The mask's rows from top to bottom blended in the state's plain colour, clearing the mask as it goes.
void composite(QV_RasteriserState& s, Mask& m);

#if defined(QV_THIN_STROKE_AVX2)
// The processor is asked once: the wider paths give the same bytes, only sooner.
inline bool hasAvx2() {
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

// The segment's rows first..last, eight at a time; only where hasAvx2(). The target attribute is part of the
// declaration: without it the compiler would take the definition for another version of the function.
template <bool kButt>
__attribute__((target("avx2"))) void steepRows(Mask& m, const SegmentWalk& w, int first, int last);
#endif

}  // namespace QV_ThinStroke::detail
