#include "QV_View/Drawing/QV_LayerThinStroke.h"

#include <algorithm>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Rasteriser.h"
#include "QV_View/Drawing/QV_ThinStroke.h"

namespace CG = Platform::CoreGraphics;

namespace {

// The byte the layer makes of a colour channel (through sixteen bits), as a channel the stroker turns back into
// that byte.
float layerChannel(double value) {
    const int sixteen = int(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5);
    return (float(sixteen >> 8) + 0.5f) / 255.0f;
}

}  // namespace

QV_LayerThinStroke::QV_LayerThinStroke()
    : state_(std::make_unique<QV_RasteriserState>()), colour_(std::make_unique<QV_Colour>()) {}

QV_LayerThinStroke::~QV_LayerThinStroke() = default;

bool QV_LayerThinStroke::stroke(CG::Context& layer, const CG::Point* points, size_t count, double width) {
    if (count < QV_ThinStroke::kFewestPoints || !(width > 0.0)) return false;
    CG::PixelAccess access;
    if (!layer.beginPixelAccess(access)) return false;
    const float deviceWidth = float(width * access.scale);
    bool drawn = false;
    if (deviceWidth <= QV_ThinStroke::kMaxWidth) {
        devicePoints_.resize(count);
        for (size_t i = 0; i < count; ++i)
            devicePoints_[i] = {float(access.originX + access.scale * points[i].x),
                                float(access.originY - access.scale * points[i].y)};
        if (!QV_ThinStroke::turnsBack(devicePoints_.data(), count)) {
            QV_RasteriserState& s = *state_;
            s.pixels = access.pixels;
            s.rowBytes = access.rowBytes;
            s.x0 = access.x0;
            s.y0 = access.y0;
            s.x1 = access.x1;
            s.y1 = access.y1;
            s.fillKind = 0;
            // The stroker writes red, green, blue, alpha; the layer's bytes run blue, green, red, alpha.
            const CG::Color& c = access.strokeColor;
            colour_->setRGBA(layerChannel(c.b), layerChannel(c.g), layerChannel(c.r), layerChannel(c.a));
            s.colour = colour_.get();
            drawn = QV_ThinStroke::strokePolyline(s, devicePoints_, false, deviceWidth);
        }
    }
    // Pixels untouched are not handed back: cairo keeps knowing what it knew of them (a surface still clear is
    // drawn on as such).
    if (drawn) layer.endPixelAccess();
    return drawn;
}
