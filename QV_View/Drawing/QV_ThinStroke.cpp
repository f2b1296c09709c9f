#include "QV_View/Drawing/QV_ThinStroke.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    uint64_t* rowStretches;
    int stride;
    int x0, y0, x1, y1;
    int top = INT_MAX, bottom = INT_MIN;
    float width;
    int shift;  // a stretch is 1 << shift columns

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
        const int a = (first - x0) >> shift, b = (last - x0) >> shift;
        const uint64_t upTo = b >= 63 ? ~uint64_t(0) : (uint64_t(2) << b) - 1;
        rowStretches[y - y0] |= upTo & ~((uint64_t(1) << a) - 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        return cells + ptrdiff_t(y - y0) * stride - x0;
    }
};

[[gnu::always_inline]] inline void keepLarger(uint8_t& cell, float coverage) {
    const uint8_t value = uint8_t(int(coverage * 255.0f + 0.5f));
    if (value > cell) cell = value;
}

// Narrows [low, high] to the x where k * x + c lies in (from, to); k near 0 keeps it or empties it.
inline void narrow(float k, float c, float from, float to, float& low, float& high) {
    if (std::fabs(k) < 1e-6f) {
        if (!(c > from && c < to)) high = low - 1.0f;
        return;
    }
    float a = (from - c) / k, b = (to - c) / k;
    if (a > b) std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
}

// One segment; a butt end stops square at its point, another end is round so that joints close.
void segment(Mask& m, V a, V b, bool buttStart, bool buttEnd) {
    const V d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(length > 1e-4f)) return;
    const V dir = d * (1.0f / length);
    const V normal{-dir.y, dir.x};
    const Profile pen(m.width, normal);
    const float reach = pen.reach;
    // Between these along the segment a pixel's box lies wholly beside the segment's ends.
    const float innerFrom = buttStart ? reach - 0.5f * m.width : 0.0f;
    const float innerTo = length - (buttEnd ? reach - 0.5f * m.width : 0.0f);
    const float startLimit = buttStart ? 0.0f : -INFINITY;
    const float endLimit = buttEnd ? length : INFINITY;
    int first = 0, last = -1;
    m.rows(std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach, first, last);
    for (int y = first; y <= last; ++y) {
        const float py = float(y) + 0.5f - a.y;
        // Centres within reach of the segment's line, and no further along than reach past either end.
        float low = -INFINITY, high = INFINITY;
        narrow(normal.x, normal.y * py, -reach, reach, low, high);
        narrow(dir.x, dir.y * py, -reach, length + reach, low, high);
        if (!(low <= high)) continue;
        int from = 0, to = -1;
        m.columns(low + a.x, high + a.x, from, to);
        if (from > to) continue;
        // The columns whose boxes lie beside the segment's middle, where only the distance across counts.
        float innerLow = -INFINITY, innerHigh = INFINITY;
        narrow(dir.x, dir.y * py, innerFrom, innerTo, innerLow, innerHigh);
        int middleFrom = 0, middleTo = -1;
        if (innerLow <= innerHigh) {
            // Clamped as floats first: an unbounded side has no int.
            middleFrom = int(std::ceil(std::clamp(innerLow + a.x - 0.5f, float(from), float(to + 1))));
            middleTo = int(std::floor(std::clamp(innerHigh + a.x - 0.5f, float(from - 1), float(to))));
        }
        if (middleFrom > middleTo) {
            middleFrom = to + 1;
            middleTo = to;
        }
        uint8_t* cells = m.row(y, from, to);
        auto general = [&](int x) {
            const float px = float(x) + 0.5f - a.x;
            const float t = px * dir.x + py * dir.y;
            float distance = std::fabs(px * normal.x + py * normal.y);
            if (t < 0.0f && !buttStart) distance = std::sqrt(t * t + distance * distance);
            else if (t > length && !buttEnd) distance = std::sqrt((t - length) * (t - length) + distance * distance);
            const float coverage = pen.at(distance) * pen.between(t, startLimit, endLimit);
            if (coverage > 0.0f) keepLarger(cells[x], coverage);
        };
        for (int x = from; x < middleFrom; ++x) general(x);
        // Written without branches so that the compiler can do several columns at once.
        const float across = (float(middleFrom) + 0.5f - a.x) * normal.x + py * normal.y;
        uint8_t* middle = cells + middleFrom;
        for (int k = 0; k <= middleTo - middleFrom; ++k) {
            const float coverage = pen.at(std::fabs(across + float(k) * normal.x));
            const uint8_t value = uint8_t(int(coverage * 255.0f + 0.5f));
            middle[k] = std::max(middle[k], value);
        }
        for (int x = std::max(middleTo + 1, middleFrom); x <= to; ++x) general(x);
    }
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
    if (from > to) return;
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
}

bool usable(V p) { return std::fabs(p.x) < 1e7f && std::fabs(p.y) < 1e7f; }

// One sub-path without separators. A closed one ending on its first point does not draw that segment twice.
void subPath(Mask& m, const V* points, int count, bool closed) {
    for (int i = 0; i < count; ++i) {
        if (!usable(points[i])) return;
    }
    const V first = points[0], end = points[count - 1];
    if (closed && count > 2 && std::fabs(first.x - end.x) < 1e-3f && std::fabs(first.y - end.y) < 1e-3f) --count;
    closed = closed && count > 2;
    const int segments = closed ? count : count - 1;
    bool drawn = false;
    V previous{}, opening{};
    float previousLength = 0.0f, openingLength = 0.0f;
    for (int i = 0; i < segments; ++i) {
        const V p = points[i], q = points[(i + 1) % count];
        const V d = q - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(length > 1e-4f)) continue;
        const V direction = d * (1.0f / length);
        segment(m, p, q, !closed && !drawn, !closed && i == segments - 1);
        if (drawn) {
            mitre(m, p, previous, previousLength, direction, length);
        } else {
            opening = direction;
            openingLength = length;
        }
        drawn = true;
        previous = direction;
        previousLength = length;
    }
    if (closed && drawn) mitre(m, points[0], previous, previousLength, opening, openingLength);
}

void composite(QV_RasteriserState& s, Mask& m) {
    QV_RasterColour& colour = s.plainColour;
    QV_Rasteriser::useColour(colour, *s.colour);
    const uint32_t alpha = colour.bytes[3];
    for (int y = m.top; y <= m.bottom; ++y) {
        uint64_t& stretches = m.rowStretches[y - m.y0];
        uint8_t* cells = m.cells + ptrdiff_t(y - m.y0) * m.stride - m.x0;
        uint8_t* row = s.pixels + ptrdiff_t(y) * s.rowBytes;
        auto blendAt = [&](int x) {
            const uint32_t coverage = cells[x];
            cells[x] = 0;
            ++s.filledPixels;
            const uint32_t amount = div255(coverage * alpha);
            uint8_t* pixel = row + ptrdiff_t(x) * 4;
            if (amount == 255) {
                std::memcpy(pixel, &colour.packed, 4);
                return;
            }
            const uint32_t source = colour.ready[amount >> 6] & (uint64_t(1) << (amount & 63))
                                        ? colour.sources[amount]
                                        : QV_Rasteriser::sourceAt(colour, amount);
            const uint32_t keep = 255u - amount;
#if defined(__SSE2__)
            // The four channels in 16-bit lanes at once: every product stays below 2^16.
            const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
            int32_t bytes;
            std::memcpy(&bytes, pixel, 4);
            __m128i value = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero),
                                            _mm_set1_epi16(int16_t(keep)));
            value = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(value, one), _mm_srli_epi16(value, 8)), 8);
            const __m128i blended = _mm_add_epi8(_mm_packus_epi16(value, zero), _mm_cvtsi32_si128(int32_t(source)));
            bytes = _mm_cvtsi128_si32(blended);
            std::memcpy(pixel, &bytes, 4);
#else
            for (int k = 0; k < 4; ++k) pixel[k] = uint8_t(((source >> (8 * k)) & 255u) + div255(pixel[k] * keep));
#endif
        };
        for (uint64_t bits = stretches; bits; bits &= bits - 1) {
            const int stretch = __builtin_ctzll(bits);
            const int first = m.x0 + (stretch << m.shift);
            const int last = std::min(m.x1, first + (1 << m.shift)) - 1;
            // Sixteen columns at a time, blending only those with coverage.
            for (int x = first; x <= last; x += 16) {
                const int count = std::min(16, last + 1 - x);
#if defined(__SSE2__)
                const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
                uint32_t covered = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_setzero_si128()))) ^ 0xFFFFu;
                if (count < 16) covered &= (1u << count) - 1u;
                for (; covered; covered &= covered - 1u) blendAt(x + __builtin_ctz(covered));
#else
                for (int k = 0; k < count; ++k) {
                    if (cells[x + k]) blendAt(x + k);
                }
#endif
            }
        }
        stretches = 0;
    }
}

}  // namespace

void strokePolyline(QV_RasteriserState& s, const std::vector<V>& points, bool closed, float width) {
    if (!s.pixels || s.x1 <= s.x0 || s.y1 <= s.y0 || !s.colour || !(width > 0.0f)) return;
    const size_t columns = size_t(s.x1 - s.x0), rows = size_t(s.y1 - s.y0);
    // Sixteen bytes more, all zero for good, so that the last row can be read sixteen columns at a time.
    if (s.strokeMask.size() < columns * rows + 16) s.strokeMask.assign(columns * rows + 16, 0);
    if (s.strokeRowStretches.size() < rows) s.strokeRowStretches.assign(rows, 0);
    Mask m{s.strokeMask.data(), s.strokeRowStretches.data(), int(columns), s.x0, s.y0, s.x1, s.y1};
    m.shift = 4;
    while ((size_t(64) << m.shift) < columns) ++m.shift;
    m.width = width;
    const int count = int(points.size());
    int start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[size_t(i)])) continue;
        if (i - start >= 2) subPath(m, points.data() + start, i - start, closed);
        start = i + 1;
    }
    if (m.top <= m.bottom) composite(s, m);
}

}  // namespace QV_ThinStroke
