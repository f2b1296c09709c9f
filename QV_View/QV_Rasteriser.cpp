/*
 * Fills polygons with antialiased edges into a buffer of four-byte pixels, limited to a clip box.
 * fillPolygon collects the edges that matter, and each edge leaves signed coverage changes in
 * sparse per-row cell lists. Each row is then sorted, summed from left to right and blended as
 * spans of equal coverage. The edge list and the rows live in the state and are reused, so the
 * rows must be empty again when a fill ends, and one state serves one fill at a time.
 */
#include "QV_View/QV_Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/QV_Colour.h"
#include "QV_View/QV_Geometry.h"

namespace QV_Rasteriser {
namespace {

using V = vecT<float>;

// Divides by 255 without a division, rounding down, for products up to 255 * 255: 65025 + 1 + 254
// = 65280, and the shift gives 255.
inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// A cell holds the change of coverage from its column on, not the coverage of that one column.
// Only the last two cells are checked for a merge; a repeated column further back is simply
// appended, because writeRow sorts and sums the cells anyway.
void addToCell(QV_RasteriserState& s, int x, int y, float value) {
    if (value == 0.0f || x >= s.x1 || y < s.y0 || y >= s.y1) return;
    std::vector<QV_RasterCell>& row = s.rows[size_t(y - s.y0)];
    // The first cell always sits at the clip's left edge, which is what lets the branch below add
    // to row.front().
    if (row.empty()) row.push_back({s.x0, 0.0f});
    // Area left of the clip still covers the whole visible row.
    if (x <= s.x0) {
        row.front().value += value;
        return;
    }
    const size_t n = row.size();
    if (row[n - 1].x == x) row[n - 1].value += value;
    else if (n >= 2 && row[n - 2].x == x) row[n - 2].value += value;
    else row.push_back({x, value});
}

// The piece of an edge inside column x of row y: `area` (direction times height) split at its mean x.
void deposit(QV_RasteriserState& s, float column, int y, float area, float meanX) {
    if (column >= float(s.x1)) return;
    if (column + 1.0f <= float(s.x0)) {
        addToCell(s, s.x0, y, area);
        return;
    }
    const int x = int(column);
    // The two parts add up to area, so columns further right see the full change. A full-height
    // edge at x = 2.25 puts 0.75 into column 2 and 0.25 into column 3: pixel 2 is covered by 0.75
    // and the pixels from 3 on by 1.
    addToCell(s, x, y, area * (column + 1.0f - meanX));
    addToCell(s, x + 1, y, area * (meanX - column));
}

// One row's piece of an edge from (xa, ya) to (xb, yb), split into the columns it crosses; only columns inside
// the clip box are walked.
void depositRowPiece(QV_RasteriserState& s, int y, float direction, float xa, float xb, float height) {
    const float left = std::min(xa, xb);
    const float right = std::max(xa, xb);
    const float columnLeft = std::floor(left);
    // A piece within one column, vertical ones included, ends here, so right - left is above 0 in
    // the division below.
    if (right <= columnLeft + 1.0f) {
        deposit(s, columnLeft, y, direction * height, (xa + xb) * 0.5f);
        return;
    }
    const float perUnit = direction * height / (right - left);
    const float clipLeft = float(s.x0);
    const float clipRight = float(s.x1);
    float cx = left;
    if (cx < clipLeft) {
        const float to = std::min(right, clipLeft);
        // The part left of the clip needs no column split: its whole height counts for the row
        // from x0 on.
        addToCell(s, s.x0, y, perUnit * (to - cx));
        cx = to;
    }
    // What lies right of the clip changes no visible pixel and is dropped.
    const float end = std::min(right, clipRight);
    while (cx < end) {
        const float column = std::floor(cx);
        const float next = std::min(column + 1.0f, right);
        deposit(s, column, y, perUnit * (next - cx), (cx + next) * 0.5f);
        cx = next;
    }
}

void rasteriseEdge(QV_RasteriserState& s, V p, V q) {
    // Nearly vertical edges are made exactly vertical at their mean x, here and again below by
    // slope.
    if (std::fabs(p.x - q.x) < 0.01f) p.x = q.x = (p.x + q.x) * 0.5f;
    float direction = 1.0f;
    // Edges are walked from top to bottom; direction remembers the original sense, so that
    // opposite sides of a shape cancel. The slope cannot divide by 0, since collectEdges drops
    // horizontal edges.
    if (!(p.y < q.y)) {
        direction = -1.0f;
        std::swap(p, q);
    }
    float slope = (q.x - p.x) / (q.y - p.y);
    if (std::fabs(slope) < 0.001f) {
        p.x = q.x = (p.x + q.x) * 0.5f;
        slope = 0.0f;
    }
    // Cutting an end at the clip moves its x along the slope too, so the visible part keeps its
    // place.
    if (p.y < float(s.y0)) {
        p.x += slope * (float(s.y0) - p.y);
        p.y = float(s.y0);
    }
    if (q.y > float(s.y1)) {
        q.x -= slope * (q.y - float(s.y1));
        q.y = float(s.y1);
    }
    const float firstRow = std::floor(p.y);
    const float endRow = std::ceil(q.y);
    if (firstRow >= endRow) return;
    for (int y = int(firstRow); y < int(endRow); ++y) {
        const float ya = std::max(p.y, float(y));
        const float yb = std::min(q.y, float(y + 1));
        if (yb <= ya) continue;
        // Both x values are computed from p instead of being stepped from row to row, so rounding
        // errors do not build up along a long edge.
        const float xa = slope == 0.0f ? p.x : p.x + slope * (ya - p.y);
        const float xb = slope == 0.0f ? p.x : p.x + slope * (yb - p.y);
        depositRowPiece(s, y, direction, xa, xb, yb - ya);
    }
}

void collectEdges(QV_RasteriserState& s, const std::vector<V>& points) {
    s.edges.clear();
    const int count = int(points.size());
    const float top = float(s.y0);
    const float bottom = float(s.y1);
    const float right = float(s.x1);
    auto addEdge = [&](int a, int b) {
        const V p = points[size_t(a)];
        const V q = points[size_t(b)];
        if (p.y == q.y) return;
        // Edges wholly above, below or right of the clip cannot affect a visible pixel. Edges to
        // its left must stay, because they set the coverage of everything to their right.
        if (p.y < top && q.y < top) return;
        if (p.y >= bottom && q.y >= bottom) return;
        if (p.x >= right && q.x >= right) return;
        s.edges.push_back({p.x + q.x, a, b});
    };
    int start = 0;
    // Runs one step past the last point, so the final contour is closed like those that end at a
    // separator.
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[size_t(i)])) continue;
        for (int k = start; k + 1 < i; ++k) addEdge(k, k + 1);
        if (i - start >= 2) addEdge(i - 1, start);
        start = i + 1;
    }
    // The key is twice the edge's middle x. Going from left to right makes it likelier that
    // addToCell finds its column among the last two cells.
    std::sort(s.edges.begin(), s.edges.end(),
              [](const QV_RasterEdge& a, const QV_RasterEdge& b) { return a.key < b.key; });
}

struct RowColour {
    uint8_t bytes[4];
    uint32_t packed;
};

RowColour rowColourOf(const QV_Colour& colour) {
    RowColour c{};
    c.bytes[0] = uint8_t(int(colour.getRed() * 255.0f));
    c.bytes[1] = uint8_t(int(colour.getGreen() * 255.0f));
    c.bytes[2] = uint8_t(int(colour.getBlue() * 255.0f));
    c.bytes[3] = uint8_t(int(colour.getAlpha() * 255.0f));
    // Alpha is fixed at 255 here because writeSpan uses the packed form only for opaque colours.
    c.packed = uint32_t(c.bytes[0]) | uint32_t(c.bytes[1]) << 8 | uint32_t(c.bytes[2]) << 16 | 0xFF000000u;
    return c;
}

// Covers from up to but not including to. Long, fully covered opaque spans overwrite the pixels;
// the rest are blended.
void writeSpan(QV_RasteriserState& s, uint8_t* row, int from, int to, float coverage, const RowColour& colour) {
    const int alpha = colour.bytes[3];
    if (alpha == 255 && to - from > 4 && coverage > 0.999f) {
        for (int x = from; x < to; ++x) std::memcpy(row + x * 4, &colour.packed, 4);
    } else {
        const uint32_t m = uint32_t(std::min(255.0f, coverage * float(alpha)));
        // The source is scaled by m and the target by 255 - m, each rounded down, so their sum
        // cannot exceed 255 and needs no clamp. Opaque white at coverage 0.5 gives m = 127; over
        // white that is 127 + 128 = 255.
        const uint32_t source[4] = {div255(colour.bytes[0] * m), div255(colour.bytes[1] * m),
                                    div255(colour.bytes[2] * m), div255(255u * m)};
        const uint32_t keep = 255u - m;
        int x = from;
#if defined(__SSE2__)
        // Four pixels at a time: every product stays below 2^16, so 16-bit lanes give the same bytes.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keeps = _mm_set1_epi16(int16_t(keep));
        const __m128i sources =
            _mm_set1_epi32(int32_t(source[0] | source[1] << 8 | source[2] << 16 | source[3] << 24));
        for (; x + 4 <= to; x += 4) {
            uint8_t* pixels = row + x * 4;
            const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
            __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(target, zero), keeps);
            __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(target, zero), keeps);
            low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, one), _mm_srli_epi16(low, 8)), 8);
            high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, one), _mm_srli_epi16(high, 8)), 8);
            const __m128i blended = _mm_add_epi8(_mm_packus_epi16(low, high), sources);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), blended);
        }
#endif
        for (; x < to; ++x) {
            uint8_t* pixel = row + x * 4;
            for (int k = 0; k < 4; ++k) pixel[k] = uint8_t(source[k] + div255(pixel[k] * keep));
        }
    }
    s.filledPixels += to - from;
}

void writeRow(QV_RasteriserState& s, std::vector<QV_RasterCell>& cells, int y, const RowColour& colour) {
    // The running sum below is right only in column order, and edges may have added their cells
    // out of order.
    std::sort(cells.begin(), cells.end(), [](const QV_RasterCell& a, const QV_RasterCell& b) { return a.x < b.x; });
    uint8_t* row = s.pixels + ptrdiff_t(y) * s.rowBytes;
    float accumulated = 0.0f;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A shape from x = 2.25 to 5.5 leaves 0.75, 0.25, -0.5 and -0.5 in columns 2, 3, 5 and 6.
        // The sums are 0.75, 1, 0.5 and 0, and each one holds until the next cell's column.
        accumulated += cells[i].value;
        const int from = std::max(cells[i].x, s.x0);
        const int to = i + 1 < cells.size() ? std::min(cells[i + 1].x, s.x1) : s.x1;
        // Skips repeated columns until their last cell is added, and the tiny remainders that
        // rounding leaves after a shape has closed.
        if (to <= from || std::fabs(accumulated) <= 1e-5f) continue;
        // The absolute value makes either winding direction fill; the cap handles overlapping
        // contours that sum to more than 1.
        writeSpan(s, row, from, to, std::min(1.0f, std::fabs(accumulated)), colour);
    }
    cells.clear();
}

}  // namespace

void fillPolygon(QV_RasteriserState& s, const std::vector<V>& points) {
    if (points.size() < 3 || !s.pixels || s.x1 <= s.x0 || s.y1 <= s.y0) return;
    s.rows.resize(size_t(s.y1 - s.y0 + 1));
    QV_Rect box = QV_Rect::fromPoints(points[0], points[1]);
    for (const V& p : points) {
        if (!QV_Geometry::isSeparator(p)) box.include(p);
    }
    s.box = box;
#if defined(__SSE2__)
    // A small fill touches a few pixels in each of its rows, each row in other cache lines: ask for them all
    // now, so they arrive while the edges are walked.
    if (box.w < 256.0f && box.h < 256.0f && std::isfinite(box.x) && std::isfinite(box.y)) {
        const float boxTop = std::clamp(box.y, float(s.y0), float(s.y1));
        const float boxLeft = std::clamp(box.x, float(s.x0), float(s.x1));
        const int top = int(boxTop), bottom = std::min(s.y1 - 1, int(boxTop + box.h));
        const int left = int(boxLeft), right = std::min(s.x1 - 1, int(boxLeft + box.w));
        for (int y = top; y <= bottom && left <= right; ++y) {
            const char* row = reinterpret_cast<const char*>(s.pixels + ptrdiff_t(y) * s.rowBytes);
            // Steps by 16 pixels, which is 64 bytes; the extra 15 with the clamp to right make
            // sure the last pixel's cache line is requested too.
            for (int x = left; x <= right + 15; x += 16)
                _mm_prefetch(row + ptrdiff_t(std::min(x, right)) * 4, _MM_HINT_T0);
        }
    }
#endif
    collectEdges(s, points);
    for (const QV_RasterEdge& edge : s.edges) rasteriseEdge(s, points[size_t(edge.first)], points[size_t(edge.second)]);

    const int first = std::max(s.y0, int(box.y));
    const int last = std::min(s.y1 - 1, int(box.y + box.h));
    const bool gradient = s.fillKind == 1 && s.rowColour;
    float g0x = 0.0f, g0y = 0.0f, gdx = 0.0f, gdy = 0.0f, lengthSquared = 0.0f;
    if (gradient) {
        // The gradient line is given in fractions of the polygon's box and is turned into pixel
        // positions here.
        g0x = box.x + s.gradientLine[0] * box.w;
        g0y = box.y + s.gradientLine[1] * box.h;
        gdx = box.x + s.gradientLine[2] * box.w - g0x;
        gdy = box.y + s.gradientLine[3] * box.h - g0y;
        lengthSquared = gdx * gdx + gdy * gdy;
        s.gradientPoints[0] = g0x;
        s.gradientPoints[1] = g0y;
        s.gradientPoints[2] = g0x + gdx;
        s.gradientPoints[3] = g0y + gdy;
    }
    // Read for gradient fills as well, so s.colour must always be set.
    const RowColour plain = rowColourOf(*s.colour);
    for (int y = first; y <= last; ++y) {
        std::vector<QV_RasterCell>& cells = s.rows[size_t(y - s.y0)];
        if (cells.empty()) continue;
        if (!gradient) {
            writeRow(s, cells, y, plain);
            continue;
        }
        // Each row gets one colour, taken where the point (0, y) projects onto the gradient line.
        // With a vertical line from y = 10 to 30, row 20 gives t = 0.5; a line of length 0 gives
        // 0.
        const float t = lengthSquared > 0.0f ? ((0.0f - g0x) * gdx + (float(y) - g0y) * gdy) / lengthSquared : 0.0f;
        s.rowColour->setFromGradient(s.colour, t, 1.0f);
        writeRow(s, cells, y, rowColourOf(*s.rowColour));
    }
    // Rows the box rounding left out must not carry cells into the next fill. Edges only reach rows within the
    // box (and a row either side of it); a box that is not a number clears every row.
    size_t clearFirst = 0, clearEnd = s.rows.size();
    if (std::isfinite(box.y) && std::isfinite(box.y + box.h)) {
        const float top = std::floor(box.y) - 1.0f - float(s.y0);
        const float bottom = std::ceil(box.y + box.h) + 2.0f - float(s.y0);
        clearFirst = size_t(std::clamp(top, 0.0f, float(clearEnd)));
        clearEnd = size_t(std::clamp(bottom, float(clearFirst), float(clearEnd)));
    }
    for (size_t row = clearFirst; row < clearEnd; ++row) {
        if (!s.rows[row].empty()) s.rows[row].clear();
    }
}

}  // namespace QV_Rasteriser
