/*
 * Builds hexagon outlines by crossing lines: a 60-degree slant from each top corner is met with
 * the horizontal through the middle to find the side tips. If a tip falls outside the rectangle,
 * the slants are cut at the vertical sides instead, which gives eight points. The member
 * buildOutline serves paintShape and runs clockwise from the top left into a fixed buffer; the
 * static one appends to a vector, runs anticlockwise and adds no closing copy.
 */
#include "QV_View/Controls/Shapes/QV_ShapeHexaRect.h"

#include <cmath>

#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Geometry/QV_GeometryMath.h"

namespace {

// Where the line through p along r meets the line through q along s. Parallel lines have no crossing: the
// message is logged and their defining points' midpoint stands in when the lines coincide, the origin otherwise.
vecT<float> intersectRays(vecT<float> p, vecT<float> r, vecT<float> q, vecT<float> s, const char* message) {
    // The cross product of the directions is zero for parallel lines, and the division below would
    // then have no usable result.
    const float denominator = QV_Geometry::cross(r, s);
    if (std::fabs(denominator) < 1e-5f) {
        QV_STD::printMessage("%s", message);
        if (std::fabs(QV_Geometry::cross(q - p, r)) < 1e-5f) return (p + q) * 0.5f;
        return {0.0f, 0.0f};
    }
    // Solves p + t * r = q + u * s for t: crossing both sides with s removes u, which leaves t =
    // cross(q - p, s) / cross(r, s).
    return p + r * (QV_Geometry::cross(q - p, s) / denominator);
}

// Where the segment from a to b crosses the vertical line at x.
vecT<float> crossVertical(vecT<float> a, vecT<float> b, float x, float top, const char* message) {
    return intersectRays(a, b - a, {x, top}, {0.0f, 1.0f}, message);
}

}  // namespace

QV_ShapeHexaRect::QV_ShapeHexaRect(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {}

int QV_ShapeHexaRect::getAttributeNames(QV_View_Property* out) {
    // At 50 percent the two top corners meet in the middle, so a larger inset would make them
    // change sides.
    out[0] = QV_View_Property::floatValue("hexOut", &hexOut, 0.0f, 50.0f, 0.0f, 1.0f);
    return 1;
}

const char* QV_ShapeHexaRect::getTypeName() const { return "hexarect"; }

int QV_ShapeHexaRect::getNumColours() const { return 1; }

int QV_ShapeHexaRect::buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float) {
    if (!points || capacity < kOutlineRoom) return 0;
    const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // The inset of the top and bottom corners from the sides: width 200 with hexOut 25 gives 50.
    const float d = float(double(w) * (double(hexOut) * 0.01));
    const vecT<float> centre{x + w / 2.0f, y + h / 2.0f};
    const vecT<float> topLeft{x + d, y}, topRight{x + w - d, y};
    const vecT<float> bottomLeft{x + d, y + h}, bottomRight{x + w - d, y + h};
    // The slant moves left by about 0.289 of the height on its way to the middle. For 200 by 100,
    // hexOut 25 puts the tip 21.1 inside the left side, while hexOut 10 puts it 8.9 outside.
    const vecT<float> left = intersectRays(topLeft, {-0.4999998f, 0.8660255f}, centre, {1.0f, 0.0f},
                                           "QV_ShapeHexaRect !vec2RayIntersect");
    // The left tip mirrored about the vertical middle, so one crossing serves both sides.
    const vecT<float> right{(x + w) + (x - left.x), left.y};
    if (left.x >= x) {
        const vecT<float> hexagon[7] = {topLeft, topRight, right, bottomRight, bottomLeft, left, topLeft};
        // Seven points are written but six are counted: the last is the closing copy, which is why
        // the capacity check asks for more than the returned count.
        for (int i = 0; i < 7; ++i) points[i] = hexagon[i];
        return 6;
    }
    // The slants are cut where they cross the sides. In the 200 by 100 example with hexOut 10 this
    // is 34.6 below the top and 34.6 above the bottom.
    const vecT<float> p2 = crossVertical(topLeft, left, x, y, "QV_ShapeHexaRect !vec2RayIntersect 2");
    const vecT<float> p3 = crossVertical(left, bottomLeft, x, y, "QV_ShapeHexaRect !vec2RayIntersect 3");
    const vecT<float> p4 = crossVertical(topRight, right, x + w, y, "QV_ShapeHexaRect !vec2RayIntersect 4");
    const vecT<float> p5 = crossVertical(right, bottomRight, x + w, y, "QV_ShapeHexaRect !vec2RayIntersect 5");
    const vecT<float> octagon[9] = {topLeft, topRight, p4, p5, bottomRight, bottomLeft, p3, p2, topLeft};
    for (int i = 0; i < 9; ++i) points[i] = octagon[i];
    return 8;
}

void QV_ShapeHexaRect::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*, float value,
                                  float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    // A colour passed by the caller takes precedence over the shape's own slot 0.
    QV_Colour* fill = opacity.apply(colour ? colour : colours_[0]);
    vecT<float> points[10] = {};
    const int count = buildOutline(points, rect, 10, value);
    if (!fill) return;
    logRect("painting QV_ShapeHexaRect", rect);
    context->setColour(fill);
    context->fillPath(points, count);
}

int QV_ShapeHexaRect::buildRectOutline(std::vector<vecT<float>>& points, const QV_Rect& rect) {
    const float right = rect.x + rect.w, bottom = rect.y + rect.h;
    points.push_back({rect.x, bottom});
    points.push_back({right, bottom});
    points.push_back({right, rect.y});
    points.push_back({rect.x, rect.y});
    return 4;
}

int QV_ShapeHexaRect::buildOutline(std::vector<vecT<float>>& points, const QV_Rect& rect, float percent) {
    // Written as a negated comparison so that NaN is turned away as well.
    if (!(percent > 0.0f)) return 0;
    const char* const message = "QV_ShapeHexaRect !vec2RayIntersect";
    const float left = rect.x + 1.0f, top = rect.y + 1.0f;
    const float right = rect.x + rect.w - 1.0f, bottom = rect.y + rect.h - 1.0f;
    const float innerWidth = rect.w - 2.0f, innerHeight = rect.h - 2.0f;
    const float chamfer = innerWidth * percent / 100.0f;
    const vecT<float> down{-0.5f, 0.8660254f};  // 60 degrees below the horizontal, leftwards
    const vecT<float> up{-0.5f, -0.8660254f};
    const vecT<float> g{left + chamfer, top};
    const vecT<float> lowLeft{left + chamfer, bottom};
    const vecT<float> v = intersectRays(g, down, {left, top + innerHeight / 2.0f}, {1.0f, 0.0f}, message);
    auto mirror = [&](vecT<float> p) { return vecT<float>{left + right - p.x, p.y}; };
    // A tip exactly on the border still counts as inside and gives the six-point form.
    if (v.x >= left && v.x <= right && v.y >= top && v.y <= bottom) {
        points.insert(points.end(), {g, v, lowLeft, mirror(lowLeft), mirror(v), mirror(g)});
        return 6;
    }
    // Only the left side is computed; the right side comes from mirror, and its points are listed
    // in reverse order so that the outline keeps its direction.
    const vecT<float> upperLeft = intersectRays(g, down, {left, top}, {0.0f, 1.0f}, message);
    const vecT<float> lowerLeft = intersectRays(lowLeft, up, {left, top}, {0.0f, 1.0f}, message);
    points.insert(points.end(), {upperLeft, lowerLeft, lowLeft, mirror(lowLeft), mirror(lowerLeft),
                                 mirror(upperLeft), mirror(g), g});
    return 8;
}
