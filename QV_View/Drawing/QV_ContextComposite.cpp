// Compositing one drawing context's pixels into another's.
#include "QV_View/Drawing/QV_ContextComposite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The wide path needs per-function instruction targeting and a run-time processor query, so it is
// built only by compilers that define __GNUC__ on x86-64.
#define QV_COMPOSITE_AVX2 1
#endif

#include "QV_View/Drawing/QV_BlendPixel.h"
#include "QV_View/Drawing/QV_Context.h"

namespace QV_Composite {

// Picks the sampler from the sizes and the mode alone. A source 100 wide drawn 100.1 wide has a
// ratio of 0.999 and can be copied one to one; a source 10 wide drawn 10.15 wide has 0.985 and
// goes to Nearest; a difference above 0.2 pixels on either axis goes to Bilinear.
Path choosePath(int sourceWidth, int sourceHeight, const QV_Rect& d, int mode) {
    const bool nearSize = std::fabs(d.w - float(sourceWidth)) <= 0.2f && std::fabs(d.h - float(sourceHeight)) <= 0.2f;
    if (!nearSize) return Path::Bilinear;
    const float sx = float(sourceWidth) / d.w, sy = float(sourceHeight) / d.h;
    // The straight copy does source-over and nothing else, so any mode but kNormal takes the
    // Nearest path even at equal size.
    if (std::fabs(sx - 1.0f) < 0.01f && std::fabs(sy - 1.0f) < 0.01f && mode == QV_Blend::kNormal)
        return Path::StraightCopy;
    return Path::Nearest;
}

}  // namespace QV_Composite

namespace compositing {
namespace {

// Half-open box in the target's device pixels: right and bottom are the first column and row not
// written.
struct PixelBox {
    int left, top, right, bottom;
};

// A borrowed view of the source buffer, valid only while the source context keeps its pixels.
// rowLength counts pixels, not bytes.
struct SourceImage {
    const uint8_t* pixels;
    int width, height, rowLength;
    // Pixels outside the image read as transparent black.
    const uint8_t* at(int x, int y) const {
        // Static, because the caller keeps the returned pointer after this function has ended.
        static constexpr uint8_t kTransparent[4] = {0, 0, 0, 0};
        if (x < 0 || y < 0 || x >= width || y >= height) return kTransparent;
        // Widened before multiplying, so that the byte offset of a large image does not overflow
        // int.
        return pixels + (size_t(y) * size_t(rowLength) + size_t(x)) * 4;
    }
};

#if defined(QV_COMPOSITE_AVX2)
// The processor is asked once: the wider path gives the same bytes, only sooner.
bool hasAvx2() {
    // A function-local static is initialised once even when several threads arrive together.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// normalRow's arithmetic eight pixels at a time; returns how many pixels it did. A layer of lines is mostly
// transparent, and there nothing is added: each byte keeps (d * 255 + 127) >> 8 of itself, which is d from 0 to
// 127 and d - 1 above.
__attribute__((target("avx2"))) int normalRowAvx2(uint8_t* d, const uint8_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256(), rounding = _mm256_set1_epi16(127);
    const __m256i ones = _mm256_set1_epi8(char(0xFF));
    int i = 0;
    // Only whole groups of eight are done; the caller finishes the remaining 0 to 7 pixels.
    for (; i + 8 <= n; i += 8, s += 32, d += 32) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        // True only if all 32 bytes are zero, colour as well as alpha; a zero alpha with colour
        // left in it still takes the full path.
        if (_mm256_testz_si256(source, source)) {
            // Compared as signed bytes, 128 to 255 count as negative and give 0xFF, which adds as
            // -1: 200 becomes 199, as (200 * 255 + 127) >> 8 does, while 100 stays 100.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_add_epi8(target, _mm256_cmpgt_epi8(zero, target)));
            continue;
        }
        // Alpha is the fourth byte in memory, so the top byte of the little-endian word. It is
        // moved to the bottom and doubled twice: 0x80, 0x8080, 0x80808080.
        __m256i alpha = _mm256_srli_epi32(source, 24);
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 8));
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i keep = _mm256_xor_si256(alpha, ones);  // 255 - source alpha in every byte
        // The largest value, 255 * 255 + 127 = 65152, fits 16 bits only as unsigned, so the shift
        // must be the logical one.
        const __m256i low = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(target, zero), _mm256_unpacklo_epi8(keep, zero)),
                             rounding),
            8);
        // Unpacking and packing both work within each 128-bit half, so the pixels come back in
        // order without a permute.
        const __m256i high = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(target, zero), _mm256_unpackhi_epi8(keep, zero)),
                             rounding),
            8);
        // The kept part is at most 255 - alpha, so a premultiplied source cannot carry past 255.
        // With d = 200, s = 100 and alpha 128, the kept part is (200 * 127 + 127) >> 8 = 99 and
        // the result 199.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_add_epi8(_mm256_packus_epi16(low, high), source));
    }
    return i;
}
#endif

// Source-over of n pixels, four at a time: the same 16-bit products, rounding and wrapping byte sum as normalByte.
// A context composited into itself reads pixels it has already written, so there it goes pixel by pixel.
void normalRow(uint8_t* d, const uint8_t* s, int n, bool sameBuffer) {
    // One count runs through all the loops, each taking what the one before left: with AVX2, 15
    // pixels go as 8, 4 and 3.
    int i = 0;
#if defined(QV_COMPOSITE_AVX2)
    if (!sameBuffer && hasAvx2()) {
        i = normalRowAvx2(d, s, n);
        // The wide routine advanced its own copies of the pointers, so these must be moved by the
        // pixels it did.
        s += ptrdiff_t(i) * 4;
        d += ptrdiff_t(i) * 4;
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), rounding = _mm_set1_epi16(127), ones = _mm_set1_epi8(char(0xFF));
    for (; !sameBuffer && i + 4 <= n; i += 4, s += 16, d += 16) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i alpha = _mm_srli_epi32(source, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i keep = _mm_xor_si128(alpha, ones);  // 255 - source alpha in every byte
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(target, zero), _mm_unpacklo_epi8(keep, zero)), rounding),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(target, zero), _mm_unpackhi_epi8(keep, zero)), rounding),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi8(_mm_packus_epi16(low, high), source));
    }
#endif
    for (; i < n; ++i, s += 4, d += 4) {
        const uint32_t sa = s[3];
        for (int k = 0; k < 4; ++k) d[k] = QV_Blend::normalByte(d[k], s[k], sa);
    }
}

// Needs the size match that choosePath checks: source column x lands on target column dx0 + x with
// no resampling.
void straightCopy(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0) {
    // The box is rounded outwards and can reach past the source: at x = 10.7 a source 10 wide
    // gives a box ending at 21, but its last column is 19. A span of zero or less draws nothing.
    const int left = std::max(box.left, dx0), right = std::min(box.right, dx0 + src.width);
    const int top = std::max(box.top, dy0), bottom = std::min(box.bottom, dy0 + src.height);
    for (int y = top; y < bottom; ++y)
        normalRow(dst + (size_t(y) * size_t(dstRow) + size_t(left)) * 4, src.at(left - dx0, y - dy0), right - left,
                  src.pixels == dst);
}

// The box starts at or after dx0 and dy0, so the offsets are never negative and truncating after
// adding 0.5 rounds to the nearest source pixel.
void nearest(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0, float sx,
             float sy, int mode) {
    for (int y = box.top; y < box.bottom; ++y) {
        // May equal the source height: 10 rows drawn 10.15 high from y = 0 give a box of 11 rows,
        // and the last maps to int(10 * 0.985 + 0.5) = 10, which reads as transparent black.
        const int row = int(float(y - dy0) * sy + 0.5f);
        // Measured from dx0 and not from the box, so clipping the left side does not shift the
        // image.
        float column = float(box.left - dx0) * sx + 0.5f;
        uint8_t* d = dst + (size_t(y) * size_t(dstRow) + size_t(box.left)) * 4;
        for (int x = box.left; x < box.right; ++x, d += 4, column += sx)
            QV_Blend::blendPixel(d, src.at(int(column), row), mode);
    }
}

// Where each target column samples the source: the left column and the 8-bit weight of its right neighbour.
struct BilinearColumns {
    std::vector<int> left;
    // 0 to 254, since the fraction is below 1 and is truncated after scaling by 255.
    std::vector<int> weight;
#if defined(__SSE2__)
    // 255 - weight in the four 16-bit lanes of the left pixel, weight in those of the right one.
    struct Lanes {
        // Aligned because the row loop fetches each entry with the aligned load.
        alignas(16) int16_t lane[8];
    };
    std::vector<Lanes> weights;
#endif
};

// The tables keep their capacity between calls, so repeated composites of similar width do not
// allocate, and each thread has its own set. The next bilinear composite on the same thread
// overwrites them.
BilinearColumns& bilinearColumns() {
    thread_local BilinearColumns columns;
    return columns;
}

#if defined(__SSE2__)
struct BilinearRow {
    __m128i upper, lower;  // 255 - fy and fy in every 16-bit lane
};

// One bilinear sample from the 2 x 2 pixels at `p` (upper row) and `p + below`, blended into `d`: the same
// 16-bit products, shifts and wrapping byte sums as the scalar form, two source pixels per vector.
inline void bilinearPixel(uint8_t* d, const uint8_t* p, size_t below, __m128i columnWeights, const BilinearRow& row,
                          int mode) {
    const __m128i zero = _mm_setzero_si128(), rounding = _mm_set1_epi16(127), lowByte = _mm_set1_epi16(0xFF);
    // These are the four products of the scalar form: upper left and right here, lower left and
    // right below.
    const __m128i upperWeights = _mm_srli_epi16(_mm_mullo_epi16(columnWeights, row.upper), 8);
    const __m128i lowerWeights = _mm_srli_epi16(_mm_mullo_epi16(columnWeights, row.lower), 8);
    // Reads eight bytes, the pixel and its right neighbour, so the caller must have checked that
    // column x0 + 1 and row y0 + 1 exist.
    const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + below)), zero);
    __m128i sum = _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, upperWeights), rounding), 8),
                                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lower, lowerWeights), rounding), 8));
    // Lanes 4 to 7 hold the right pixel's share; shifting by eight bytes lays them over the left
    // pixel's. Only the low four lanes matter from here on.
    sum = _mm_and_si128(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), lowByte);  // the sample's four bytes
    if (mode == QV_Blend::kNormal || mode == QV_Blend::kSelected) {
        int32_t word;
        std::memcpy(&word, d, 4);
        const __m128i target = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
        // Lane 3 is the sample's alpha; it is spread over the four channels and turned into 255 -
        // alpha.
        const __m128i keep = _mm_xor_si128(_mm_shufflelo_epi16(sum, _MM_SHUFFLE(3, 3, 3, 3)), lowByte);
        const __m128i blended =
            _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(target, keep), rounding), 8), sum);
        // Masked before packing, because the saturating pack would clamp a sum above 255 where the
        // scalar form wraps.
        word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_and_si128(blended, lowByte), zero));
        std::memcpy(d, &word, 4);
        return;
    }
    const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(sum, zero));
    uint8_t sample[4];
    std::memcpy(sample, &word, 4);
    QV_Blend::blendPixel(d, sample, mode);
}
#endif

// Column positions and weights are the same for each row, so they are worked out once; each row
// then adds its own vertical weights.
void bilinear(const SourceImage& src, uint8_t* dst, int dstRow, const PixelBox& box, int dx0, int dy0, float sx,
              float sy, int mode) {
    BilinearColumns& columns = bilinearColumns();
    const int n = box.right - box.left;
    columns.left.resize(size_t(n));
    columns.weight.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        // With 100 source pixels over 200 target pixels sx is 0.5, so the fourth column samples at
        // 1.5: left column 1, weight 127.
        const float fx0 = float(box.left + i - dx0) * sx;
        const int x0 = int(fx0);
        columns.left[size_t(i)] = x0;
        columns.weight[size_t(i)] = int((fx0 - float(x0)) * 255.0f);
    }
#if defined(__SSE2__)
    columns.weights.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int16_t fx = int16_t(columns.weight[size_t(i)]), rest = int16_t(255 - fx);
        columns.weights[size_t(i)] = {{rest, rest, rest, rest, fx, fx, fx, fx}};
    }
#endif
    const bool normal = mode == QV_Blend::kNormal || mode == QV_Blend::kSelected;
    for (int y = box.top; y < box.bottom; ++y) {
        const float fy0 = float(y - dy0) * sy;
        const int y0 = int(fy0);
        const int fy = int((fy0 - float(y0)) * 255.0f);
        const bool rowsInside = y0 >= 0 && y0 + 1 < src.height;
        // Null when a neighbouring row is outside the image; it is used only under `inside`, which
        // implies rowsInside.
        const uint8_t* upper = rowsInside ? src.at(0, y0) : nullptr;
        const size_t below = size_t(src.rowLength) * 4;
#if defined(__SSE2__)
        const BilinearRow rowWeights{_mm_set1_epi16(short(255 - fy)), _mm_set1_epi16(short(fy))};
#endif
        uint8_t* d = dst + (size_t(y) * size_t(dstRow) + size_t(box.left)) * 4;
        for (int i = 0; i < n; ++i, d += 4) {
            const int x0 = columns.left[size_t(i)], fx = columns.weight[size_t(i)];
            // The last source column and row have no neighbour, so they go through at(), which
            // supplies transparent black; an enlarged image therefore fades out at its right and
            // bottom edges.
            const bool inside = rowsInside && x0 >= 0 && x0 + 1 < src.width;
#if defined(__SSE2__)
            if (inside) {
                const auto* lanes = reinterpret_cast<const __m128i*>(&columns.weights[size_t(i)]);
                bilinearPixel(d, upper + size_t(x0) * 4, below, _mm_load_si128(lanes), rowWeights, mode);
                continue;
            }
#endif
            const uint8_t* p[4];
            if (inside) {
                p[0] = upper + size_t(x0) * 4;
                p[1] = p[0] + 4;
                p[2] = p[0] + below;
                p[3] = p[2] + 4;
            } else {
                p[0] = src.at(x0, y0), p[1] = src.at(x0 + 1, y0), p[2] = src.at(x0, y0 + 1);
                p[3] = src.at(x0 + 1, y0 + 1);
            }
            // For fx = 64 and fy = 128 the weights are 94, 31, 95 and 32. Truncation keeps their
            // total at 254 or less.
            const int w[4] = {((255 - fx) * (255 - fy)) >> 8, (fx * (255 - fy)) >> 8, ((255 - fx) * fy) >> 8,
                              (fx * fy) >> 8};
            uint8_t sample[4];
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int j = 0; j < 4; ++j) sum += (w[j] * p[j][k] + 127) >> 8;
                // Each term is at most its weight, so the sum fits a byte.
                sample[k] = uint8_t(sum);
            }
            if (normal) {
                for (int k = 0; k < 4; ++k) d[k] = QV_Blend::normalByte(d[k], sample[k], sample[3]);
            } else {
                QV_Blend::blendPixel(d, sample, mode);
            }
        }
    }
}

}  // namespace
}  // namespace compositing

// Settles mode 0 and checks both buffers before handing over; a null destination is turned away by
// compositeInto.
void QV_Context::drawInto(QV_Context* target, const QV_Rect* destination, int blendMode) {
    if (!target) return;
    if (blendMode == 0) blendMode = target->getBlendMode();
    if (getPixels() && target->getPixels()) compositeInto(target, destination, blendMode);
}

// Turns an area in view units into the rectangle compositeInto expects, to be called on the
// target. That function adds the origin without scaling it, so it is taken off here: with origin
// 10 and scale 2, x = 5 gives (5 + 10) * 2 - 10 = 20, which later becomes device column 30. Sizes
// are only scaled.
QV_Rect QV_Context::compositeDestination(const QV_Rect& area) {
    const float scale = getScale();
    return {(area.x + origin_.x) * scale - origin_.x, (area.y + origin_.y) * scale - origin_.y, area.w * scale,
            area.h * scale};
}

// Stretches the whole source over `rect`, whose position is in device pixels less the target's
// origin and whose size is in device pixels.
void QV_Context::compositeInto(QV_Context* target, const QV_Rect* rect, int mode) {
    if (!target || !rect) return;
    uint8_t* dst = target->getPixels();
    const uint8_t* pixels = getPixels();
    if (!dst || !pixels) return;
    if (mode == 0) mode = target->getBlendMode();
    const QV_Rect d{rect->x + target->origin_.x, rect->y + target->origin_.y, rect->w, rect->h};
    // Written as negated comparisons so that NaN is rejected too; the sizes are divisors further
    // down.
    if (!(d.w > 0.0f) || !(d.h > 0.0f)) return;

    const QV_Rect clip = *target->getClipRect();
    const float scale = target->getScale();
    compositing::PixelBox box{};
    // The clip is scaled without the origin, as setScale lays it out from (0, 0). Edges round
    // outwards so that partly covered pixels are included: 10.3 to 20.6 becomes 10 to 21.
    box.left = int(std::floor(std::max(clip.x * scale, d.x)));
    box.top = int(std::floor(std::max(clip.y * scale, d.y)));
    box.right = int(std::ceil(std::min((clip.x + clip.w) * scale, d.x + d.w)));
    box.bottom = int(std::ceil(std::min((clip.y + clip.h) * scale, d.y + d.h)));
    // Only pixels that exist in the target are written.
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, target->getPixelWidth());
    box.bottom = std::min(box.bottom, target->getPixelHeight());
    if (box.right <= box.left || box.bottom <= box.top) return;

    const compositing::SourceImage src{pixels, getPixelWidth(), getPixelHeight(), getPixelRowLength()};
    // Source pixels per target pixel: below 1 enlarges, above 1 shrinks.
    const float sx = float(src.width) / d.w, sy = float(src.height) / d.h;
    // The fraction is dropped, so the image starts on a whole pixel: 10.7 becomes 10, and -5.5
    // becomes -5.
    const int dx0 = int(d.x), dy0 = int(d.y);
    const int dstRow = target->getPixelRowLength();
    switch (QV_Composite::choosePath(src.width, src.height, d, mode)) {
        // Takes neither ratios nor mode, since choosePath has already fixed them at about 1 and
        // kNormal.
        case QV_Composite::Path::StraightCopy: compositing::straightCopy(src, dst, dstRow, box, dx0, dy0); break;
        case QV_Composite::Path::Nearest: compositing::nearest(src, dst, dstRow, box, dx0, dy0, sx, sy, mode); break;
        case QV_Composite::Path::Bilinear: compositing::bilinear(src, dst, dstRow, box, dx0, dy0, sx, sy, mode); break;
    }
}
