#pragma once
// Curves as SVG text: the export for the clipboard and the curve thumbnails, and the import of an SVG picture's
// paths back into a curve.

#include <optional>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "QV_View/SVG/SvgLayers.h"

class QV_View_SVG;

namespace UnoSpline {

// Rewrites the curve's selected-segment flags from its selected points first. The document is size x size units
// with the curve inside a margin, y pointing down.
std::string exportSVG(Array& curve, bool omitGroups, bool withPoints, float size, float margin);

// A "Curve" / "Segments" layout (as the export writes) gives the first path of those groups; any other picture
// gives every path. Coordinates are scaled by the document height. An empty curve when the height is 0.
Array fromSVGLayers(const SvgLayers& picture);
// The same from the layers of an SVG graphic.
Array fromSVGGraphic(const QV_View_SVG& graphic);

// Parses SVG text into a curve for the paste path (which checks first that the text looks like SVG); nothing when
// the text holds no shapes.
std::optional<Array> curveFromSVG(const std::string& svgText);

}  // namespace UnoSpline
