#include "QV_View/Drawing/QV_CurveAreaFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Rasteriser.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_CurveAreaFill {
namespace {

using V = vecT<float>;

// Farther out than this a point's pixel distances lose the precision a coverage byte needs.
constexpr float kFarthest = 1e5f;

// The columns worked out before their pixels are written, row by row: sixteen pixels are one cache line.
constexpr int kBlock = 16;

// Below this height a piece's shares come from its middle height: dividing by the height would lose them.
constexpr float kFlattest = 1e-3f;

[[maybe_unused]] inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// The integral of clamp01 from 0 to t: 0 below 0, t * t / 2 up to 1, t - 1/2 beyond.
[[gnu::always_inline]] inline float clampIntegral(float t) {
    const float u = clamp01(t);
    return 0.5f * u * u + std::max(t - 1.0f, 0.0f);
}

// The share of a row's pixel (from y to y + 1) below a line piece over `width` of the column, from height ya to yb.
// Below a line at height h the share is clamp01(y + 1 - h); along the piece h runs evenly from ya to yb, so its
// mean is the difference of the integrals over that run.
struct Piece {
    float width, ya, yb, perHeight, middle;
    bool flat;

    Piece(float w, float a, float b) : width(w), ya(a), yb(b) {
        const float height = yb - ya;
        flat = std::fabs(height) < kFlattest;
        perHeight = flat ? 0.0f : width / height;
        middle = 0.5f * (ya + yb);
    }
    [[gnu::always_inline]] float share(float edge) const {
        return flat ? width * clamp01(edge - middle)
                    : perHeight * (clampIntegral(edge - ya) - clampIntegral(edge - yb));
    }
    // The rows the piece crosses: above `first` it has no share, below `last` the whole width.
    int first() const { return int(std::floor(std::min(ya, yb))); }
    int last() const { return int(std::floor(std::max(ya, yb))); }
};

// The curve's rows top..bottom of one pixel column: each row's share of its pixel below the pieces added so far,
// kept as the shares of the rows a piece crosses and, for the rows wholly below it, one step at the first of them
// that every row from there down gains.
struct Column {
    float* shares;
    float* steps;  // one more than the rows: the step below the last row
    int top, bottom;

    void add(const Piece& piece) {
        const int first = piece.first(), last = piece.last();
        steps[std::clamp(last + 1, top, bottom + 1) - top] += piece.width;
        const int from = std::max(first, top), to = std::min(last, bottom);
        int y = from;
#if defined(__SSE2__)
        // Four rows at a time with share's arithmetic in every lane: a steep piece crosses many rows, and the
        // clamps are branches one row at a time.
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        auto clamp01Lanes = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), one); };
        auto clampIntegralLanes = [&](__m128 t) {
            const __m128 u = clamp01Lanes(t);
            return _mm_add_ps(_mm_mul_ps(_mm_mul_ps(half, u), u), _mm_max_ps(_mm_sub_ps(t, one), zero));
        };
        const __m128 ya = _mm_set1_ps(piece.ya), yb = _mm_set1_ps(piece.yb), middle = _mm_set1_ps(piece.middle);
        const __m128 perHeight = _mm_set1_ps(piece.perHeight), width = _mm_set1_ps(piece.width);
        for (; y + 3 <= to; y += 4) {
            const __m128 edge = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), lanes)), one);
            const __m128 share =
                piece.flat ? _mm_mul_ps(width, clamp01Lanes(_mm_sub_ps(edge, middle)))
                           : _mm_mul_ps(perHeight, _mm_sub_ps(clampIntegralLanes(_mm_sub_ps(edge, ya)),
                                                              clampIntegralLanes(_mm_sub_ps(edge, yb))));
            float* at = shares + (y - top);
            _mm_storeu_ps(at, _mm_add_ps(_mm_loadu_ps(at), share));
        }
#endif
        for (; y <= to; ++y) shares[y - top] += piece.share(float(y) + 1.0f);
    }
};

// Source-over of the colour at one coverage, rounded as the rasteriser's spans round it.
class PixelWriter {
public:
    // An edge column passes through most amounts, so all of them are worked out at once.
    explicit PixelWriter(QV_RasterColour& colour) : colour_(colour), alpha_(colour.bytes[3]) {
        for (uint32_t m = 0; m < 256; ++m) sources_[m] = QV_Rasteriser::sourceAt(colour, m);
    }

    void write(uint8_t* pixel, float coverage) {
        if (alpha_ == 255 && coverage > 0.999f) {
            std::memcpy(pixel, &colour_.packed, 4);
            return;
        }
        const uint32_t m = uint32_t(std::min(255.0f, coverage * float(alpha_)));
        if (m == 255) {
            std::memcpy(pixel, &colour_.packed, 4);
            return;
        }
        // No amount leaves the pixel as it is: the blend keeps every byte whole.
        if (m == 0) return;
        const uint32_t source = sources_[m];
        const uint32_t keep = 255u - m;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        int32_t bytes;
        std::memcpy(&bytes, pixel, 4);
        const __m128i keeps = _mm_set1_epi16(int16_t(keep));
        __m128i value = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), keeps);
        value = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(value, one), _mm_srli_epi16(value, 8)), 8);
        bytes = _mm_cvtsi128_si32(_mm_add_epi8(_mm_packus_epi16(value, zero), _mm_cvtsi32_si128(int32_t(source))));
        std::memcpy(pixel, &bytes, 4);
#else
        for (int k = 0; k < 4; ++k) pixel[k] = uint8_t(((source >> (8 * k)) & 255u) + div255(pixel[k] * keep));
#endif
    }

private:
    QV_RasterColour& colour_;
    uint32_t alpha_;
    uint32_t sources_[256];
};

bool isCurve(const std::vector<V>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const V p = points[i];
        if (QV_Geometry::isSeparator(p) || !(std::fabs(p.x) < kFarthest && std::fabs(p.y) < kFarthest)) return false;
        if (i > 0 && p.x < points[i - 1].x) return false;
    }
    return true;
}

}  // namespace

bool fill(QV_RasteriserState& s, const std::vector<V>& points) {
    if (points.size() < 3 || !isCurve(points)) return false;
    if (!s.pixels || s.x1 <= s.x0 || s.y1 <= s.y0 || !s.colour) return true;
    const size_t count = points.size();
    const V start = points.front(), end = points.back();
    if (!(end.x > start.x)) return true;  // no width, no area
    const size_t rows = size_t(s.y1 - s.y0);
    if (s.columnShares.size() < rows) s.columnShares.resize(rows);
    if (s.columnSteps.size() < rows + 1) s.columnSteps.resize(rows + 1);
    if (s.columnCoverage.size() < rows * kBlock) s.columnCoverage.resize(rows * kBlock);
    QV_Rasteriser::useColour(s.plainColour, *s.colour);
    PixelWriter writer(s.plainColour);
    const float chordSlope = (end.y - start.y) / (end.x - start.x);
    auto chordAt = [&](float x) { return start.y + (x - start.x) * chordSlope; };
    const int firstColumn = std::max(s.x0, int(std::floor(start.x)));
    const int lastColumn = std::min(s.x1 - 1, int(std::floor(end.x)));
    float* coverages = s.columnCoverage.data();
    const bool opaque = s.plainColour.bytes[3] == 255;
    size_t segment = 0;  // the first segment reaching past the column's left edge
    for (int blockStart = firstColumn; blockStart <= lastColumn; blockStart += kBlock) {
        const int columns = std::min(lastColumn - blockStart + 1, kBlock);
        int blockTop = INT_MAX, blockBottom = INT_MIN;
        for (int c = 0; c < columns; ++c) {
            const int x = blockStart + c;
            const float left = std::max(float(x), start.x), right = std::min(float(x) + 1.0f, end.x);
            if (!(right > left)) continue;
            while (segment + 2 < count && points[segment + 1].x <= left) ++segment;
            // Calls f(piece) for each piece of the curve over the column.
            auto forEachPiece = [&](auto&& f) {
                for (size_t k = segment; k + 1 < count && points[k].x < right; ++k) {
                    const V p = points[k], q = points[k + 1];
                    const float from = std::max(p.x, left), to = std::min(q.x, right);
                    if (!(to > from)) continue;
                    const float slope = (q.y - p.y) / (q.x - p.x);
                    f(Piece(to - from, p.y + (from - p.x) * slope, p.y + (to - p.x) * slope));
                }
            };
            const float width = right - left;
            const Piece chord(width, chordAt(left), chordAt(right));
            int curveTop = INT_MAX, curveBottom = INT_MIN;
            forEachPiece([&](const Piece& piece) {
                curveTop = std::min(curveTop, piece.first());
                curveBottom = std::max(curveBottom, piece.last());
            });
            const int chordTop = chord.first(), chordBottom = chord.last();
            // Rows above every line or below every line are as much below the curve as below the chord: no
            // coverage.
            const int top = std::max(s.y0, std::min(curveTop, chordTop));
            const int bottom = std::min(s.y1 - 1, std::max(curveBottom, chordBottom));
            if (top > bottom || curveTop > curveBottom) continue;
            // The curve's shares over its own rows, inside the clip box.
            Column column{s.columnShares.data(), s.columnSteps.data(), std::max(s.y0, curveTop),
                          std::min(s.y1 - 1, curveBottom)};
            if (column.top <= column.bottom) {
                std::fill_n(column.shares, column.bottom - column.top + 1, 0.0f);
                std::fill_n(column.steps, column.bottom - column.top + 2, 0.0f);
                forEachPiece([&](const Piece& piece) { column.add(piece); });
            }
            // Between the curve's rows and the chord's every row lies wholly below one and above the other.
            int gapFrom = bottom + 1, gapTo = bottom;
            if (curveBottom < chordTop) {
                gapFrom = curveBottom + 1;
                gapTo = chordTop - 1;
            } else if (chordBottom < curveTop) {
                gapFrom = chordBottom + 1;
                gapTo = curveTop - 1;
            }
            gapFrom = std::max(gapFrom, top);
            gapTo = std::min(gapTo, bottom);
            float* out = coverages + c;
            float below = 0.0f;
            for (int y = top; y <= bottom; ++y) {
                if (y == gapFrom && gapFrom <= gapTo) {
                    for (; y <= gapTo; ++y) out[ptrdiff_t(y - s.y0) * kBlock] = width;
                    --y;
                    continue;
                }
                float curveShare = y < curveTop ? 0.0f : width;
                if (y >= column.top && y <= column.bottom) {
                    below += column.steps[y - column.top];
                    curveShare = column.shares[y - column.top] + below;
                }
                const float chordShare =
                    y < chordTop ? 0.0f : y > chordBottom ? width : chord.share(float(y) + 1.0f);
                out[ptrdiff_t(y - s.y0) * kBlock] = std::fabs(curveShare - chordShare);
            }
            blockTop = std::min(blockTop, top);
            blockBottom = std::max(blockBottom, bottom);
        }
        // The block's pixels row by row: a column's pixels lie a row apart, and walking down one column at a time
        // would touch a new cache line (and often a new page) for every pixel. Each row's values are put back to
        // 0 as they are used, so that rows of the block a column does not reach hold no coverage next time.
        for (int y = blockTop; y <= blockBottom; ++y) {
            uint8_t* pixels = s.pixels + ptrdiff_t(y) * s.rowBytes + ptrdiff_t(blockStart) * 4;
            float* values = coverages + ptrdiff_t(y - s.y0) * kBlock;
            // Each pixel at its own coverage.
            auto writeEach = [&](int from, int to) {
                for (int c = from; c < to; ++c) {
                    const float coverage = values[c];
                    if (coverage <= 1e-5f) continue;
                    values[c] = 0.0f;
                    writer.write(pixels + ptrdiff_t(c) * 4, std::min(1.0f, coverage));
                    ++s.filledPixels;
                }
            };
            int c = 0;
#if defined(__SSE2__)
            // Four pixels at a time where each is either wholly covered or not at all: an opaque colour is stored
            // where they are covered, the others are left as they are.
            if (opaque) {
                const __m128 most = _mm_set1_ps(0.999f), least = _mm_set1_ps(1e-5f);
                const __m128i colour = _mm_set1_epi32(int32_t(s.plainColour.packed));
                for (; c + 4 <= columns; c += 4) {
                    const __m128 four = _mm_loadu_ps(values + c);
                    const __m128 whole = _mm_cmpgt_ps(four, most);
                    const int covered = _mm_movemask_ps(whole), empty = _mm_movemask_ps(_mm_cmple_ps(four, least));
                    if ((covered | empty) != 0xF) {
                        writeEach(c, c + 4);
                        continue;
                    }
                    if (!covered) continue;
                    _mm_storeu_ps(values + c, _mm_setzero_ps());
                    s.filledPixels += (covered & 1) + ((covered >> 1) & 1) + ((covered >> 2) & 1) + (covered >> 3);
                    __m128i* at = reinterpret_cast<__m128i*>(pixels + ptrdiff_t(c) * 4);
                    const __m128i keep = _mm_andnot_si128(_mm_castps_si128(whole), _mm_loadu_si128(at));
                    _mm_storeu_si128(at, _mm_or_si128(keep, _mm_and_si128(_mm_castps_si128(whole), colour)));
                }
            }
#endif
            writeEach(c, columns);
        }
    }
    return true;
}

}  // namespace QV_CurveAreaFill
