#include "QV_View/Drawing/QV_Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

namespace QV_Rasteriser {
namespace {

using V = vecT<float>;
using RowColour = QV_RasterColour;

inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// std::floor without SSE4.1 is a library call; within the range where every float with a fraction converts to an
// int, truncating and stepping down gives the same value. Larger values, infinities and not a number keep the call.
inline float floorOf(float v) {
    if (!(std::fabs(v) < 8388608.0f)) return std::floor(v);
    const float t = float(int(v));
    return t > v ? t - 1.0f : t;
}

// A row coordinate in [low, high]; not a number gives low.
inline float clampedRow(float y, float low, float high) { return y >= low ? std::min(y, high) : low; }

// The cells of one row inside the clip box [x0, x1).
struct RowCells {
    std::vector<QV_RasterCell>& cells;
    int x0;
    int x1;

    [[gnu::always_inline]] void add(int x, float value) {
        if (value == 0.0f || x >= x1) return;
        if (cells.empty()) cells.push_back({x0, 0.0f});
        // Area left of the clip still covers the whole visible row.
        if (x <= x0) {
            cells.front().value += value;
            return;
        }
        const size_t n = cells.size();
        if (cells[n - 1].x == x) cells[n - 1].value += value;
        else if (n >= 2 && cells[n - 2].x == x) cells[n - 2].value += value;
        else cells.push_back({x, value});
    }

    // The piece of an edge inside column `column`: `area` (direction times height) split at its mean x.
    [[gnu::always_inline]] void deposit(float column, float area, float meanX) {
        if (column >= float(x1)) return;
        if (column + 1.0f <= float(x0)) {
            add(x0, area);
            return;
        }
        const int x = int(column);
        add(x, area * (column + 1.0f - meanX));
        add(x + 1, area * (meanX - column));
    }

    // One row's piece of an edge from xa to xb, split into the columns it crosses; only columns inside the clip
    // box are walked.
    [[gnu::always_inline]] void addPiece(float direction, float xa, float xb, float height) {
        const float left = std::min(xa, xb);
        const float right = std::max(xa, xb);
        const float columnLeft = floorOf(left);
        if (right <= columnLeft + 1.0f) {
            deposit(columnLeft, direction * height, (xa + xb) * 0.5f);
            return;
        }
        const float perUnit = direction * height / (right - left);
        const float clipLeft = float(x0);
        const float clipRight = float(x1);
        float cx = left;
        if (cx < clipLeft) {
            const float to = std::min(right, clipLeft);
            add(x0, perUnit * (to - cx));
            cx = to;
        }
        const float end = std::min(right, clipRight);
        if (!(cx < end)) return;
        // After the first column every piece starts on a whole column inside the clip box, where floor is the
        // value itself: stepping the column by one gives the same columns without a float-int round trip on the
        // loop's critical path.
        float column = floorOf(cx);
        while (true) {
            const float next = std::min(column + 1.0f, right);
            deposit(column, perUnit * (next - cx), (cx + next) * 0.5f);
            cx = next;
            if (!(cx < end)) break;
            column += 1.0f;
        }
    }
};

// An edge made ready for its rows: top to bottom, clipped to the rows of the clip box.
struct PreparedEdge {
    V p, q;
    float direction;
    float slope;
    float firstRow, endRow;
};

// False when the edge reaches no row.
[[gnu::always_inline]] inline bool prepareEdge(const QV_RasteriserState& s, V p, V q, PreparedEdge& e) {
    if (std::fabs(p.x - q.x) < 0.01f) p.x = q.x = (p.x + q.x) * 0.5f;
    float direction = 1.0f;
    if (!(p.y < q.y)) {
        direction = -1.0f;
        std::swap(p, q);
    }
    float slope = (q.x - p.x) / (q.y - p.y);
    if (std::fabs(slope) < 0.001f) {
        p.x = q.x = (p.x + q.x) * 0.5f;
        slope = 0.0f;
    }
    if (p.y < float(s.y0)) {
        p.x += slope * (float(s.y0) - p.y);
        p.y = float(s.y0);
    }
    if (q.y > float(s.y1)) {
        q.x -= slope * (q.y - float(s.y1));
        q.y = float(s.y1);
    }
    e = {p, q, direction, slope, std::floor(p.y), std::ceil(q.y)};
    return e.firstRow < e.endRow;  // also false when either is not a number
}

bool isUpright(const PreparedEdge& e) { return e.slope == 0.0f && std::isfinite(e.p.x); }

using UprightEdge = QV_RasterUprightEdge;

// False when the edge deposits nothing inside the clip box.
bool makeUpright(const QV_RasteriserState& s, const PreparedEdge& e, UprightEdge& u) {
    const float column = floorOf(e.p.x);
    if (column >= float(s.x1)) return false;
    u.top = e.p.y;
    u.bottom = e.q.y;
    u.direction = e.direction;
    u.column = column;
    u.meanX = (e.p.x + e.p.x) * 0.5f;
    u.leftOfClip = column + 1.0f <= float(s.x0);
    u.x = u.leftOfClip ? s.x0 : int(column);
    u.fullLeft = u.leftOfClip ? e.direction : e.direction * (column + 1.0f - u.meanX);
    u.fullRight = e.direction * (u.meanX - column);
    u.rowBegin = std::max(int(e.firstRow), s.y0);
    u.rowEnd = std::min(int(e.endRow), s.y1);
    return u.rowBegin < u.rowEnd;
}

// The edge's piece in row y (which the edge spans).
inline void depositUpright(RowCells& row, const UprightEdge& u, int y) {
    const float ya = std::max(u.top, float(y));
    const float yb = std::min(u.bottom, float(y + 1));
    if (yb <= ya) return;
    if (yb - ya != 1.0f) {
        row.deposit(u.column, u.direction * (yb - ya), u.meanX);
    } else {
        row.add(u.x, u.fullLeft);
        if (!u.leftOfClip) row.add(u.x + 1, u.fullRight);
    }
}

// Kept out of the fill's loop, as the compiler would otherwise inline it there and stop inlining the cell adds.
[[gnu::noinline]] void rasteriseEdge(QV_RasteriserState& s, V from, V to) {
    PreparedEdge e;
    if (!prepareEdge(s, from, to, e)) return;
    if (isUpright(e)) {
        UprightEdge u;
        if (!makeUpright(s, e, u)) return;
        for (int y = u.rowBegin; y < u.rowEnd; ++y) {
            RowCells row{s.rows[size_t(y - s.y0)], s.x0, s.x1};
            depositUpright(row, u, y);
        }
        return;
    }
    const V p = e.p;
    const float slope = e.slope;
    for (int y = int(e.firstRow); y < int(e.endRow); ++y) {
        const float ya = std::max(p.y, float(y));
        const float yb = std::min(e.q.y, float(y + 1));
        if (yb <= ya) continue;
        const float xa = slope == 0.0f ? p.x : p.x + slope * (ya - p.y);
        const float xb = slope == 0.0f ? p.x : p.x + slope * (yb - p.y);
        if (y < s.y0 || y >= s.y1) continue;
        RowCells row{s.rows[size_t(y - s.y0)], s.x0, s.x1};
        row.addPiece(e.direction, xa, xb, yb - ya);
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
        if (p.y < top && q.y < top) return;
        if (p.y >= bottom && q.y >= bottom) return;
        if (p.x >= right && q.x >= right) return;
        s.edges.push_back({p.x + q.x, a, b});
    };
    int start = 0;
    for (int i = 0; i <= count; ++i) {
        if (i < count && !QV_Geometry::isSeparator(points[size_t(i)])) continue;
        for (int k = start; k + 1 < i; ++k) addEdge(k, k + 1);
        if (i - start >= 2) addEdge(i - 1, start);
        start = i + 1;
    }
    std::sort(s.edges.begin(), s.edges.end(),
              [](const QV_RasterEdge& a, const QV_RasterEdge& b) { return a.key < b.key; });
}

void colourBytes(const QV_Colour& colour, uint8_t (&bytes)[4]) {
    bytes[0] = uint8_t(int(colour.getRed() * 255.0f));
    bytes[1] = uint8_t(int(colour.getGreen() * 255.0f));
    bytes[2] = uint8_t(int(colour.getBlue() * 255.0f));
    bytes[3] = uint8_t(int(colour.getAlpha() * 255.0f));
}

// Leaves the table of sources unwritten: a gradient sets a colour for every row.
void setRowColour(RowColour& c, const uint8_t (&bytes)[4]) {
    std::memcpy(c.bytes, bytes, 4);
    c.packed = uint32_t(c.bytes[0]) | uint32_t(c.bytes[1]) << 8 | uint32_t(c.bytes[2]) << 16 | 0xFF000000u;
    for (uint64_t& bits : c.ready) bits = 0;
}

void setRowColour(RowColour& c, const QV_Colour& colour) {
    uint8_t bytes[4];
    colourBytes(colour, bytes);
    setRowColour(c, bytes);
}


}  // namespace

// The sources depend on the bytes alone, so a fill in the colour of the one before keeps those worked out.
void useColour(RowColour& c, const QV_Colour& colour) {
    uint8_t bytes[4];
    colourBytes(colour, bytes);
    if (std::memcmp(bytes, c.bytes, 4) != 0 || c.packed == 0) setRowColour(c, bytes);
}

uint32_t sourceAt(RowColour& c, uint32_t m) {
    uint64_t& ready = c.ready[m >> 6];
    const uint64_t bit = uint64_t(1) << (m & 63);
    if (!(ready & bit)) {
        const uint32_t red = div255(c.bytes[0] * m);
        const uint32_t green = div255(c.bytes[1] * m);
        const uint32_t blue = div255(c.bytes[2] * m);
        const uint32_t alpha = div255(255u * m);
        c.sources[m] = red | green << 8 | blue << 16 | alpha << 24;
        ready |= bit;
    }
    return c.sources[m];
}

namespace {

// Source-over blending of one colour at one coverage; rows repeat the same coverage often, so the last one's
// premultiplied source is kept.
class SpanWriter {
public:
    SpanWriter(uint8_t* row, RowColour& colour) : row_(row), colour_(colour) {}

    void write(int from, int to, float coverage) {
        const int alpha = colour_.bytes[3];
        if (alpha == 255 && to - from > 4 && coverage > 0.999f) {
            store(from, to);
            return;
        }
        const uint32_t m = uint32_t(std::min(255.0f, coverage * float(alpha)));
        // An opaque colour at full coverage blends to the colour itself: the keep factor is 0 and
        // div255(c * 255) = c, so short spans (thin strokes, a fill's inner edge columns) are stored as well.
        if (m == 255) {
            store(from, to);
            return;
        }
        if (m != m_) prepare(m);
        blend(from, to);
    }

    // The same span in `rows` rows from `top` down: what write does in each row, decided once.
    void writeDown(uint8_t* top, ptrdiff_t rowBytes, int rows, int from, int to, float coverage) {
        const int alpha = colour_.bytes[3];
        bool plain = alpha == 255 && to - from > 4 && coverage > 0.999f;
        uint32_t m = 0;
        if (!plain) {
            m = uint32_t(std::min(255.0f, coverage * float(alpha)));
            plain = m == 255;
        }
        if (!plain && m != m_) prepare(m);
        // An upright edge's partial column is a span one pixel wide all the way down: the same store or blend,
        // without setting up a span per row.
        if (to - from == 1) {
            uint8_t* pixel = top + ptrdiff_t(from) * 4;
            if (plain) {
                for (int r = 0; r < rows; ++r, pixel += rowBytes) std::memcpy(pixel, &colour_.packed, 4);
                return;
            }
#if defined(__SSE2__)
            for (int r = 0; r < rows; ++r, pixel += rowBytes) blendPixel(pixel);
            return;
#endif
        }
        for (int r = 0; r < rows; ++r, top += rowBytes) {
            row_ = top;
            if (plain) store(from, to);
            else blend(from, to);
        }
    }

private:
    void blend(int from, int to) {
        int x = from;
#if defined(__SSE2__)
        // Four pixels at a time: every product stays below 2^16, so 16-bit lanes give the same bytes.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), keeps = keeps_;
        const __m128i sources = sources_;
        for (; x + 4 <= to; x += 4) {
            uint8_t* pixels = row_ + x * 4;
            const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
            __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(target, zero), keeps);
            __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(target, zero), keeps);
            low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, one), _mm_srli_epi16(low, 8)), 8);
            high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, one), _mm_srli_epi16(high, 8)), 8);
            const __m128i blended = _mm_add_epi8(_mm_packus_epi16(low, high), sources);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), blended);
        }
        // The edge pixels of a fill come one or two at a time: the same lanes, one pixel wide.
        for (; x < to; ++x) blendPixel(row_ + x * 4);
#endif
        for (; x < to; ++x) {
            uint8_t* pixel = row_ + x * 4;
            for (int k = 0; k < 4; ++k)
                pixel[k] = uint8_t(((sourcePacked_ >> (8 * k)) & 255u) + div255(pixel[k] * keep_));
        }
    }

#if defined(__SSE2__)
    [[gnu::always_inline]] void blendPixel(uint8_t* pixel) const {
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        int32_t bytes;
        std::memcpy(&bytes, pixel, 4);
        __m128i value = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), keeps_);
        value = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(value, one), _mm_srli_epi16(value, 8)), 8);
        bytes = _mm_cvtsi128_si32(_mm_add_epi8(_mm_packus_epi16(value, zero), sources_));
        std::memcpy(pixel, &bytes, 4);
    }
#endif

    void store(int from, int to) {
        uint8_t* pixels = row_ + from * 4;
        int x = from;
#if defined(__SSE2__)
        const __m128i packed = _mm_set1_epi32(int32_t(colour_.packed));
        for (; x + 4 <= to; x += 4, pixels += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), packed);
#endif
        for (; x < to; ++x, pixels += 4) std::memcpy(pixels, &colour_.packed, 4);
    }

    void prepare(uint32_t m) {
        m_ = m;
        sourcePacked_ = sourceAt(colour_, m);
        keep_ = 255u - m;
#if defined(__SSE2__)
        keeps_ = _mm_set1_epi16(int16_t(keep_));
        sources_ = _mm_set1_epi32(int32_t(sourcePacked_));
#endif
    }

    uint8_t* row_;
    RowColour& colour_;
    uint32_t m_ = 256;  // no coverage prepared yet
    uint32_t sourcePacked_ = 0;
    uint32_t keep_ = 0;
#if defined(__SSE2__)
    __m128i keeps_ = _mm_setzero_si128();
    __m128i sources_ = _mm_setzero_si128();
#endif
};

bool strictlyIncreasing(const std::vector<QV_RasterCell>& cells) {
    for (size_t i = 1; i < cells.size(); ++i) {
        if (!(cells[i - 1].x < cells[i].x)) return false;
    }
    return true;
}

// The spans of one row's cells, as writeRow finds them, into s.uprightSpans; empties the cells.
void makeSpans(QV_RasteriserState& s, std::vector<QV_RasterCell>& cells) {
    std::vector<QV_RasterSpan>& spans = s.uprightSpans;
    spans.clear();
    // Cells at one column are summed in the order the sort leaves them, so the sort runs unless there is nothing
    // it could move.
    if (!strictlyIncreasing(cells)) {
        std::sort(cells.begin(), cells.end(),
                  [](const QV_RasterCell& a, const QV_RasterCell& b) { return a.x < b.x; });
    }
    float accumulated = 0.0f;
    const size_t count = cells.size();
    for (size_t i = 0; i < count; ++i) {
        accumulated += cells[i].value;
        const int from = std::max(cells[i].x, s.x0);
        const int to = i + 1 < count ? std::min(cells[i + 1].x, s.x1) : s.x1;
        if (to <= from || std::fabs(accumulated) <= 1e-5f) continue;
        spans.push_back({from, to, std::min(1.0f, std::fabs(accumulated))});
    }
    cells.clear();
}

void writeSpans(QV_RasteriserState& s, int y, RowColour& colour) {
    SpanWriter writer(s.pixels + ptrdiff_t(y) * s.rowBytes, colour);
    for (const QV_RasterSpan& span : s.uprightSpans) {
        writer.write(span.from, span.to, span.coverage);
        s.filledPixels += span.to - span.from;
    }
}

// Rows [y, end) of an upright fill share their spans: each span is blended down its rows at once, so its coverage
// is prepared once for the whole run instead of once per row. Spans of a row never overlap, so the order in which
// the pixels are written does not change them.
void writeSpanRun(QV_RasteriserState& s, int y, int end, RowColour& colour) {
    uint8_t* top = s.pixels + ptrdiff_t(y) * s.rowBytes;
    SpanWriter writer(top, colour);
    for (const QV_RasterSpan& span : s.uprightSpans) {
        writer.writeDown(top, s.rowBytes, end - y, span.from, span.to, span.coverage);
        s.filledPixels += (span.to - span.from) * (end - y);
    }
}

void writeRow(QV_RasteriserState& s, std::vector<QV_RasterCell>& cells, int y, RowColour& colour) {
    // Cells at one column are summed in the order the sort leaves them, so the sort runs unless there is nothing
    // it could move.
    if (!strictlyIncreasing(cells)) {
        std::sort(cells.begin(), cells.end(),
                  [](const QV_RasterCell& a, const QV_RasterCell& b) { return a.x < b.x; });
    }
    SpanWriter writer(s.pixels + ptrdiff_t(y) * s.rowBytes, colour);
    float accumulated = 0.0f;
    const size_t count = cells.size();
    for (size_t i = 0; i < count; ++i) {
        accumulated += cells[i].value;
        const int from = std::max(cells[i].x, s.x0);
        const int to = i + 1 < count ? std::min(cells[i + 1].x, s.x1) : s.x1;
        if (to <= from || std::fabs(accumulated) <= 1e-5f) continue;
        writer.write(from, to, std::min(1.0f, std::fabs(accumulated)));
        s.filledPixels += to - from;
    }
    cells.clear();
}

// Rectangles, their frames and other fills whose edges are all upright: only the rows where an edge begins, ends
// or covers part of the row build their cells (the same calls in the same edge order as rasteriseEdge makes);
// every other row has the cells, and so the spans, of the row above. False, with nothing done, for other fills.
constexpr size_t kMaxUprightEdges = 16;

bool collectUprightEdges(QV_RasteriserState& s, const std::vector<V>& points) {
    if (s.edges.size() > kMaxUprightEdges) return false;
    s.uprightEdges.clear();
    for (const QV_RasterEdge& edge : s.edges) {
        PreparedEdge e;
        if (!prepareEdge(s, points[size_t(edge.first)], points[size_t(edge.second)], e)) continue;
        if (!isUpright(e)) return false;
        UprightEdge u;
        if (makeUpright(s, e, u)) s.uprightEdges.push_back(u);
    }
    return true;
}

// The rows in [first, last] where the cells change, in order: a few per edge, however tall the fill, so a tall
// fill spends nothing on its unchanged rows.
void markUprightRowChanges(QV_RasteriserState& s, int first, int last) {
    std::vector<int32_t>& changes = s.rowChanges;
    changes.clear();
    const auto mark = [&](int y) {
        if (y >= first && y <= last) changes.push_back(y);
    };
    mark(first);
    for (const UprightEdge& u : s.uprightEdges) {
        mark(u.rowBegin);
        mark(u.rowBegin + 1);
        mark(u.rowEnd - 1);
        mark(u.rowEnd);
    }
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
}

void buildUprightRow(QV_RasteriserState& s, std::vector<QV_RasterCell>& cells, int y) {
    cells.clear();
    RowCells row{cells, s.x0, s.x1};
    for (const UprightEdge& u : s.uprightEdges) {
        if (y >= u.rowBegin && y < u.rowEnd) depositUpright(row, u, y);
    }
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
            for (int x = left; x <= right + 15; x += 16)
                _mm_prefetch(row + ptrdiff_t(std::min(x, right)) * 4, _MM_HINT_T0);
        }
    }
#endif
    collectEdges(s, points);
    const bool upright = collectUprightEdges(s, points);
    if (!upright) {
        for (const QV_RasterEdge& edge : s.edges)
            rasteriseEdge(s, points[size_t(edge.first)], points[size_t(edge.second)]);
    }

    // Clamped to the target rows as floats first: a far-off or not-a-number box edge has no int.
    const int first = std::max(s.y0, int(clampedRow(box.y, float(s.y0), float(s.y1))));
    const int last = std::min(s.y1 - 1, int(clampedRow(box.y + box.h, float(s.y0) - 1.0f, float(s.y1))));
    const bool gradient = s.fillKind == 1 && s.rowColour;
    float g0x = 0.0f, g0y = 0.0f, gdx = 0.0f, gdy = 0.0f, lengthSquared = 0.0f;
    if (gradient) {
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
    RowColour& plain = s.plainColour;
    useColour(plain, *s.colour);
    RowColour gradientRow;
    if (upright && first <= last) markUprightRowChanges(s, first, last);
    std::vector<QV_RasterCell>& uprightCells = s.uprightCells;
    size_t nextChange = 0;
    const bool inRuns = upright && !gradient;
    if (inRuns) {
        for (int y = first; y <= last;) {
            if (nextChange < s.rowChanges.size() && s.rowChanges[nextChange] == y) {
                ++nextChange;
                buildUprightRow(s, uprightCells, y);
                makeSpans(s, uprightCells);
            }
            const int end = nextChange < s.rowChanges.size() ? std::min(last + 1, s.rowChanges[nextChange]) : last + 1;
            if (!s.uprightSpans.empty()) writeSpanRun(s, y, end, plain);
            y = end;
        }
    }
    for (int y = first; !inRuns && y <= last; ++y) {
        if (upright) {
            if (nextChange < s.rowChanges.size() && s.rowChanges[nextChange] == y) {
                ++nextChange;
                buildUprightRow(s, uprightCells, y);
                makeSpans(s, uprightCells);
            }
            if (s.uprightSpans.empty()) continue;
        } else if (s.rows[size_t(y - s.y0)].empty()) {
            continue;
        }
        RowColour& colour = gradient ? gradientRow : plain;
        if (gradient) {
            const float t =
                lengthSquared > 0.0f ? ((0.0f - g0x) * gdx + (float(y) - g0y) * gdy) / lengthSquared : 0.0f;
            s.rowColour->setFromGradient(s.colour, t, 1.0f);
            setRowColour(gradientRow, *s.rowColour);
        }
        if (upright) writeSpans(s, y, colour);
        else writeRow(s, s.rows[size_t(y - s.y0)], y, colour);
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
