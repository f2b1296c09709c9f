#pragma once
// The points of the envelope editors: a filled square or circle of the "dot size", shown only where its square
// meets the area that holds the points, and the shared list of the two dot-shape names for the "dot shape" choice.
#include "QV_View/Objects/QV_View_Property.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Context;

namespace QV_EnvelopeDots {

// "square", "circle" and the empty name that ends the list.
extern const QV_View_Property::NameCell kShapeNames[3];

// Whether the square of side `size` centred on the point shares a point with the rectangle (edges included).
bool dotMeets(vecT<float> centre, float size, const QV_Rect& area);
// A filled dot: shape 0 the square of side size + 2 * grow, otherwise the circle of radius size / 2 + grow.
void fillDot(QV_Context* context, vecT<float> centre, float size, int shape, float grow);

}  // namespace QV_EnvelopeDots
