// The standard filter control: tone, blur, noise, colour, Overlay and fade adjustments of its pane.
#include <algorithm>
#include <cmath>

#include "QV_View/Drawing/QV_BlendPixel.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

// Runs the pane's context through a fixed chain: brightness and contrast, gamma, blur, noise, HSV,
// the Overlay colour and last the fade. The steps build on each other's result, so changing their
// order changes the picture; a step at its neutral setting, or an Overlay slot without a colour,
// is skipped. The context does the work itself except in fillOverlay, which writes the pixels
// directly for blend modes other than normal.
static const QV_ViewControl::SlotName kOverlaySlot[1] = {"Overlay"};

QV_View_StandardFilter::QV_View_StandardFilter(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewFilterControl(host, bounds, "StandardFilter", kOverlaySlot) {}

QV_ViewControl* QV_View_StandardFilter::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_StandardFilter(host, bounds);
}

int QV_View_StandardFilter::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("alpha", &alpha, 0, 1, 1, 0.01f);
    out[n++] = P::floatValue("brightness", &brightness, -1, 1, 0, 0.01f);
    out[n++] = P::floatValue("contrast", &contrast, -1, 1, 0, 0.01f);
    out[n++] = P::floatValue("gamma", &gamma, 0, 2, 1, 0.01f);
    out[n++] = P::floatValue("noise", &noise, 0, 1, 0, 0.01f);
    out[n++] = P::floatValue("gauss", &gauss, 1, 10, 1, 0.05f);
    out[n++] = P::floatValue("hue", &hue, -1, 1, 0, 0.01f);
    out[n++] = P::floatValue("saturation", &saturation, -1, 1, 0, 0.01f);
    out[n++] = P::floatValue("value", &value, -1, 1, 0, 0.01f);
    // The default is the initial "overlay", so that a mode written as 0 reloads as 0.
    out[n++] = P::integer("Colour BlendMode", &blendMode, 0, 12, 4, kQV_BlendModeNames.data());
    return n;
}

void QV_View_StandardFilter::applyStandard(QV_Context* ctx) {
    if (brightness != 0.0f || contrast != 0.0f) ctx->adjustContrast(brightness, contrast);
    if (gamma != 1.0f) ctx->applyGamma(gamma);
    // The blur comes before the noise, so the grain is not smoothed away. A gauss of 1 means no
    // blur.
    if (gauss > 1.0f) ctx->gaussianBlur(gauss);
    // Seeded by the control's own position: two filters of one pane get different noise.
    if (noise > 0.0f) ctx->addNoiseSeeded(noise, bounds_.x + 1000.0f * bounds_.y);
    // The settings are centred on 0 and converted here: hue 0.25 becomes 90 degrees, saturation -1
    // becomes 0 and value 0.5 becomes 1.5.
    if (hue != 0.0f || saturation != 0.0f || value != 0.0f)
        ctx->adjustHSV(hue * 360.0f, saturation + 1.0f, value + 1.0f);
    if (QV_Colour* overlay = getColour(0)) {
        QV_STD::printMessage("useContext->originX %f", double(ctx->getOrigin().x));
        // The context's own mode is put back after the fill, so the Overlay's mode does not leak
        // into later drawing.
        const int savedMode = ctx->getBlendMode();
        ctx->setBlendMode(blendMode);
        ctx->setColour(overlay);
        fillOverlay(ctx, overlay);
        ctx->setBlendMode(savedMode);
    }
    // Fading last makes alpha act on the Overlay as well.
    if (alpha < 1.0f) ctx->fade(alpha);
}

// The context's fill is always source-over; any other mode is blended pixel by pixel over the pixels the
// parent's bounds cover, so that an Overlay in "multiply" darkens instead of painting over.
void QV_View_StandardFilter::fillOverlay(QV_Context* ctx, QV_Colour* overlay) {
    const QV_Rect& r = *getBoundsPointer();
    if (blendMode == QV_Blend::kNormal) {
        vecT<float> corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        ctx->fillPath(corners, 4);
        return;
    }
    uint8_t* pixels = ctx->getPixels();
    // The colour is fetched once, so the whole rectangle is blended with the same premultiplied
    // source.
    const QV_Pixel colour = overlay->getPremultipliedPixel();
    const uint8_t source[4] = {colour.r, colour.g, colour.b, colour.a};
    const float scale = ctx->getScale();
    const vecT<float> origin = ctx->getOrigin();
    const QV_Rect& clip = *ctx->getClipRect();
    // The bounds are shifted by the origin and then scaled, the clip is only scaled. With r.x =
    // 10, origin.x = 5, clip.x = 20 and scale 2 the edges are 30 and 40, so left is 40. The limits
    // 0 and pixel width or height keep the loop inside the buffer; right and bottom are exclusive,
    // and a clip that misses the bounds leaves nothing to blend.
    const int left = std::max({0, int(std::lround((r.x + origin.x) * scale)), int(std::lround(clip.x * scale))});
    const int top = std::max({0, int(std::lround((r.y + origin.y) * scale)), int(std::lround(clip.y * scale))});
    const int right = std::min({ctx->getPixelWidth(), int(std::lround((r.x + r.w + origin.x) * scale)),
                                int(std::lround((clip.x + clip.w) * scale))});
    const int bottom = std::min({ctx->getPixelHeight(), int(std::lround((r.y + r.h + origin.y) * scale)),
                                 int(std::lround((clip.y + clip.h) * scale))});
    // The row length counts pixels, not bytes; the index is multiplied by 4 only at the end.
    const size_t row = size_t(ctx->getPixelRowLength());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            QV_Blend::blendPixel(pixels + (size_t(y) * row + size_t(x)) * 4, source, blendMode);
}
