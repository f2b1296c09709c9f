// The drawing context's blurs: one-pole smoothing along rows and columns, the Gaussian blur and the edge filter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QV_BLURS_AVX2 1
#endif

#include "QV_View/Drawing/QV_Context.h"

namespace blurs {
namespace {

// One line of pixels in walking order: `count` pixels from `first`, `stride` bytes apart (negative to walk back).
struct Line {
    uint8_t* first;
    ptrdiff_t stride;
    int count;
};

enum class Pass { LeftToRight, RightToLeft, Down, Up };

// Calls f(line) for every row or column of the buffer, walked in the pass's direction.
template <typename F>
void forEachLine(QV_Context& c, Pass pass, F&& f) {
    uint8_t* pixels = c.getPixels();
    if (!pixels) return;
    const int w = c.getPixelWidth(), h = c.getPixelHeight();
    const ptrdiff_t row = ptrdiff_t(c.getPixelRowLength()) * 4;
    if (w <= 0 || h <= 0) return;
    switch (pass) {
        case Pass::LeftToRight:
            for (int y = 0; y < h; ++y) f(Line{pixels + y * row, 4, w});
            break;
        case Pass::RightToLeft:
            for (int y = 0; y < h; ++y) f(Line{pixels + y * row + (w - 1) * 4, -4, w});
            break;
        case Pass::Down:
            for (int x = 0; x < w; ++x) f(Line{pixels + x * 4, row, h});
            break;
        case Pass::Up:
            for (int x = 0; x < w; ++x) f(Line{pixels + (h - 1) * row + x * 4, -row, h});
            break;
    }
}

// v += (b - v) * k per byte, k growing by `ramp` after every pixel; the byte becomes trunc(v).
void smoothLine(const Line& line, float k, float ramp) {
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t* p = line.first;
    for (int i = 0; i < line.count; ++i, p += line.stride, k += ramp)
        for (int c = 0; c < 4; ++c) {
            v[c] += (float(p[c]) - v[c]) * k;
            p[c] = uint8_t(int(v[c]));
        }
}

#if defined(__SSE2__)
// One pixel of the running smoothing, four channels at once with the scalar arithmetic of smoothLine:
// v += (b - v) * k per channel, and the byte keeps the low 8 bits of trunc(v) as the scalar conversion does.
inline __m128 smoothPixel(uint8_t* p, __m128 v, __m128 k) {
    int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    v = _mm_add_ps(v, _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(wide), v), k));
    const __m128i low = _mm_and_si128(_mm_cvttps_epi32(v), _mm_set1_epi32(0xFF));
    const __m128i half = _mm_packs_epi32(low, low);
    word = _mm_cvtsi128_si32(_mm_packus_epi16(half, half));
    std::memcpy(p, &word, 4);
    return v;
}
#endif

#if defined(QV_BLURS_AVX2)
// The processor is asked once: the wider paths below give the same bytes, only sooner.
bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

// One row of the vertical passes, eight pixels per step, with the arithmetic of smoothLine in every lane.
// Returns how many pixels it did; the caller finishes the rest.
__attribute__((target("avx2"))) int smoothRowOfColumnsAvx2(uint8_t* p, float* v, int w, float k) {
    const __m256 kk = _mm256_set1_ps(k);
    const __m256i mask = _mm256_set1_epi32(0xFF);
    // packs and packus work per 128-bit half: they leave pixels 0,2,4,6 in the low half and 1,3,5,7 in the high.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        uint8_t* q = p + 4 * x;
        float* r = v + 4 * x;
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16));
        const __m256i words[4] = {_mm256_cvtepu8_epi32(lo), _mm256_cvtepu8_epi32(_mm_srli_si128(lo, 8)),
                                  _mm256_cvtepu8_epi32(hi), _mm256_cvtepu8_epi32(_mm_srli_si128(hi, 8))};
        __m256i out[4];
        for (int n = 0; n < 4; ++n) {
            __m256 value = _mm256_loadu_ps(r + 8 * n);
            value = _mm256_add_ps(value, _mm256_mul_ps(_mm256_sub_ps(_mm256_cvtepi32_ps(words[n]), value), kk));
            _mm256_storeu_ps(r + 8 * n, value);
            out[n] = _mm256_and_si256(_mm256_cvttps_epi32(value), mask);
        }
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packs_epi32(out[0], out[1]), _mm256_packs_epi32(out[2], out[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_permutevar8x32_epi32(packed, order));
    }
    return x;
}
#endif

// The vertical passes walk the buffer a row at a time with one running value per column and channel: the same
// arithmetic as smoothLine down each column, in an order that keeps to the cache.
void smoothColumns(QV_Context& c, Pass pass, float k, float ramp) {
    uint8_t* pixels = c.getPixels();
    const int w = c.getPixelWidth(), h = c.getPixelHeight();
    if (!pixels || w <= 0 || h <= 0) return;
    const ptrdiff_t row = ptrdiff_t(c.getPixelRowLength()) * 4;
    thread_local std::vector<float> running;
    running.assign(size_t(w) * 4, 0.0f);
    float* v = running.data();
#if defined(QV_BLURS_AVX2)
    const bool wide = hasAvx2();
#endif
    for (int i = 0; i < h; ++i, k += ramp) {
        uint8_t* p = pixels + ptrdiff_t(pass == Pass::Down ? i : h - 1 - i) * row;
#if defined(__SSE2__)
        const __m128 kk = _mm_set1_ps(k);
        const __m128i zero = _mm_setzero_si128();
        const __m128i mask = _mm_set1_epi32(0xFF);
        int x = 0;
#if defined(QV_BLURS_AVX2)
        if (wide) x = smoothRowOfColumnsAvx2(p, v, w, k);
#endif
        // Four pixels per step: sixteen bytes widened to floats, smoothed and narrowed back.
        for (; x + 4 <= w; x += 4) {
            uint8_t* q = p + 4 * x;
            float* r = v + 4 * x;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
            const __m128i words[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                                      _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
            __m128i out[4];
            for (int n = 0; n < 4; ++n) {
                __m128 value = _mm_loadu_ps(r + 4 * n);
                value = _mm_add_ps(value, _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(words[n]), value), kk));
                _mm_storeu_ps(r + 4 * n, value);
                out[n] = _mm_and_si128(_mm_cvttps_epi32(value), mask);
            }
            const __m128i packed =
                _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(q), packed);
        }
        for (; x < w; ++x) _mm_storeu_ps(v + 4 * x, smoothPixel(p + 4 * x, _mm_loadu_ps(v + 4 * x), kk));
#else
        for (int e = 0; e < w * 4; ++e) {
            v[e] += (float(p[e]) - v[e]) * k;
            p[e] = uint8_t(int(v[e]));
        }
#endif
    }
}

#if defined(QV_BLURS_AVX2)
// The horizontal passes eight rows side by side, two rows to a register: the rows' chains are those of smoothLine.
// Each row's pixels are read and written four at a time, and each step picks its pixel out of the four loaded.
// Returns how many rows it did; the caller finishes the rest.
// The direction is a template argument, so that which of the four loaded pixels each step takes is known when
// compiling and the step's bytes stay in registers.
template <bool forward>
__attribute__((target("avx2"))) int smoothRowsAvx2(uint8_t* pixels, ptrdiff_t row, int w, int h, float k, float ramp) {
    constexpr int kPairs = 4;
    const ptrdiff_t step = forward ? 4 : -4;
    const __m256i mask = _mm256_set1_epi32(0xFF);
    // The bytes of pixel n of four, each widened to its own 32-bit lane, in both halves.
    __m256i pick[4];
    for (int n = 0; n < 4; ++n) {
        const int b = 4 * n;
        pick[n] = _mm256_setr_epi8(char(b), -1, -1, -1, char(b + 1), -1, -1, -1, char(b + 2), -1, -1, -1, char(b + 3),
                                   -1, -1, -1, char(b), -1, -1, -1, char(b + 1), -1, -1, -1, char(b + 2), -1, -1, -1,
                                   char(b + 3), -1, -1, -1);
    }
    int y = 0;
    for (; y + 2 * kPairs <= h; y += 2 * kPairs) {
        __m256 v[kPairs] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
        uint8_t* p[2 * kPairs];
        for (int r = 0; r < 2 * kPairs; ++r) p[r] = pixels + (y + r) * row + (forward ? 0 : (w - 1) * 4);
        float kk = k;
        int i = 0;
        for (; i + 4 <= w; i += 4) {
            __m256 factors[4];
            for (int j = 0; j < 4; ++j, kk += ramp) factors[j] = _mm256_set1_ps(kk);
            for (int n = 0; n < kPairs; ++n) {
                // The four pixels from here on in walking order, lowest address first.
                uint8_t* a = forward ? p[2 * n] : p[2 * n] - 12;
                uint8_t* b = forward ? p[2 * n + 1] : p[2 * n + 1] - 12;
                const __m256i both = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
                __m256i out[4];
                for (int j = 0; j < 4; ++j) {
                    const int at = forward ? j : 3 - j;
                    const __m256 value = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(both, pick[at]));
                    v[n] = _mm256_add_ps(v[n], _mm256_mul_ps(_mm256_sub_ps(value, v[n]), factors[j]));
                    out[at] = _mm256_and_si256(_mm256_cvttps_epi32(v[n]), mask);
                }
                const __m256i bytes =
                    _mm256_packus_epi16(_mm256_packs_epi32(out[0], out[1]), _mm256_packs_epi32(out[2], out[3]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(bytes));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(bytes, 1));
                p[2 * n] += 4 * step;
                p[2 * n + 1] += 4 * step;
            }
        }
        for (; i < w; ++i, kk += ramp) {
            const __m256 factor = _mm256_set1_ps(kk);
            for (int n = 0; n < kPairs; ++n) {
                uint8_t* a = p[2 * n];
                uint8_t* b = p[2 * n + 1];
                int32_t wa, wb;
                std::memcpy(&wa, a, 4);
                std::memcpy(&wb, b, 4);
                const __m128i both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(wa), _mm_cvtsi32_si128(wb));
                v[n] = _mm256_add_ps(
                    v[n], _mm256_mul_ps(_mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(both)), v[n]), factor));
                const __m256i low = _mm256_and_si256(_mm256_cvttps_epi32(v[n]), mask);
                const __m256i half = _mm256_packs_epi32(low, low);
                const __m256i bytes = _mm256_packus_epi16(half, half);
                wa = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
                wb = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
                std::memcpy(a, &wa, 4);
                std::memcpy(b, &wb, 4);
                p[2 * n] += step;
                p[2 * n + 1] += step;
            }
        }
    }
    return y;
}
#endif

// The horizontal passes smooth four rows side by side: each row is still its own chain of the same arithmetic,
// but four chains keep the processor busy where one waits on every step.
void smoothRows(QV_Context& c, Pass pass, float k, float ramp) {
    uint8_t* pixels = c.getPixels();
    const int w = c.getPixelWidth(), h = c.getPixelHeight();
    if (!pixels || w <= 0 || h <= 0) return;
    const ptrdiff_t row = ptrdiff_t(c.getPixelRowLength()) * 4;
    const bool forward = pass == Pass::LeftToRight;
    const ptrdiff_t step = forward ? 4 : -4;
    int y = 0;
#if defined(QV_BLURS_AVX2)
    if (hasAvx2())
        y = forward ? smoothRowsAvx2<true>(pixels, row, w, h, k, ramp) : smoothRowsAvx2<false>(pixels, row, w, h, k, ramp);
#endif
#if defined(__SSE2__)
    constexpr int kRows = 4;
    for (; y + kRows <= h; y += kRows) {
        __m128 v[kRows] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        uint8_t* p[kRows];
        for (int r = 0; r < kRows; ++r) p[r] = pixels + (y + r) * row + (forward ? 0 : (w - 1) * 4);
        float kk = k;
        for (int i = 0; i < w; ++i, kk += ramp) {
            const __m128 factor = _mm_set1_ps(kk);
            for (int r = 0; r < kRows; ++r) {
                v[r] = smoothPixel(p[r], v[r], factor);
                p[r] += step;
            }
        }
    }
#endif
    for (; y < h; ++y) smoothLine(Line{pixels + y * row + (forward ? 0 : (w - 1) * 4), step, w}, k, ramp);
}

void smoothPass(QV_Context& c, Pass pass, float k, float ramp) {
    if (pass == Pass::Down || pass == Pass::Up) smoothColumns(c, pass, k, ramp);
    else smoothRows(c, pass, k, ramp);
}

void smooth(QV_Context& c, Pass pass, float k) { smoothPass(c, pass, k, 0.0f); }

// The buffers of the Gaussian blur, kept per thread so that repeated blurs allocate nothing.
struct GaussScratch {
    std::vector<float> line;   // one source row as floats, with `k` transparent pixels at both ends
    std::vector<float> rows;   // 2k + 1 rows after the horizontal pass, as floats: row j in slot j % (2k + 1)
    std::vector<float> sums;   // one row of weighted sums
};

GaussScratch& gaussScratch() {
    thread_local GaussScratch scratch;
    return scratch;
}

constexpr int kMaxGaussHalfWidth = 15;  // 31 taps

// out[e] = the sum over t of weights[t] * from[t][e], added in the order of t. Eight floats at a time stay in
// registers through all taps; every sum still starts at 0 and adds its taps one by one, as single floats.
void weightedSums(float* out, const float* const* from, const float* weights, int taps, size_t count) {
    size_t e = 0;
#if defined(__SSE2__)
    for (; e + 8 <= count; e += 8) {
        __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
        for (int t = 0; t < taps; ++t) {
            const __m128 wt = _mm_set1_ps(weights[t]);
            a = _mm_add_ps(a, _mm_mul_ps(wt, _mm_loadu_ps(from[t] + e)));
            b = _mm_add_ps(b, _mm_mul_ps(wt, _mm_loadu_ps(from[t] + e + 4)));
        }
        _mm_storeu_ps(out + e, a);
        _mm_storeu_ps(out + e + 4, b);
    }
#endif
    for (; e < count; ++e) {
        float sum = 0.0f;
        for (int t = 0; t < taps; ++t) sum += weights[t] * from[t][e];
        out[e] = sum;
    }
}

// Colours are held at their alpha, alpha at 255.
void storeSums(const float* sums, int count, uint8_t* pixels) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 most = _mm_set1_ps(255.0f);
    for (; i + 4 <= count; i += 4, sums += 16, pixels += 16) {
        __m128i whole[4];
        for (int n = 0; n < 4; ++n) {
            const __m128 s = _mm_loadu_ps(sums + n * 4);
            // minps(a, b) is a < b ? a : b, as std::min(b, a): the same choice for every value here.
            const __m128 alpha = _mm_min_ps(_mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 3, 3, 3)), most);
            whole[n] = _mm_cvttps_epi32(_mm_min_ps(s, alpha));
        }
        const __m128i bytes =
            _mm_packus_epi16(_mm_packs_epi32(whole[0], whole[1]), _mm_packs_epi32(whole[2], whole[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), bytes);
    }
#endif
    for (; i < count; ++i, sums += 4, pixels += 4) {
        const float alpha = std::min(255.0f, sums[3]);
        for (int c = 0; c < 3; ++c) pixels[c] = uint8_t(int(std::min(alpha, sums[c])));
        pixels[3] = uint8_t(int(alpha));
    }
}

// Each pixel is the weighted sum of its 2k + 1 neighbours along the row, then along the column; taps outside
// the buffer are left out (along rows they add transparent pixels, which changes no sum).
void gaussBlur(uint8_t* pixels, int w, int h, size_t rowBytes, const float* weights, int k) {
    GaussScratch& scratch = gaussScratch();
    const size_t rowFloats = size_t(w) * 4;
    const int slots = 2 * k + 1;
    scratch.line.assign(rowFloats + size_t(k) * 8, 0.0f);
    scratch.rows.resize(rowFloats * size_t(slots));
    scratch.sums.resize(rowFloats);
    float* line = scratch.line.data() + size_t(k) * 4;
    float* sums = scratch.sums.data();
    const float* from[2 * kMaxGaussHalfWidth + 1];
    for (int t = 0; t < slots; ++t) from[t] = line + (t - k) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels + size_t(y) * rowBytes;
        for (size_t e = 0; e < rowFloats; ++e) line[e] = float(p[e]);
        weightedSums(sums, from, weights, slots, rowFloats);
        storeSums(sums, w, p);
    }
    // Rows are written in place: a row is taken as floats before it is overwritten, and kept until no later row
    // needs it.
    auto slotOf = [&](int j) { return scratch.rows.data() + size_t(j % slots) * rowFloats; };
    auto take = [&](int j) {
        const uint8_t* p = pixels + size_t(j) * rowBytes;
        float* row = slotOf(j);
        for (size_t e = 0; e < rowFloats; ++e) row[e] = float(p[e]);
    };
    for (int j = 0; j < std::min(h, k); ++j) take(j);
    for (int y = 0; y < h; ++y) {
        if (y + k < h) take(y + k);
        const int first = std::max(0, y - k), last = std::min(h - 1, y + k);
        for (int j = first; j <= last; ++j) from[j - first] = slotOf(j);
        weightedSums(sums, from, weights + (first - y + k), last - first + 1, rowFloats);
        storeSums(sums, w, pixels + size_t(y) * rowBytes);
    }
}

void edgeLine(const Line& line, float amount) {
    float y[3] = {0.0f, 0.0f, 0.0f};
    uint8_t* p = line.first;
    for (int i = 0; i < line.count; ++i, p += line.stride)
        for (int c = 0; c < 3; ++c) {
            y[c] = float(p[c]) * (1.0f - amount) - y[c] * amount;
            // The recursion can run away for amounts beyond 1; the stored low byte only needs a defined value.
            p[c] = std::isnan(y[c]) ? 0 : uint8_t(int32_t(std::clamp(y[c], -1.0e9f, 1.0e9f)));
        }
}

}  // namespace
}  // namespace blurs

void QV_Context::blurDirectional(float left, float right, float top, float bottom) {
    if (left > 0.0f) blurs::smooth(*this, blurs::Pass::LeftToRight, 1.0f - left);
    if (right > 0.0f) blurs::smooth(*this, blurs::Pass::RightToLeft, 1.0f - right);
    if (top > 0.0f) blurs::smooth(*this, blurs::Pass::Down, 1.0f - top);
    if (bottom > 0.0f) blurs::smooth(*this, blurs::Pass::Up, 1.0f - bottom);
}

void QV_Context::blurSymmetric(float amount, float direction) {
    const float k = 1.0f - amount;
    int n = int(std::clamp(direction * 3.0f, -8.0f, 8.0f));
    if (n == 3) n = 2;
    // Below a third both ways, then only vertically, from two thirds only horizontally.
    if (n % 2 == 0) {
        blurs::smooth(*this, blurs::Pass::LeftToRight, k);
        blurs::smooth(*this, blurs::Pass::RightToLeft, k);
    }
    if ((n & 2) == 0) {
        blurs::smooth(*this, blurs::Pass::Down, k);
        blurs::smooth(*this, blurs::Pass::Up, k);
    }
}

void QV_Context::blurRamped(float leftStart, float rightStart, float topStart, float bottomStart, float leftEnd,
                            float rightEnd, float topEnd, float bottomEnd) {
    const struct {
        blurs::Pass pass;
        float start, end;
    } passes[4] = {{blurs::Pass::LeftToRight, leftStart, leftEnd},
                   {blurs::Pass::RightToLeft, rightStart, rightEnd},
                   {blurs::Pass::Down, topStart, topEnd},
                   {blurs::Pass::Up, bottomStart, bottomEnd}};
    for (const auto& p : passes) {
        if (!(p.start > 0.0f) && !(p.end > 0.0f)) continue;
        const bool vertical = p.pass == blurs::Pass::Down || p.pass == blurs::Pass::Up;
        const int count = vertical ? getPixelHeight() : getPixelWidth();
        if (count <= 0) continue;
        blurs::smoothPass(*this, p.pass, 1.0f - p.start, ((1.0f - p.end) - (1.0f - p.start)) / float(count));
    }
}

void QV_Context::gaussianBlur(float radius) {
    if (!pixels_) return;
    // More than 31 taps would only widen the kernel's flat tails; larger radii blur as the largest kernel.
    const float r = std::isnan(radius) ? 1.0f : std::clamp(radius, 1.0f, float(blurs::kMaxGaussHalfWidth));
    const int k = int(0.5f + r);
    const float sigma = r / 3.0f;
    float weights[2 * blurs::kMaxGaussHalfWidth + 1];
    float total = 0.0f;
    for (int i = -k; i <= k; ++i) {
        weights[i + k] = std::exp(-float(i * i) / (2.0f * sigma * sigma)) /
                         std::sqrt(2.0f * 3.14159265f * sigma * sigma);
        total += weights[i + k];
    }
    for (int i = 0; i <= 2 * k; ++i) weights[i] /= total;
    const int w = getPixelWidth(), h = getPixelHeight();
    if (w > 0 && h > 0) blurs::gaussBlur(getPixels(), w, h, size_t(getPixelRowLength()) * 4, weights, k);
}

void QV_Context::edgeFilter(float amount) {
    for (blurs::Pass pass : {blurs::Pass::LeftToRight, blurs::Pass::RightToLeft, blurs::Pass::Down, blurs::Pass::Up})
        blurs::forEachLine(*this, pass, [amount](const blurs::Line& line) { blurs::edgeLine(line, amount); });
}
