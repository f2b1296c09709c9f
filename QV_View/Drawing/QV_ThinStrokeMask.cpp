// The mask's upkeep between segments: its cells grown to the clip box, the upright runs kept back written into it,
// and the pieces of a stroke that turns back on itself added into the sums.
#include "QV_View/Drawing/QV_ThinStrokeMask.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Rasteriser.h"

namespace QV_ThinStroke::detail {
namespace {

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

}  // namespace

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
    const int x0 = m.x0, y0 = m.y0, bottom = m.bottom;
    [[maybe_unused]] const int x1 = m.x1;  // for the sixteen-column loop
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

}  // namespace QV_ThinStroke::detail
