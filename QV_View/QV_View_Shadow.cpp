/*
 * Paints a highlight, a shade and a drop shadow into the pixels of the parent control. paintInRect
 * chooses the target, and paintShadow sizes the masks and runs the passes whose strength is above
 * 0. Each pass fills the shared workMask_ from the target's current alpha, reshapes it and blends
 * the result back, so nothing in that mask survives from one pass to the next. The drop shadow
 * comes last because it raises alpha, which the other two passes would otherwise take for part of
 * the shape.
 */
#include "QV_View/QV_View_Shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/QV_Colour.h"
#include "QV_View/QV_Context.h"
#include "QV_View/QV_ViewMan.h"
#include "VoxarumFrame/QV_MemoryRecord.h"
#include "VoxarumFrame/QV_STD.h"

namespace shadowMasks {

constexpr float kTwoPi = 6.2831855f;

// The pixel buffer as the masks see it: W x H entries, alpha read inside the buffer, 0 outside.
struct AlphaView {
    uint8_t* pixels;
    int width, height;
    size_t row;
    // The row length counts pixels, hence the factor 4 outside the bracket. There is no range
    // check here; alpha makes it for reads that may fall outside.
    uint8_t* at(int x, int y) const { return pixels + (size_t(y) * row + size_t(x)) * 4; }
    uint8_t alpha(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? at(x, y)[3] : uint8_t(0);
    }
};

AlphaView viewOf(QV_Context* ctx) {
    return {ctx->getPixels(), ctx->getPixelWidth(), ctx->getPixelHeight(), size_t(ctx->getPixelRowLength())};
}

// Calls f(pixel, mask index) for every entry of a w x h mask that lies inside the buffer.
template <typename F>
void forEachMaskPixel(QV_Context* ctx, int w, int h, F&& f) {
    const AlphaView view = viewOf(ctx);
    // The loops stop at the smaller of mask and buffer, but the index keeps the full mask width as
    // its row step.
    for (int y = 0; y < std::min(h, view.height); ++y)
        for (int x = 0; x < std::min(w, view.width); ++x) f(view.at(x, y), size_t(x) + size_t(y) * size_t(w));
}

// One line of the mask in walking order.
struct MaskLine {
    uint8_t* first;
    // In entries, and negative when the line is walked backwards. In a mask 4 wide and 3 high,
    // column 1 backwards visits entries 9, 5 and 1.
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
    // The fraction stays in s while the mask gets the truncated value. With a rise of 0.5, alpha
    // 0, 200, 200, 200 becomes 0, 100, 150, 175. A zero entry restarts the lag, so every separate
    // shape gets its own edge.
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

}  // namespace shadowMasks

static const QV_ViewControl::SlotName kHighlightSlot[1] = {"Highlight"};

QV_View_Shadow::QV_View_Shadow(QV_ViewMan* viewMan, const QV_Rect& bounds)
    : QV_ViewFilterControl(viewMan, bounds, "Shadow", kHighlightSlot) {}

QV_View_Shadow::~QV_View_Shadow() {
    if (skipMask_) QV_FREE(skipMask_);
    if (workMask_) QV_FREE(workMask_);
}

QV_ViewControl* QV_View_Shadow::create(QV_ViewMan* viewMan, const QV_Rect& bounds) {
    return new QV_View_Shadow(viewMan, bounds);
}

// Fills ten records, so the caller's array needs room for at least that many.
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
    // Without a parent control there is no shadow, but the base class still paints.
    const QV_ViewControl* p = getParentControl();
    if (p && shouldFilter(p->getBounds(), clip))
        if (QV_Context* target = chooseTarget(context, true)) paintShadow(target);
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, withSiblings);
}

static constexpr const char* kShadowMaskSource = "QV_View/QV_ViewGraphicFilters";

bool QV_View_Shadow::prepareMasks(int width, int height) {
    // Masks are kept while the size stays the same; testing workMask_ makes a failed allocation be
    // tried again.
    if (width == maskWidth_ && height == maskHeight_ && workMask_) return true;
    if (skipMask_) QV_FREE(skipMask_);
    if (workMask_) QV_FREE(workMask_);
    // Cleared before the early return below, or the destructor would free the old blocks a second
    // time.
    skipMask_ = workMask_ = nullptr;
    maskWidth_ = width;
    maskHeight_ = height;
    // A negative size must become 0 here, since as size_t it would turn into a huge number.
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
    const shadowMasks::AlphaView view = shadowMasks::viewOf(ctx);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) workMask_[size_t(x) + size_t(y) * size_t(w)] = view.alpha(x, y);
    // The factor 2 with the limit of 1 below gives full depth as soon as the sine or cosine
    // reaches 0.5. At 45 degrees both amounts are about 1.41, so a depth of 0.5 gives a rise of
    // 0.5, and a softness of 0.5 a fall of 0.25.
    const float hx = 2.0f * std::sin(shadowMasks::kTwoPi * turn), vy = 2.0f * std::cos(shadowMasks::kTwoPi * turn);
    QV_STD::printMessage("h/v %f %f", double(hx), double(vy));
    // Rows go first and the columns work on their result; the sign of the amount sets the walking
    // direction.
    for (const auto& [amount, rows] : {std::pair{hx, true}, std::pair{vy, false}}) {
        if (amount == 0.0f) continue;
        const float rise = 1.0f - depth * std::min(1.0f, std::fabs(amount));
        const float fall = softness * rise;
        shadowMasks::forEachMaskLine(workMask_, w, h, rows, amount > 0.0f, [&](const shadowMasks::MaskLine& line) {
            shadowMasks::reliefLine(line, rise, fall);
        });
    }
}

// Four sweeps, along rows and columns in both directions, spread the mask evenly to all sides. The
// gain g applies in each sweep, so it counts four times: with d at 1 and g at 0.8, 255 falls to
// 204, 163, 130 and finally 104.
void QV_View_Shadow::blurMask(float d, float g) {
    if (!workMask_) return;
    for (const bool rows : {true, false})
        for (const bool forward : {true, false})
            shadowMasks::forEachMaskLine(workMask_, maskWidth_, maskHeight_, rows, forward,
                                         [d, g](const shadowMasks::MaskLine& line) {
                float s = 0.0f;
                uint8_t* b = line.first;
                for (int i = 0; i < line.count; ++i, b += line.stride) {
                    // With d at 0.5 and g at 1, the entries 0, 200, 0 become 0, 100, 50. At d = 0
                    // nothing is taken up and the mask empties.
                    s += (float(*b) - s) * d;
                    *b = uint8_t(int(std::clamp(s * g, -1.0e6f, 1.0e6f)));
                }
            });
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
    if (!colour && viewMan_) colour = viewMan_->findColour("white");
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
        // Adding 127 and shifting by 8 stands in for a division by 255; the largest result is 254.
        for (int k = 0; k < 4; ++k) weighted[l][k] = uint8_t((bytes[k] * l + 127) >> 8);
    }
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::forEachMaskPixel(ctx, w, h, [&](uint8_t* px, size_t i) {
        const uint32_t r = workMask_[i];
        // Full relief means no highlight. Blending with weight 0 would not be neutral, because the
        // rounding below turns 255 into 254.
        if (r == 255) return;
        const int a = px[3];
        // With relief 100, alpha 255 and strength 1 this is 154 * 255 = 39270, which selects entry
        // 153. Strength 2 gives 78540, beyond 65535, and is held at entry 255.
        const uint32_t intensity = (((255 - r) * uint32_t(a)) >> 8) * gain;
        const uint8_t* m = weighted[intensity > 65535 ? 255 : intensity >> 8];
        const int v = m[3];
        for (int k = 0; k < 3; ++k) {
            const int c = px[k];
            // The terms with v cancel, leaving 255 * c + m[k] * (a - c): the channel moves towards
            // the pixel's alpha, not towards 255, as colours multiplied by alpha need. With c 100,
            // a 200 and m[k] 128 the result is 150.
            px[k] = uint8_t(((255 - v) * c + v * a + (m[k] - v) * (a - c) + 127) >> 8);
        }
        px[3] = uint8_t(((255 - v) * a + v * a + 127) >> 8);
    });
    QV_STD::printMessage("done painting Highlight %d %d", w, h);
}

void QV_View_Shadow::paintShade(QV_Context* ctx) {
    // The half turn reverses the walking directions, so the shade falls on the side opposite the
    // highlight.
    buildRelief(ctx, 1.0f, 1.0f, angle / 360.0f + 0.5f);
    const uint32_t gain = shadowMasks::wholeGain(shade);
    const int w = maskWidth_, h = maskHeight_;
    shadowMasks::forEachMaskPixel(ctx, w, h, [&](uint8_t* px, size_t i) {
        const uint32_t r = workMask_[i];
        if (r == 255) return;
        const uint32_t product = (((255 - r) * uint32_t(px[3])) >> 8) * gain;
        // The factor that remains of the colour. Relief 100, alpha 255 and strength 1 leave 255 -
        // 153 = 102, which takes a channel from 200 to 80.
        const uint32_t t = 255 - (product > 65535 ? 255 : std::min(255u, product >> 8));
        for (int k = 0; k < 3; ++k) px[k] = uint8_t((px[k] * t + 127) >> 8);
        px[3] = uint8_t((px[3] * 255u + 127) >> 8);
    });
    QV_STD::printMessage("done painting Highlight %d %d", w, h);
}

void QV_View_Shadow::paintDropShadow(QV_Context* ctx) {
    const float turn = angle / 360.0f * shadowMasks::kTwoPi;
    // These are offsets to the pixel that is read, so the shadow moves the opposite way. At 45
    // degrees and distance 3 both are -2, and pixel (10, 10) takes the alpha of (8, 8). The clamp
    // keeps the conversion to int in range.
    const int dx = int(std::clamp(-distance * std::sin(turn), -1.0e6f, 1.0e6f));
    const int dy = int(std::clamp(-distance * std::cos(turn), -1.0e6f, 1.0e6f));
    const int w = maskWidth_, h = maskHeight_;
    const shadowMasks::AlphaView view = shadowMasks::viewOf(ctx);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) workMask_[size_t(x) + size_t(y) * size_t(w)] = view.alpha(x + dx, y + dy);
    QV_STD::printMessage("painting Shadow %d %d", dx, dy);
    blurMask(1.0f - blur, alpha);
    shadowMasks::forEachMaskPixel(ctx, w, h, [this](uint8_t* px, size_t i) {
        // Only alpha grows and the colour bytes stay, so an empty pixel with zero colour turns
        // black. Mask 104 lifts alpha 0 to 104, while alpha 255 stays as it is; the sum cannot
        // pass 255.
        if (skipMask_[i] != 255) px[3] = uint8_t(px[3] + (((255 - px[3]) * workMask_[i] + 127) >> 8));
    });
    QV_STD::printMessage("done painting Shadow %d %d", w, h);
}
