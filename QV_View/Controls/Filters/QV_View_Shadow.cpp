#include "QV_View/Controls/Filters/QV_View_Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace shadowMasks {
namespace {

constexpr float kTwoPi = 6.2831855f;

// The pixel buffer as the masks see it: W x H entries, alpha read inside the buffer, 0 outside.
struct AlphaView {
    uint8_t* pixels;
    int width, height;
    size_t row;
    uint8_t* at(int x, int y) const { return pixels + (size_t(y) * row + size_t(x)) * 4; }
};

AlphaView viewOf(QV_Context* ctx) {
    return {ctx->getPixels(), ctx->getPixelWidth(), ctx->getPixelHeight(), size_t(ctx->getPixelRowLength())};
}

// Calls f(pixel, mask index) for every entry of a w x h mask that lies inside the buffer.
template <typename F>
void forEachMaskPixel(QV_Context* ctx, int w, int h, F&& f) {
    const AlphaView view = viewOf(ctx);
    for (int y = 0; y < std::min(h, view.height); ++y)
        for (int x = 0; x < std::min(w, view.width); ++x) f(view.at(x, y), size_t(x) + size_t(y) * size_t(w));
}

// One line of the mask in walking order.
struct MaskLine {
    uint8_t* first;
    ptrdiff_t stride;
    int count;
};

template <typename F>
void forEachMaskLine(uint8_t* mask, int w, int h, bool rows, bool forward, F&& f) {
    if (rows)
        for (int y = 0; y < h; ++y)
            f(MaskLine{mask + ptrdiff_t(y) * w + (forward ? 0 : w - 1), forward ? 1 : -1, w});
    else
        for (int x = 0; x < w; ++x)
            f(MaskLine{mask + x + (forward ? 0 : ptrdiff_t(h - 1) * w), forward ? ptrdiff_t(w) : -ptrdiff_t(w), h});
}

// The relief lags behind the alpha in the walking direction: it rises by `rise` and falls by `fall`.
void reliefLine(const MaskLine& line, float rise, float fall) {
    float s = 0.0f;
    uint8_t* b = line.first;
    for (int i = 0; i < line.count; ++i, b += line.stride) {
        if (*b == 0) s = 0.0f;
        else s += (float(*b) - s) * (s <= float(*b) ? rise : fall);
        *b = uint8_t(int(s));
    }
}

// Strength gain of the highlight and shade: only whole strengths count.
uint16_t wholeGain(float strength) { return uint16_t(int(std::clamp(strength, -1.0e6f, 1.0e6f)) * 255); }

// The coefficients of the mask blur. A state that decays towards 0 would end on the smallest subnormal float
// and stay there (its step rounds to 0), and arithmetic on subnormals is very slow. Below `tiny` the state
// is set to 0: that changes no byte, since a tiny state truncates to 0, stays tiny over zero bytes and drowns
// in the next non-zero byte's term, as long as d is 0 or between 2^-24 (1 - blur always is) and 2^8 and the
// gain cannot lift a tiny state to a whole number. Other coefficients keep their subnormals.
struct MaskBlur {
    float d, g, tiny;
#if defined(__SSE2__)
    __m128 dd, gg, tt;
#endif
    MaskBlur(float coefficient, float gain) : d(coefficient), g(gain) {
        const float size = std::fabs(coefficient);
        const bool drowns = coefficient == 0.0f || (size >= 0x1p-24f && size <= 0x1p8f);
        tiny = drowns && std::fabs(gain) <= 0x1p90f ? 0x1p-100f : 0.0f;
#if defined(__SSE2__)
        dd = _mm_set1_ps(d), gg = _mm_set1_ps(g), tt = _mm_set1_ps(tiny);
#endif
    }
};

// One step of the mask blur on one value: the state follows the byte, and the byte becomes the state times the
// gain, truncated (low 8 bits).
inline uint8_t blurStep(float& s, uint8_t b, const MaskBlur& k) {
    s += (float(b) - s) * k.d;
    const uint8_t out = uint8_t(int(std::clamp(s * k.g, -1.0e6f, 1.0e6f)));
    if (std::fabs(s) < k.tiny) s = 0.0f;
    return out;
}

#if defined(__SSE2__)
// blurStep on four lanes at once; max and min take their operands in the order that lets a NaN through, as
// std::clamp does.
inline __m128i blurStep4(__m128& s, __m128 b, const MaskBlur& k) {
    s = _mm_add_ps(s, _mm_mul_ps(_mm_sub_ps(b, s), k.dd));
    const __m128 held = _mm_min_ps(_mm_set1_ps(1.0e6f), _mm_max_ps(_mm_set1_ps(-1.0e6f), _mm_mul_ps(s, k.gg)));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), s);
    s = _mm_andnot_ps(_mm_cmplt_ps(magnitude, k.tt), s);
    return _mm_and_si128(_mm_cvttps_epi32(held), _mm_set1_epi32(0xFF));
}
#endif

#if defined(__SSE2__)
// blurStep on sixteen bytes with four states: their lanes are independent, so the four chains overlap.
inline __m128i blurStep16(__m128 (&s)[4], __m128i bytes, const MaskBlur& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
    const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                              _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    __m128i out[4];
    for (int n = 0; n < 4; ++n) out[n] = blurStep4(s[n], _mm_cvtepi32_ps(words[n]), k);
    return _mm_packus_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
}
#endif

// The states of the column passes, one per column, kept per thread.
std::vector<float>& columnStates() {
    thread_local std::vector<float> states;
    return states;
}

// One pass down (or up) the columns of a w x h mask, walked row by row so that neighbouring columns go
// together.
void blurColumns(uint8_t* mask, int w, int h, bool down, const MaskBlur& k) {
    std::vector<float>& states = columnStates();
    states.assign(size_t(w), 0.0f);
    float* state = states.data();
    for (int i = 0; i < h; ++i) {
        uint8_t* b = mask + size_t(down ? i : h - 1 - i) * size_t(w);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 16 <= w; x += 16) {
            __m128 s[4];
            for (int n = 0; n < 4; ++n) s[n] = _mm_loadu_ps(state + x + n * 4);
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b + x), blurStep16(s, bytes, k));
            for (int n = 0; n < 4; ++n) _mm_storeu_ps(state + x + n * 4, s[n]);
        }
#endif
        for (; x < w; ++x) b[x] = blurStep(state[x], b[x], k);
    }
}

#if defined(__SSE2__)
// Rows become columns: v[j] holds byte j of every input vector. Its own inverse.
inline void transpose16(__m128i (&v)[16]) {
    __m128i a[16], b[16], c[16];
    for (int i = 0; i < 8; ++i) {
        a[2 * i] = _mm_unpacklo_epi8(v[2 * i], v[2 * i + 1]);
        a[2 * i + 1] = _mm_unpackhi_epi8(v[2 * i], v[2 * i + 1]);
    }
    for (int q = 0; q < 16; q += 4)
        for (int i = 0; i < 2; ++i) {
            b[q + 2 * i] = _mm_unpacklo_epi16(a[q + i], a[q + i + 2]);
            b[q + 2 * i + 1] = _mm_unpackhi_epi16(a[q + i], a[q + i + 2]);
        }
    for (int q = 0; q < 16; q += 8)
        for (int i = 0; i < 4; ++i) {
            c[q + 2 * i] = _mm_unpacklo_epi32(b[q + i], b[q + i + 4]);
            c[q + 2 * i + 1] = _mm_unpackhi_epi32(b[q + i], b[q + i + 4]);
        }
    for (int i = 0; i < 8; ++i) {
        v[2 * i] = _mm_unpacklo_epi64(c[i], c[i + 8]);
        v[2 * i + 1] = _mm_unpackhi_epi64(c[i], c[i + 8]);
    }
}
#endif

// One pass along the rows of a w x h mask, forward or backward. Rows are independent: sixteen go together, in
// blocks of 16 x 16 turned so that each step is one vector.
void blurRows(uint8_t* mask, int w, int h, bool forward, const MaskBlur& k) {
    int y = 0;
#if defined(__SSE2__)
    const size_t stride = size_t(w);
    const int whole = w - w % 16;
    for (; y + 16 <= h; y += 16) {
        uint8_t* rows = mask + size_t(y) * stride;
        __m128 s[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        auto stepColumn = [&](int x) {
            alignas(16) uint8_t bytes[16];
            for (int r = 0; r < 16; ++r) bytes[r] = rows[size_t(r) * stride + size_t(x)];
            const __m128i out = blurStep16(s, _mm_load_si128(reinterpret_cast<const __m128i*>(bytes)), k);
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), out);
            for (int r = 0; r < 16; ++r) rows[size_t(r) * stride + size_t(x)] = bytes[r];
        };
        auto stepBlock = [&](int x0) {
            __m128i v[16];
            for (int r = 0; r < 16; ++r)
                v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + size_t(r) * stride + size_t(x0)));
            transpose16(v);
            for (int i = 0; i < 16; ++i) {
                const int j = forward ? i : 15 - i;
                v[j] = blurStep16(s, v[j], k);
            }
            transpose16(v);
            for (int r = 0; r < 16; ++r)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + size_t(r) * stride + size_t(x0)), v[r]);
        };
        if (forward) {
            for (int x0 = 0; x0 < whole; x0 += 16) stepBlock(x0);
            for (int x = whole; x < w; ++x) stepColumn(x);
        } else {
            for (int x = w - 1; x >= whole; --x) stepColumn(x);
            for (int x0 = whole - 16; x0 >= 0; x0 -= 16) stepBlock(x0);
        }
    }
#endif
    for (; y < h; ++y) {
        uint8_t* row = mask + size_t(y) * size_t(w);
        float s = 0.0f;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            row[x] = blurStep(s, row[x], k);
        }
    }
}

// Fills the w x h mask with the buffer's alpha shifted by (dx, dy); entries outside the buffer are 0.
void copyShiftedAlpha(uint8_t* mask, int w, int h, const AlphaView& view, int dx, int dy) {
    for (int y = 0; y < h; ++y) {
        uint8_t* m = mask + size_t(y) * size_t(w);
        const int64_t sy = int64_t(y) + dy;
        if (sy < 0 || sy >= view.height) {
            std::memset(m, 0, size_t(w));
            continue;
        }
        const int64_t from = std::clamp<int64_t>(-int64_t(dx), 0, w);
        const int64_t to = std::clamp<int64_t>(int64_t(view.width) - dx, from, w);
        std::memset(m, 0, size_t(from));
        if (from < to) {
            const uint8_t* a = view.at(int(from + dx), int(sy)) + 3;
            for (int64_t x = from; x < to; ++x, a += 4) m[x] = *a;
        }
        std::memset(m + to, 0, size_t(w - to));
    }
}

}  // namespace
}  // namespace shadowMasks

static const QV_ViewControl::SlotName kHighlightSlot[1] = {"Highlight"};

QV_View_Shadow::QV_View_Shadow(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewFilterControl(host, bounds, "Shadow", kHighlightSlot) {}

QV_View_Shadow::~QV_View_Shadow() {
    if (skipMask_) QV_FREE(skipMask_);
    if (workMask_) QV_FREE(workMask_);
}

QV_ViewControl* QV_View_Shadow::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Shadow(host, bounds);
}

int QV_View_Shadow::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("angle", &angle, 0, 360, 45, 5);
    out[n++] = P::floatValue("distance", &distance, 0, 20, 3, 1);
    out[n++] = P::floatValue("blur", &blur, 0, 1, 0.5f, 0.01f);
    out[n++] = P::floatValue("alpha", &alpha, 0, 1, 0.8f, 0.01f);
    // Defaults equal the initial values, so that "inside" yes and depth or softness 0.5 reload as written.
    out[n++] = P::yesNo("inside", &inside, false);
    out[n++] = P::yesNo("ParentBounds", &parentBounds, true);
    out[n++] = P::floatValue("highLight", &highLight, 0, 4, 0, 0.01f);
    out[n++] = P::floatValue("shade", &shade, 0, 4, 0, 0.01f);
    out[n++] = P::floatValue("depth", &depth, 0, 1, 0, 0.01f);
    out[n++] = P::floatValue("softness", &softness, 0, 1, 0, 0.01f);
    return n;
}

void QV_View_Shadow::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                 bool withSiblings) {
    const QV_ViewControl* p = getParentControl();
    if (p && shouldFilter(p->getBounds(), clip))
        if (QV_Context* target = chooseTarget(context, true)) paintShadow(target);
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, withSiblings);
}

static constexpr const char* kShadowMaskSource = "QV_View/QV_ViewGraphicFilters";

bool QV_View_Shadow::prepareMasks(int width, int height) {
    if (width == maskWidth_ && height == maskHeight_ && workMask_) return true;
    if (skipMask_) QV_FREE(skipMask_);
    if (workMask_) QV_FREE(workMask_);
    skipMask_ = workMask_ = nullptr;
    maskWidth_ = width;
    maskHeight_ = height;
    const size_t bytes = size_t(std::max(0, width)) * size_t(std::max(0, height));
    if (bytes == 0) return false;
    // Labelled as the filter controls' memory in the leak report.
    skipMask_ = static_cast<uint8_t*>(QV_MemoryRecord::allocate(bytes, 16, kShadowMaskSource, __LINE__));
    workMask_ = static_cast<uint8_t*>(QV_MemoryRecord::allocate(bytes, 16, kShadowMaskSource, __LINE__));
    if (skipMask_) std::memset(skipMask_, 0, bytes);
    return skipMask_ && workMask_;
}

void QV_View_Shadow::buildRelief(QV_Context* ctx, float, float, float turn) {
    if (!workMask_ || !ctx->getPixels()) return;
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::copyShiftedAlpha(workMask_, w, h, shadowMasks::viewOf(ctx), 0, 0);
    const float hx = 2.0f * std::sin(shadowMasks::kTwoPi * turn), vy = 2.0f * std::cos(shadowMasks::kTwoPi * turn);
    QV_STD::printMessage("h/v %f %f", double(hx), double(vy));
    for (const auto& [amount, rows] : {std::pair{hx, true}, std::pair{vy, false}}) {
        if (amount == 0.0f) continue;
        const float rise = 1.0f - depth * std::min(1.0f, std::fabs(amount));
        const float fall = softness * rise;
        shadowMasks::forEachMaskLine(workMask_, w, h, rows, amount > 0.0f, [&](const shadowMasks::MaskLine& line) {
            shadowMasks::reliefLine(line, rise, fall);
        });
    }
}

void QV_View_Shadow::blurMask(float d, float g) {
    if (!workMask_) return;
    const shadowMasks::MaskBlur k(d, g);
    shadowMasks::blurRows(workMask_, maskWidth_, maskHeight_, true, k);
    shadowMasks::blurRows(workMask_, maskWidth_, maskHeight_, false, k);
    shadowMasks::blurColumns(workMask_, maskWidth_, maskHeight_, true, k);
    shadowMasks::blurColumns(workMask_, maskWidth_, maskHeight_, false, k);
}

void QV_View_Shadow::paintShadow(QV_Context* ctx) {
    if (!ctx || !ctx->getPixels()) {
        QV_STD::printMessage("QV_View_Shadow::paintShadow without OffScreenContext");
        return;
    }
    if (!prepareMasks(ctx->getWidth(), ctx->getHeight())) return;
    if (highLight > 0.0f) paintHighlight(ctx);
    if (shade > 0.0f) paintShade(ctx);
    if (alpha > 0.0f) paintDropShadow(ctx);
}

void QV_View_Shadow::paintHighlight(QV_Context* ctx) {
    buildRelief(ctx, 1.0f, 1.0f, angle / 360.0f);
    QV_Colour* colour = getColour(0);
    if (!colour) colour = controlHost().drawingResources().findColour("white");
    if (!colour) {
        QV_STD::printMessage("QV_View_Shadow::paintShadow no Highlight colour and no \"white\": highlight skipped");
        return;
    }
    const uint32_t gain = shadowMasks::wholeGain(highLight);
    // The colour at each of the 256 intensities, weighted by the intensity.
    uint8_t weighted[256][4];
    for (int l = 0; l < 256; ++l) {
        const QV_Pixel p = colour->getGradientPixel(float(l) / 255.0f);
        const uint8_t bytes[4] = {p.r, p.g, p.b, p.a};
        for (int k = 0; k < 4; ++k) weighted[l][k] = uint8_t((bytes[k] * l + 127) >> 8);
    }
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::forEachMaskPixel(ctx, w, h, [&](uint8_t* px, size_t i) {
        const uint32_t r = workMask_[i];
        if (r == 255) return;
        const int a = px[3];
        const uint32_t intensity = (((255 - r) * uint32_t(a)) >> 8) * gain;
        const uint8_t* m = weighted[intensity > 65535 ? 255 : intensity >> 8];
        const int v = m[3];
        for (int k = 0; k < 3; ++k) {
            const int c = px[k];
            px[k] = uint8_t(((255 - v) * c + v * a + (m[k] - v) * (a - c) + 127) >> 8);
        }
        px[3] = uint8_t(((255 - v) * a + v * a + 127) >> 8);
    });
    QV_STD::printMessage("done painting Highlight %d %d", w, h);
}

void QV_View_Shadow::paintShade(QV_Context* ctx) {
    buildRelief(ctx, 1.0f, 1.0f, angle / 360.0f + 0.5f);
    const uint32_t gain = shadowMasks::wholeGain(shade);
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::forEachMaskPixel(ctx, w, h, [&](uint8_t* px, size_t i) {
        const uint32_t r = workMask_[i];
        if (r == 255) return;
        const uint32_t product = (((255 - r) * uint32_t(px[3])) >> 8) * gain;
        const uint32_t t = 255 - (product > 65535 ? 255 : std::min(255u, product >> 8));
        for (int k = 0; k < 3; ++k) px[k] = uint8_t((px[k] * t + 127) >> 8);
        px[3] = uint8_t((px[3] * 255u + 127) >> 8);
    });
    QV_STD::printMessage("done painting Highlight %d %d", w, h);
}

void QV_View_Shadow::paintDropShadow(QV_Context* ctx) {
    const float turn = angle / 360.0f * shadowMasks::kTwoPi;
    const int dx = int(std::clamp(-distance * std::sin(turn), -1.0e6f, 1.0e6f));
    const int dy = int(std::clamp(-distance * std::cos(turn), -1.0e6f, 1.0e6f));
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::copyShiftedAlpha(workMask_, w, h, shadowMasks::viewOf(ctx), dx, dy);
    QV_STD::printMessage("painting Shadow %d %d", dx, dy);
    blurMask(1.0f - blur, alpha);
    shadowMasks::forEachMaskPixel(ctx, w, h, [this](uint8_t* px, size_t i) {
        if (skipMask_[i] != 255) px[3] = uint8_t(px[3] + (((255 - px[3]) * workMask_[i] + 127) >> 8));
    });
    QV_STD::printMessage("done painting Shadow %d %d", w, h);
}
