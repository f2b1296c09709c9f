// The whole-buffer operations on buffers wider and taller than their vector blocks (and not a multiple of them),
// against the per-pixel definitions: whole blocks and the remainders must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "QV_View/Drawing/QV_BlendPixel.h"
#include "QV_View/Controls/Filters/QV_View_Shadow.h"

namespace WideBufferPathsTests {

namespace {

constexpr int kWideW = 37, kWideH = 35;

// Random bytes with transparent stretches; `premultiplied` keeps colours at or below alpha.
void widePicture(SoftwareContext& c, unsigned seed, bool premultiplied) {
    fillContext(c, kWideW, kWideH);
    std::mt19937 random(seed);
    for (int y = 0; y < kWideH; ++y)
        for (int x = 0; x < kWideW; ++x) {
            const uint32_t r = random();
            const uint8_t a = (x / 6 + y / 5) % 3 == 0 ? 0 : uint8_t(r >> 24);
            Rgba px{uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 16), a};
            if (premultiplied)
                for (int k = 0; k < 3; ++k) px[size_t(k)] = uint8_t(px[size_t(k)] * a / 255);
            putPixel(c, x, y, px);
        }
}

std::vector<uint8_t> bytesOf(QV_Context& c) {
    const uint8_t* p = c.getPixels();
    return {p, p + size_t(c.getWidth()) * size_t(c.getHeight()) * 4};
}

// The Gaussian blur as defined: rows, then columns, each sum adding its taps in order, colours held at alpha.
std::vector<uint8_t> gaussByDefinition(std::vector<uint8_t> px, int w, int h, float radius) {
    const float r = std::clamp(radius, 1.0f, 15.0f), sigma = r / 3.0f;
    const int k = int(0.5f + r);
    std::vector<float> weights;
    float total = 0.0f;
    for (int i = -k; i <= k; ++i) {
        weights.push_back(std::exp(-float(i * i) / (2.0f * sigma * sigma)) /
                          std::sqrt(2.0f * 3.14159265f * sigma * sigma));
        total += weights.back();
    }
    for (float& weight : weights) weight /= total;
    for (const bool rows : {true, false}) {
        const std::vector<uint8_t> in = px;
        const int lines = rows ? h : w, count = rows ? w : h;
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < count; ++i) {
                float s[4] = {0, 0, 0, 0};
                for (int j = std::max(0, i - k); j <= std::min(count - 1, i + k); ++j) {
                    const uint8_t* p = &in[size_t(rows ? line * w + j : j * w + line) * 4];
                    for (int c = 0; c < 4; ++c) s[c] += weights[size_t(j - i + k)] * float(p[c]);
                }
                uint8_t* out = &px[size_t(rows ? line * w + i : i * w + line) * 4];
                const float alpha = std::min(255.0f, s[3]);
                for (int c = 0; c < 3; ++c) out[c] = uint8_t(int(std::min(alpha, s[c])));
                out[3] = uint8_t(int(alpha));
            }
    }
    return px;
}

// One ramped smoothing pass as defined: along each line v += (b - v) * k per channel, the byte keeps the low 8 bits
// of trunc(v), k growing by `ramp` after every pixel. `along` 0..3: left to right, right to left, down, up.
std::vector<uint8_t> smoothByDefinition(std::vector<uint8_t> px, int w, int h, int along, float k, float ramp) {
    const bool rows = along < 2, backwards = along % 2 == 1;
    const int lines = rows ? h : w, count = rows ? w : h;
    for (int line = 0; line < lines; ++line) {
        float v[4] = {0, 0, 0, 0}, kk = k;
        for (int step = 0; step < count; ++step, kk += ramp) {
            const int i = backwards ? count - 1 - step : step;
            uint8_t* p = &px[size_t(rows ? line * w + i : i * w + line) * 4];
            for (int c = 0; c < 4; ++c) {
                v[c] += (float(p[c]) - v[c]) * kk;
                p[c] = uint8_t(int(v[c]));
            }
        }
    }
    return px;
}

}  // namespace

TEST(WideBufferPaths, GaussianBlurMatchesItsDefinition) {
    for (const float radius : {2.0f, 3.7f, 10.0f}) {
        SoftwareContext c;
        widePicture(c, 3, false);
        const std::vector<uint8_t> expected = gaussByDefinition(bytesOf(c), kWideW, kWideH, radius);
        c.gaussianBlur(radius);
        EXPECT_EQ(bytesOf(c), expected) << "radius " << radius;
    }
}

// The drop shadow's mask at distance 0 is the alpha smoothed by four one-pole passes; slow decays (blur near 1)
// run long stretches of tiny states.
TEST(WideBufferPaths, ShadowMaskBlurMatchesItsDefinition) {
    for (const auto& [blur, gain] : {std::pair{0.5f, 0.8f}, std::pair{0.97f, 1.0f}, std::pair{0.2f, 1.6f}}) {
        FilterViewMan host;
        QV_View_Shadow shadow(&host, {0, 0, 10, 10});
        shadow.distance = 0.0f;
        shadow.blur = blur;
        shadow.alpha = gain;
        SoftwareContext c;
        widePicture(c, 5, true);
        std::vector<uint8_t> mask(size_t(kWideW) * kWideH);
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = c.getPixels()[i * 4 + 3];
        const float d = 1.0f - blur;
        for (const bool rows : {true, false})
            for (const bool forward : {true, false})
                for (int line = 0; line < (rows ? kWideH : kWideW); ++line) {
                    float s = 0.0f;
                    const int count = rows ? kWideW : kWideH;
                    for (int n = 0; n < count; ++n) {
                        const int i = forward ? n : count - 1 - n;
                        uint8_t& b = mask[size_t(rows ? line * kWideW + i : i * kWideW + line)];
                        s += (float(b) - s) * d;
                        b = uint8_t(int(std::clamp(s * gain, -1.0e6f, 1.0e6f)));
                    }
                }
        shadow.paintShadow(&c);
        ASSERT_EQ(shadow.getMaskWidth() * shadow.getMaskHeight(), int(mask.size()));
        EXPECT_TRUE(std::equal(mask.begin(), mask.end(), shadow.getWorkMask())) << "blur " << blur;
    }
}

// Scaled compositing samples 2 x 2 source pixels with 8-bit weights (transparent outside the source) and blends
// the sample; one-to-one "normal" blends each source pixel, transparent stretches of the source included (where
// the target's bytes still take the blend's rounding).
TEST(WideBufferPaths, CompositingMatchesItsDefinition) {
    const struct {
        QV_Rect destination;
        int mode;
        bool clearStretches;  // of the source, many pixels long
    } cases[] = {{{1, 2, 50.5f, 41}, 1, false}, {{0, 0, 30, 29.5f}, 1, false}, {{2, 1, 60, 44}, 2, false},
                 {{3, 2, 37, 35}, 1, false},    {{0, 0, 37, 35}, 1, true},     {{5, 1, 37, 35}, 1, true}};
    for (const auto& c : cases) {
        SoftwareContext source, target, expected;
        widePicture(source, 7, false);
        if (c.clearStretches) {
            for (int y = 0; y < kWideH; ++y)
                for (int x = (y % 3) * 2; x < kWideW - y % 4; ++x)
                    if (x % 16 < 11) putPixel(source, x, y, Rgba{0, 0, 0, 0});
        }
        widePicture(target, 11, false);
        widePicture(expected, 11, false);
        const QV_Rect& d = c.destination;
        const float sx = float(kWideW) / d.w, sy = float(kWideH) / d.h;
        const bool scaled = std::fabs(d.w - float(kWideW)) > 0.2f || std::fabs(d.h - float(kWideH)) > 0.2f;
        auto at = [&](int x, int y) -> Rgba {
            return x < 0 || y < 0 || x >= kWideW || y >= kWideH ? Rgba{0, 0, 0, 0} : pixelAt(source, x, y);
        };
        const int right = std::min(kWideW, int(std::ceil(d.x + d.w)));
        const int bottom = std::min(kWideH, int(std::ceil(d.y + d.h)));
        for (int y = int(d.y); y < bottom; ++y)
            for (int x = int(d.x); x < right; ++x) {
                Rgba sample = at(x - int(d.x), y - int(d.y));
                if (scaled) {
                    const float fx0 = float(x - int(d.x)) * sx, fy0 = float(y - int(d.y)) * sy;
                    const int x0 = int(fx0), y0 = int(fy0);
                    const int fx = int((fx0 - float(x0)) * 255.0f), fy = int((fy0 - float(y0)) * 255.0f);
                    const int w[4] = {((255 - fx) * (255 - fy)) >> 8, (fx * (255 - fy)) >> 8, ((255 - fx) * fy) >> 8,
                                      (fx * fy) >> 8};
                    const Rgba p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
                    for (size_t k = 0; k < 4; ++k) {
                        int sum = 0;
                        for (int i = 0; i < 4; ++i) sum += (w[i] * p[i][k] + 127) >> 8;
                        sample[k] = uint8_t(sum);
                    }
                }
                Rgba px = pixelAt(expected, x, y);
                QV_Blend::blendPixel(px.data(), sample.data(), c.mode);
                putPixel(expected, x, y, px);
            }
        source.compositeInto(&target, &d, c.mode);
        EXPECT_EQ(bytesOf(target), bytesOf(expected)) << d.w << " x " << d.h << " mode " << c.mode;
    }
}

TEST(WideBufferPaths, RampedSmoothingMatchesItsDefinition) {
    // Each direction alone, with a ramp; the wide blocks, the four-pixel blocks and single pixels all take part.
    for (int along = 0; along < 4; ++along) {
        SoftwareContext c;
        widePicture(c, 11u + unsigned(along), true);
        float start[4] = {0, 0, 0, 0}, end[4] = {0, 0, 0, 0};
        start[along] = 0.2f;
        end[along] = 0.85f;
        const int count = along < 2 ? kWideW : kWideH;
        const float k = 1.0f - start[along], ramp = ((1.0f - end[along]) - k) / float(count);
        const std::vector<uint8_t> expected = smoothByDefinition(bytesOf(c), kWideW, kWideH, along, k, ramp);
        c.blurRamped(start[0], start[1], start[2], start[3], end[0], end[1], end[2], end[3]);
        EXPECT_EQ(bytesOf(c), expected) << "direction " << along;
    }
}

}  // namespace WideBufferPathsTests
