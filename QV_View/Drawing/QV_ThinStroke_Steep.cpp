// The steep segments' walk over their rows, eight rows at a time with AVX2: compiled for AVX2 by the function's own
// target attribute (the rest of the library stays without it) and taken only where the processor has it.
#include "QV_View/Drawing/QV_ThinStrokeMask.h"

#if defined(QV_THIN_STROKE_AVX2)

#include <immintrin.h>

#include <cstring>

namespace QV_ThinStroke::detail {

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

template void steepRows<true>(Mask& m, const SegmentWalk& w, int first, int last);
template void steepRows<false>(Mask& m, const SegmentWalk& w, int first, int last);

}  // namespace QV_ThinStroke::detail

#endif
