// The stroke's walk: each sub-path's segments into the mask, with their joints and mitres, its pieces split where
// the line turns back on itself, then the mask blended once.
#include "QV_View/Drawing/QV_ThinStroke.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Rasteriser.h"
#include "QV_View/Drawing/QV_ThinStrokeMask.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_ThinStroke::detail {
namespace {

// Joints turning less than this (the cosine of about 25 degrees) are left round: the mitre would add less than a
// hundredth of a pixel's area there.
constexpr float kRoundJointCosine = 0.9f;

#if !defined(__SSE2__)
// The pixel loops' byte for a coverage, kept where larger (the SSE2 loops do the same four at a time).
[[gnu::always_inline]] inline void keepLarger(uint8_t& cell, float coverage) {
    const uint8_t value = uint8_t(int(coverage * 255.0f + 0.5f));
    if (value > cell) cell = value;
}
#endif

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

}  // namespace
}  // namespace QV_ThinStroke::detail

namespace QV_ThinStroke {

bool turnsBack(const detail::V* points, size_t count) {
    for (size_t i = 1; i + 1 < count; ++i) {
        const detail::V in = points[i] - points[i - 1], out = points[i + 1] - points[i];
        const float dot = in.x * out.x + in.y * out.y;
        if (dot < 0.0f && 4.0f * dot * dot > (in.x * in.x + in.y * in.y) * (out.x * out.x + out.y * out.y)) return true;
    }
    return false;
}

bool strokePolyline(QV_RasteriserState& s, const std::vector<detail::V>& points, bool closed, float width) {
    for (const detail::V& p : points) {
        if (!detail::near(p)) return false;
    }
    if (!s.pixels || s.x1 <= s.x0 || s.y1 <= s.y0 || !s.colour || !(width > 0.0f)) return true;
    const size_t columns = size_t(s.x1 - s.x0), rows = size_t(s.y1 - s.y0);
    detail::grow(s.strokeMask, s.strokeRowSpans, columns, rows);
    detail::Mask m{s.strokeMask.data(), s.strokeRowSpans.data(), int(columns), s.x0, s.y0, s.x1, s.y1};
    m.width = width;
    m.state = &s;
    const int count = int(points.size());
    int start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[size_t(i)])) continue;
        if (i - start >= 2) detail::subPath(m, points.data() + start, i - start, closed);
        start = i + 1;
    }
    detail::flushRuns(m);
    if (m.sums) {
        // A stroke that turned back blends its sums instead, clearing them as it goes.
        detail::addPiece(m);
        m.cells = m.sums;
        m.rowSpans = m.sumSpans;
        m.top = m.sumTop;
        m.bottom = m.sumBottom;
    }
    if (m.top <= m.bottom) detail::composite(s, m);
    return true;
}

}  // namespace QV_ThinStroke
