/*
 * Turns the parsed shapes of an SVG image into layers in one pass over the document order.
 * fromImage fills a candidate from each shape, compares it with the last layer alone, and then
 * adds the shape's paths to whichever layer is last. Morph layers are set up in a second pass,
 * because the keyframes of one layer may come from several shapes.
 */
#include "QV_View/SVG/SvgLayers.h"

#include <algorithm>
#include <cstdio>

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

bool hasPaint(const SvgPaint& paint) { return paint.type >= SvgPaint::kColour && paint.type <= SvgPaint::kRadialGradient; }

// Paints compare by their opaque first colour, as the layer colours are made opaque.
bool samePaint(const SvgPaint& a, const SvgPaint& b) {
    // Gradients count as painted here, so a gradient and a plain colour match when the gradient's
    // first stop has the same r, g and b.
    if (hasPaint(a) != hasPaint(b)) return false;
    if (!hasPaint(a)) return true;
    return a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b;
}

bool sameLook(const SvgLayer& layer, const SvgLayer& next) {
    return layer.strokeWidth == next.strokeWidth && layer.opacity == next.opacity && layer.hasFill == next.hasFill &&
           layer.hasStroke == next.hasStroke && layer.evenOdd == next.evenOdd && layer.name == next.name &&
           layer.visible == next.visible && samePaint(layer.fill, next.fill) && samePaint(layer.stroke, next.stroke);
}

// The layer keeps the smallest point count, so that each keyframe has a point for every index
// below it. Paths of 13, 10 and 13 points give 10, with a warning for the second and the third.
void setUpMorph(SvgLayer& layer) {
    if (layer.name.find("morph") == std::string::npos || layer.paths.empty()) return;
    layer.isMorph = true;
    layer.morphPointCount = int(layer.paths.front().points.size());
    for (const SvgLayerPath& path : layer.paths) {
        const int count = int(path.points.size());
        if (count == layer.morphPointCount) continue;
        QV_STD::printMessage("WARNING: %s has morph layer with paths of different size - some poinst will be discarted",
                             layer.name.c_str());
        layer.morphPointCount = std::min(layer.morphPointCount, count);
    }
}

}  // namespace

SvgLayers SvgLayers::fromImage(const SvgImage& image) {
    SvgLayers result;
    result.documentWidth = image.width;
    result.documentHeight = image.height;
    for (const SvgShape& shape : image.shapes) {
        SvgLayer candidate;
        if (shape.id.empty()) {
            char name[64];
            // The number is the layer count before this shape, so a second unnamed shape becomes
            // "SVG Shape 1" and does not join "SVG Shape 0".
            std::snprintf(name, sizeof name, "SVG Shape %d", int(result.layers.size()));
            candidate.name = name;
        } else {
            candidate.name = shape.id.substr(0, 63);
        }
        candidate.fill = shape.fill;
        candidate.stroke = shape.stroke;
        candidate.hasFill = hasPaint(shape.fill);
        candidate.hasStroke = hasPaint(shape.stroke);
        candidate.strokeWidth = shape.strokeWidth;
        candidate.opacity = shape.opacity;
        candidate.evenOdd = shape.fillRule == 1;
        candidate.visible = shape.visible;
        if (result.layers.empty() || !sameLook(result.layers.back(), candidate))
            result.layers.push_back(std::move(candidate));
        // Taken after the push, so a new layer and a joined one receive their paths the same way.
        SvgLayer& layer = result.layers.back();
        for (const SvgPath& path : shape.paths) {
            SvgLayerPath& added = layer.paths.emplace_back();
            added.closed = path.closed;
            added.points.reserve(path.pts.size() / 2);
            for (size_t i = 0; i + 1 < path.pts.size(); i += 2) added.points.push_back({path.pts[i], path.pts[i + 1]});
        }
    }
    for (SvgLayer& layer : result.layers) setUpMorph(layer);
    return result;
}
