// The drawing context's blurs: one-pole smoothing along rows and columns, the Gaussian blur and the edge filter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "QV_View/QV_Context.h"

namespace blurs {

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

void smooth(QV_Context& c, Pass pass, float k) {
    forEachLine(c, pass, [k](const Line& line) { smoothLine(line, k, 0.0f); });
}

// The buffers of the Gaussian blur, kept per thread so that repeated blurs allocate nothing.
struct GaussScratch {
    std::vector<float> sums;
};

GaussScratch& gaussScratch() {
    thread_local GaussScratch scratch;
    return scratch;
}

constexpr int kMaxGaussHalfWidth = 15;  // 31 taps

void gaussLine(const Line& line, const float* weights, int k, std::vector<float>& sums) {
    sums.assign(size_t(line.count) * 4, 0.0f);
    for (int i = 0; i < line.count; ++i) {
        float* s = &sums[size_t(i) * 4];
        const int from = std::max(0, i - k), to = std::min(line.count - 1, i + k);
        const uint8_t* p = line.first + from * line.stride;
        for (int j = from; j <= to; ++j, p += line.stride) {
            const float w = weights[j - i + k];
            for (int c = 0; c < 4; ++c) s[c] += w * float(p[c]);
        }
    }
    uint8_t* p = line.first;
    for (int i = 0; i < line.count; ++i, p += line.stride) {
        const float* s = &sums[size_t(i) * 4];
        const float alpha = std::min(255.0f, s[3]);
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(int(std::min(alpha, s[c])));
        p[3] = uint8_t(int(alpha));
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
        blurs::forEachLine(*this, p.pass, [&p](const blurs::Line& line) {
            const float ramp = ((1.0f - p.end) - (1.0f - p.start)) / float(line.count);
            blurs::smoothLine(line, 1.0f - p.start, ramp);
        });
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
    std::vector<float>& sums = blurs::gaussScratch().sums;
    for (blurs::Pass pass : {blurs::Pass::LeftToRight, blurs::Pass::Down})
        blurs::forEachLine(*this, pass, [&](const blurs::Line& line) { blurs::gaussLine(line, weights, k, sums); });
}

void QV_Context::edgeFilter(float amount) {
    for (blurs::Pass pass : {blurs::Pass::LeftToRight, blurs::Pass::RightToLeft, blurs::Pass::Down, blurs::Pass::Up})
        blurs::forEachLine(*this, pass, [amount](const blurs::Line& line) { blurs::edgeLine(line, amount); });
}
