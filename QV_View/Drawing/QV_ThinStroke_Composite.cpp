// The mask blended into the pixels in the fill's plain colour: sixteen columns at a time with SSE2, thirty-two with
// AVX2 where the processor has it (those functions compiled for AVX2 by their own target attributes, the rest of the
// library without), one at a time elsewhere; every path gives the same bytes.
#include "QV_View/Drawing/QV_ThinStrokeMask.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(QV_THIN_STROKE_AVX2)
#include <immintrin.h>
#endif

#include "QV_View/Drawing/QV_Rasteriser.h"

namespace QV_ThinStroke::detail {
namespace {

#if !defined(__SSE2__)
// v / 255 rounded, for the blend a pixel at a time.
inline uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }
#else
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

}  // namespace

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
    // The mask's fields held apart from the spans written through pointers, which the compiler must assume may
    // change them.
    int32_t* const spans = m.rowSpans;
    uint8_t* const cellsOf = m.cells;
    const ptrdiff_t stride = m.stride;
    const int x0 = m.x0, y0 = m.y0, bottom = m.bottom;
    for (int y = m.top; y <= bottom; ++y) {
        int32_t* span = spans + 2 * (y - y0);
        const int first = span[0], last = span[1];
        span[0] = INT32_MAX;
        span[1] = INT32_MIN;
        uint8_t* cells = cellsOf + ptrdiff_t(y - y0) * stride - x0;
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

}  // namespace QV_ThinStroke::detail
