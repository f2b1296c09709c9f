// The whole-buffer filters of the drawing context that work pixel by pixel: clearing, fading, masks, grey,
// tone, gamma, noise and colour shifts.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Drawing/QV_GraphicPixels.h"
#include "QV_View/Drawing/QV_NoiseGenerator.h"

namespace pixelFilters {
namespace {

// Calls f(pixel) for every pixel of the context, rows top to bottom.
template <typename F>
void forEachPixel(QV_Context& c, F&& f) {
    uint8_t* pixels = c.getPixels();
    if (!pixels) return;
    const int w = c.getPixelWidth(), h = c.getPixelHeight(), row = c.getPixelRowLength();
    for (int y = 0; y < h; ++y) {
        // The row length is counted in pixels and can differ from the width, so each row start is
        // computed from it rather than carried over from the end of the row before.
        uint8_t* p = pixels + size_t(y) * size_t(row) * 4;
        for (int x = 0; x < w; ++x, p += 4) f(p);
    }
}

// Calls f(pixel, maskPixel) over the area both contexts cover.
template <typename F>
void forEachCommonPixel(QV_Context& c, QV_Context* other, F&& f) {
    uint8_t* pixels = c.getPixels();
    // A null second context, or either one without pixels, makes the whole call a no-op. Pixels of
    // the first context beyond the common area keep their values.
    const uint8_t* otherPixels = other ? other->getPixels() : nullptr;
    if (!pixels || !otherPixels) return;
    const int w = std::min(c.getPixelWidth(), other->getPixelWidth());
    const int h = std::min(c.getPixelHeight(), other->getPixelHeight());
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels + size_t(y) * size_t(c.getPixelRowLength()) * 4;
        const uint8_t* m = otherPixels + size_t(y) * size_t(other->getPixelRowLength()) * 4;
        for (int x = 0; x < w; ++x, p += 4, m += 4) f(p, m);
    }
}

// The low 8 bits of trunc(v); values far outside the byte range (only from out-of-range arguments) are held
// where the conversion stays defined.
uint8_t lowByte(float v) {
    // NaN passes through std::clamp unchanged and has no defined integer conversion, so it is
    // caught first.
    if (std::isnan(v)) return 0;
    // Going through a 32-bit integer makes the byte wrap instead of saturate: 300 becomes 44 and
    // -1 becomes 255. clampedByte is the saturating counterpart.
    return uint8_t(int32_t(std::clamp(v, -1.0e9f, 1.0e9f)));
}

uint8_t clampedByte(float v) { return uint8_t(int(std::clamp(v, 0.0f, 255.0f))); }

// The sector table of hue to RGB, h in sectors of 60 degrees.
void fromHSV(float h, float s, float v, float out[3]) {
    // The whole part of h picks the sector and f is the position inside it. Sector 5 and any index
    // without its own case share the default branch.
    const int i = std::isnan(h) ? 0 : int(std::clamp(h, -1.0e9f, 1.0e9f));
    const float f = h - float(i);
    // These three are factors still to be multiplied by v in the switch. With h = 1.5, s = 1 and v
    // = 0.8, q is 0.5 and the result is 0.4, 0.8, 0.
    const float p = 1.0f - s, q = 1.0f - s * f, t = 1.0f - s * (1.0f - f);
    float r, g, b;
    switch (i) {
        case 0: r = v, g = t * v, b = p * v; break;
        case 1: r = q * v, g = v, b = p * v; break;
        case 2: r = p * v, g = v, b = t * v; break;
        case 3: r = p * v, g = q * v, b = v; break;
        case 4: r = t * v, g = p * v, b = v; break;
        default: r = v, g = p * v, b = q * v; break;
    }
    out[0] = r, out[1] = g, out[2] = b;
}

void storePremultiplied(uint8_t* p, const float c[3], float alpha) {
    // Alpha is cut to a whole byte before the colours are scaled by it, so a component of at most
    // 1 can't end up above the alpha stored beside it.
    const float a8 = float(int(alpha * 255.0f));
    for (int k = 0; k < 3; ++k) p[k] = lowByte(c[k] * a8);
    p[3] = uint8_t(a8);
}

}  // namespace
}  // namespace pixelFilters

void QV_Context::clear() {
    // The size uses the row length, not the width, so any pixels between the visible width and the
    // next row are zeroed too.
    if (pixels_) std::memset(pixels_, 0, size_t(rowLength_) * size_t(height_) * 4);
}

void QV_Context::fade(float amount) {
    // The factor is a 16-bit number: amounts far above 1 wrap (and may clear) rather than saturate.
    const int e = std::isnan(amount) ? 0 : int16_t(int32_t(std::clamp(amount * 255.0f, -2.0e9f, 2.0e9f)));
    if (e < 1) {
        clear();
        return;
    }
    // Full strength has to leave early: the shift divides by 256, so a factor of 255 would still
    // turn a byte of 255 into 254.
    if (e >= 255) return;
    // Alpha is scaled with the colours, which keeps them premultiplied. An amount of 0.5 gives e =
    // 127, and a byte of 200 becomes 25400 >> 8 = 99.
    pixelFilters::forEachPixel(*this, [e](uint8_t* p) {
        for (int k = 0; k < 4; ++k) p[k] = uint8_t((p[k] * e) >> 8);
    });
}

#if defined(__SSE2__)
namespace pixelFilters {
namespace {
// The full-amount mask four pixels at a time, as (b * m + 255) >> 8 per byte in 16-bit lanes: the product and the
// sum stay below 65536, so the bytes are those of the pixel-by-pixel form.
void applyFullMask(QV_Context& c, QV_Context& mask) {
    uint8_t* pixels = c.getPixels();
    const uint8_t* maskPixels = mask.getPixels();
    if (!pixels || !maskPixels) return;
    const int w = std::min(c.getPixelWidth(), mask.getPixelWidth());
    const int h = std::min(c.getPixelHeight(), mask.getPixelHeight());
    const __m128i zero = _mm_setzero_si128();
    // Adding 255 before the shift makes the ends exact: mask alpha 255 leaves a byte as it was
    // (200 * 255 + 255 = 51255, >> 8 = 200) and mask alpha 0 gives 0.
    const __m128i round = _mm_set1_epi16(255);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels + size_t(y) * size_t(c.getPixelRowLength()) * 4;
        const uint8_t* m = maskPixels + size_t(y) * size_t(mask.getPixelRowLength()) * 4;
        int x = 0;
        for (; x + 4 <= w; x += 4, p += 16, m += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Each pixel's mask alpha in all four of its bytes.
            __m128i alpha = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)), 24);
            // Two shift-and-or steps spread the alpha through the pixel: 0x80 becomes 0x8080, then
            // 0x80808080.
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), _mm_unpacklo_epi8(alpha, zero)), round),
                8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), _mm_unpackhi_epi8(alpha, zero)), round),
                8);
            // Each lane is at most 65280 >> 8 = 255 here, so the saturating pack changes no value.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
        }
        for (; x < w; ++x, p += 4, m += 4)
            for (int ch = 0; ch < 4; ++ch) p[ch] = uint8_t((uint32_t(p[ch]) * m[3] + 255) >> 8);
    }
}
}  // namespace
}  // namespace pixelFilters
#endif

void QV_Context::applyMask(QV_Context* mask, bool invert, float amount) {
    // Only the low 8 bits of the scaled amount are kept, so amounts outside 0 to 1 wrap: 1 gives
    // 255, but 2 gives 510 and thus 254.
    const uint32_t k = uint32_t(int32_t(std::clamp(amount * 255.0f, -1.0e9f, 1.0e9f))) & 0xffu;
#if defined(__SSE2__)
    // The fast path takes the mask by reference, hence the null test; a null mask falls through to
    // forEachCommonPixel, which does nothing.
    if (!invert && k == 255 && mask) return pixelFilters::applyFullMask(*this, *mask);
#endif
    pixelFilters::forEachCommonPixel(*this, mask, [invert, k](uint8_t* p, const uint8_t* maskPixel) {
        const uint32_t m = maskPixel[3];
        for (int c = 0; c < 4; ++c) {
            const uint32_t b = p[c];
            // With two factors the shift is 16 bits, and k = 0 clears the common area whether
            // inverted or not. The separate case for k = 255 keeps bytes intact under an opaque
            // mask, where the two-factor form would turn 255 into 254. Inverted with k = 255 and m
            // = 55, a byte of 200 becomes 156.
            if (invert) p[c] = uint8_t((b * (k * (255 - m) + 255) + 255) >> 16);
            else if (k == 255) p[c] = uint8_t((b * m + 255) >> 8);
            else p[c] = uint8_t((b * (m * k + 255) + 255) >> 16);
        }
    });
}

void QV_Context::copyMaskAlpha(QV_Context* source) {
    // Writing the mask's alpha to all four channels yields white premultiplied by that alpha; the
    // previous colours are lost.
    pixelFilters::forEachCommonPixel(*this, source,
                                     [](uint8_t* p, const uint8_t* s) { p[0] = p[1] = p[2] = p[3] = s[3]; });
}

void QV_Context::reservedFilter() {}

void QV_Context::makeGrey() {
    pixelFilters::forEachPixel(*this, [](uint8_t* p) {
        // The grey value is the length of the colour vector, not an average: 100, 100, 100 gives
        // 173. Alpha is left alone, and fully transparent pixels are skipped with their colour
        // bytes as they are.
        if (p[3] == 0) return;
        const float r = p[0], g = p[1], b = p[2];
        // A bright pixel's length passes 255 and wraps: opaque white becomes 185.
        p[0] = p[1] = p[2] = uint8_t(int(std::sqrt(r * r + g * g + b * b)));
    });
}

void QV_Context::redToAlpha() {
    pixelFilters::forEachPixel(*this, [](uint8_t* p) {
        // The colour bytes stay unchanged, and a pixel that was fully transparent stays so
        // whatever its red.
        if (p[3] != 0) p[3] = p[0];
    });
}

void QV_Context::adjustContrast(float brightness, float contrast) {
    // The 0.5 taken off before scaling comes back through the offset, so contrast pivots on
    // mid-grey: with contrast 1 and brightness 0, 0.5 stays 0.5 while 0.75 becomes 1.
    const float factor = contrast + 1.0f, offset = brightness + 0.5f;
    pixelFilters::forEachPixel(*this, [=](uint8_t* p) {
        // Returning here also keeps the division by alpha below from dividing by zero.
        if (p[3] == 0) {
            std::memset(p, 0, 4);
            return;
        }
        const float alpha = float(p[3]) / 255.0f;
        const float a8 = float(int(alpha * 255.0f));
        for (int k = 0; k < 3; ++k) {
            // The curve works on the colour with alpha divided out. The clamp to 1 keeps the
            // re-multiplied byte from exceeding alpha.
            const float x = std::clamp((float(p[k]) / 255.0f / alpha - 0.5f) * factor + offset, 0.0f, 1.0f);
            p[k] = uint8_t(int(x * a8));
        }
        p[3] = uint8_t(a8);
    });
}

void QV_Context::applyGamma(float gamma) {
    if (!pixels_) return;
    // The curve is computed once for the 256 possible bytes, so the pixel loop needs no pow. With
    // gamma 2, entry 64 is 128.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(double(i) / 255.0, 1.0 / double(gamma)) * 255.0 + 0.5;
        table[i] = std::isnan(v) ? 0 : uint8_t(int(std::clamp(v, 0.0, 255.0)));
    }
    pixelFilters::forEachPixel(*this, [&table](uint8_t* p) {
        // Alpha is not rewritten; it serves to find the table index and then to multiply the
        // looked-up colour again.
        const int a = p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t((table[QV_GraphicPixels::straightColour(p[k], uint8_t(a))] * a + 127) >> 8);
    });
}

void QV_Context::addNoiseSeeded(float amount, float seed) {
    // The generator is local and captured by reference, so one sequence runs through the pixels in
    // row order, starting afresh from the seed on each call.
    QV_Noise::Generator generator = QV_Noise::Generator::seeded(seed);
    // Squaring makes small amounts much weaker (1 gives 0.36, 0.5 gives 0.09) and drops the sign
    // of the amount.
    const float strength = (0.6f * amount) * (0.6f * amount);
    pixelFilters::forEachPixel(*this, [&](uint8_t* p) {
        // One draw serves all three channels, so the noise shifts brightness rather than hue;
        // scaling by alpha leaves transparent pixels without any.
        const float noise = float(p[3]) * (generator.draw() - 1.5f) * strength;
        for (int k = 0; k < 3; ++k) p[k] = pixelFilters::clampedByte(float(p[k]) + noise);
    });
}

void QV_Context::addNoise(float amount) {
    pixelFilters::forEachPixel(*this, [amount](uint8_t* p) {
        // A draw of 1 maps to -amount, 1.5 to 0 and 2 to +amount, here in direct proportion to the
        // amount, unlike addNoiseSeeded.
        const float noise = float(p[3]) * ((QV_Noise::drawShared() - 1.0f) * 2.0f * amount - amount);
        for (int k = 0; k < 3; ++k) p[k] = pixelFilters::clampedByte(float(p[k]) + noise);
    });
}

void QV_Context::colourize(float hue, float saturation) {
    const float s = std::max(0.0f, saturation);
    // Hue is turned from degrees into the sectors fromHSV expects: 120 becomes 2, and 360 or more
    // becomes 0.
    const float h = hue >= 360.0f ? 0.0f : hue / 60.0f;
    pixelFilters::forEachPixel(*this, [=](uint8_t* p) {
        if (p[3] == 0) {
            std::memset(p, 0, 4);
            return;
        }
        const float alpha = float(p[3]) / 255.0f;
        // Only the largest channel survives as the value; the pixel's own hue and saturation are
        // discarded. A largest byte of 100 at alpha 200 gives about 0.5.
        const float v = float(std::max({p[0], p[1], p[2]})) / 255.0f / alpha;
        float c[3];
        pixelFilters::fromHSV(h, s, v, c);
        pixelFilters::storePremultiplied(p, c, alpha);
    });
}

void QV_Context::adjustHSV(float hueShift, float saturationShift, float valueShift) {
    pixelFilters::forEachPixel(*this, [=](uint8_t* p) {
        if (p[3] == 0) {
            std::memset(p, 0, 4);
            return;
        }
        const float alpha = float(p[3]) / 255.0f;
        const float r = float(p[0]) / 255.0f / alpha, g = float(p[1]) / 255.0f / alpha,
                    b = float(p[2]) / 255.0f / alpha;
        const float v = std::max({r, g, b}), m = std::min({r, g, b}), delta = v - m;
        // Black has no saturation to compute, and testing v avoids dividing zero by zero.
        float s = v == 0.0f ? 0.0f : delta / v;
        float h = 0.0f;
        // Greys have no hue and keep 0. Otherwise the largest channel sets the base sector: 0.2,
        // 0.8, 0.4 gives 0.2 / 0.6 + 2 = 2.33, or 140 degrees.
        if (delta != 0.0f) {
            if (v == r) h = (g - b) / delta;
            else if (v == g) h = (b - r) / delta + 2.0f;
            else h = (r - g) / delta + 4.0f;
        }
        h *= 60.0f;
        // When red is largest and blue exceeds green, the hue comes out negative and is brought
        // round to just below 360.
        if (h < 0.0f) h += 360.0f;
        h += hueShift;
        // One turn is added or removed at most, which is enough for shifts from -360 to 360.
        if (h < 0.0f) h += 360.0f;
        if (h >= 360.0f) h -= 360.0f;
        // Holding saturation and value to 0 to 1 keeps the components in that range, so lowByte
        // has nothing to wrap when they are stored.
        s = std::clamp(s + saturationShift, 0.0f, 1.0f);
        const float value = std::clamp(v + valueShift, 0.0f, 1.0f);
        float c[3];
        // A hue still at 360 or more after the single turn, or NaN, is treated as 0: 100 shifted
        // by 700 leaves 440 and ends up as red.
        pixelFilters::fromHSV(h >= 360.0f || std::isnan(h) ? 0.0f : h / 60.0f, s, value, c);
        pixelFilters::storePremultiplied(p, c, alpha);
    });
}
