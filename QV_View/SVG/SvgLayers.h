#pragma once
// The layers of an SVG picture: consecutive shapes that look the same (id, paints, stroke width, opacity, fill
// rule) share one layer, whose paths are kept as points (start, then three per cubic segment).

#include <string>
#include <vector>

#include "QV_View/SVG/SvgImage.h"
#include "VoxarumFrame/Geometry/vecT.h"

struct SvgLayerPath {
    std::vector<vecT<float>> points;
    bool closed = false;
};

struct SvgLayer {
    std::string name;  // the shape's id, or "SVG Shape %d" with the layer count when it had none
    SvgPaint fill;
    SvgPaint stroke;
    float strokeWidth = 1.0f;
    float opacity = 1.0f;
    bool hasFill = false;
    bool hasStroke = false;
    bool evenOdd = false;
    bool visible = true;
    bool isMorph = false;
    int morphPointCount = 0;
    std::vector<SvgLayerPath> paths;
};

struct SvgLayers {
    float documentWidth = 0.0f;
    float documentHeight = 0.0f;
    std::vector<SvgLayer> layers;

    static SvgLayers fromImage(const SvgImage& image);
};
