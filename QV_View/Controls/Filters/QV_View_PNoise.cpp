// The Perlin-noise filter control: fills the pixels of its pane with noise, keeping their coverage.
#include <algorithm>
#include <cmath>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Filters/QV_PerlinNoise.h"
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Gives each pixel one octave sum of Perlin noise, stretches the sums over the range found in the
// pane, and replaces the pixel's colour by a gradient colour or a grey, weighted with the alpha
// already there. applyNoise needs two passes: the first fills sums_ and finds the range, and only
// then can the second scale and write.
static const QV_ViewControl::SlotName kGradientSlot[1] = {"NoiseGradient"};

QV_View_PNoise::QV_View_PNoise(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewFilterControl(host, bounds, "PNoise", kGradientSlot) {}

QV_ViewControl* QV_View_PNoise::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_PNoise(host, bounds);
}

int QV_View_PNoise::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::integer("Octaves", &octaves, 1, 9, 8);
    out[n++] = P::floatValue("Alpha", &alpha, 0, 9, 2, 0.1f);
    out[n++] = P::floatValue("Beta", &beta, 0, 9, 2, 0.1f);
    out[n++] = P::floatValue("zoomX", &zoomX, 0, 100, 1, 0.1f);
    out[n++] = P::floatValue("zoomY", &zoomY, 0, 100, 1, 0.1f);
    out[n++] = P::yesNo("ParentBounds", &parentBounds, true);
    return n;
}

void QV_View_PNoise::applyNoise(QV_Context* ctx) {
    uint8_t* pixels = ctx->getPixels();
    if (!pixels) return;
    const int w = ctx->getPixelWidth(), h = ctx->getPixelHeight();
    if (w <= 0 || h <= 0) return;
    const size_t row = size_t(ctx->getPixelRowLength());
    const QV_PerlinNoise::Tables& tables = QV_PerlinNoise::tables();
    // Both axes are divided by the longer side, so equal zooms keep the noise unstretched: in a
    // 200 x 100 pane x runs to about 1 and y to about 0.5 before zooming.
    const double f = 1.0 / double(std::max(w, h));

    // The sums are kept between both passes instead of computed twice.
    sums_.resize(size_t(w) * size_t(h));
    // lo only falls from 1 and hi only rises from 0, so sums that all lie above 1 are stretched
    // from 1. A NaN sum moves neither bound, because std::min and std::max then return their first
    // argument.
    double lo = 1.0, hi = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double s = QV_PerlinNoise::octaveSum(tables, x * f * zoomX, y * f * zoomY, octaves, alpha, beta);
            sums_[size_t(y) * size_t(w) + size_t(x)] = s;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }

    QV_Colour* gradient = getColour(0);
    QV_Colour temporary;
    // Fewer than one octave leaves every sum 0 and the range empty: the noise is then 0 everywhere.
    const double range = hi - lo;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels + size_t(y) * row * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            double u = range > 0.0 ? (sums_[size_t(y) * size_t(w) + size_t(x)] - lo) / range : 0.0;
            // std::clamp lets a NaN through, so it becomes 0 before the conversions below.
            u = std::isnan(u) ? 0.0 : std::clamp(u, 0.0, 1.0);
            const int a = p[3];
            if (gradient) {
                temporary.setFromGradient(gradient, float(u), 1.0f);
                const auto [r, g, b, ga] = temporary.getRGBA();
                const int coverage = int(ga * 255.0f) & 255;
                const float straight[3] = {r, g, b};
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t((((int(straight[k] * float(coverage)) & 255) * a) + 127) >> 8);
                p[3] = uint8_t((coverage * a + 127) >> 8);
            } else {
                // u is at most 1, so the grey cannot exceed the alpha, which stays as it was: a =
                // 200 and u = 0.5 give 100.
                const uint8_t e = uint8_t(int(double(a) * u) & 255);
                p[0] = p[1] = p[2] = e;
            }
        }
    }
}
