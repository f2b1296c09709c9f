/*
 * Places a triangle by its tip: the value gives the angle, outerRadius the tip's distance from the
 * centre, and the two other corners are reached by stepping back from the tip. paintShape fills
 * what buildOutline returns.
 */
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"

#include <cmath>

#include "QV_View/Drawing/QV_Context.h"

QV_ShapeRotateTri::QV_ShapeRotateTri(QV_GuiObjectHost* host, int32_t setting) : QV_Shape(host, setting) {}

int QV_ShapeRotateTri::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    out[0] = P::floatValue("minAngle", &minAngle, -360.0f, 360.0f, -150.0f, 1.0f);
    out[1] = P::floatValue("maxAngle", &maxAngle, -360.0f, 360.0f, 150.0f, 1.0f);
    out[2] = P::floatValue("innerRadius", &innerRadius, 0.0f, 100.0f, 50.0f, 1.0f);
    out[3] = P::floatValue("outerRadius", &outerRadius, 0.0f, 100.0f, 70.0f, 1.0f);
    out[4] = P::floatValue("arrowAngle", &arrowAngle, 1.0f, 120.0f, 60.0f, 1.0f);
    return 5;
}

const char* QV_ShapeRotateTri::getTypeName() const { return "rotate tri"; }

int QV_ShapeRotateTri::getNumColours() const { return 1; }

int QV_ShapeRotateTri::buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value) {
    if (!points || capacity < 4) return 0;
    constexpr float kRadians = 3.1415927f / 180.0f;
    const float h = rect.w / 2.0f;
    const vecT<float> centre{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    const float tipDistance = outerRadius * 0.01f * h;
    // This is the length of the two slanted sides, not the height. Width 100 with radii 50 and 70
    // puts the tip at 35 and gives sides of 10. An innerRadius above outerRadius makes it
    // negative, and the triangle then points inwards.
    const float side = tipDistance - innerRadius * 0.01f * h;
    // With the default angles, value 0.5 gives 0, straight up.
    const float theta = minAngle + (maxAngle - minAngle) * value;
    // Direction of angle a (0 up, clockwise) is (sin a, -cos a) = (cos f, sin f) with f = a - 90.
    const auto direction = [](float degrees) {
        const float f = (degrees - 90.0f) * kRadians;
        return vecT<float>{std::cos(f), std::sin(f)};
    };
    const vecT<float> tip = centre + direction(theta) * tipDistance;
    // The sides leave the tip half of arrowAngle to either side of the pointer's direction, so 60
    // degrees gives an equilateral triangle.
    points[0] = tip - direction(theta - arrowAngle / 2.0f) * side;
    points[1] = tip;
    points[2] = tip - direction(theta + arrowAngle / 2.0f) * side;
    // The copy is not counted in the result, but it needs the fourth entry that the capacity check
    // demands.
    points[3] = points[2];
    return 3;
}

void QV_ShapeRotateTri::paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour*,
                                   float value, float alpha) {
    Opacity opacity(context, alpha);
    if (!context || opacity.drawsNothing()) return;
    QV_Colour* fill = opacity.apply(colour ? colour : colours_[0]);
    vecT<float> points[4];
    const int count = buildOutline(points, rect, 4, value);
    if (!fill) return;
    context->setColour(fill);
    context->fillPath(points, count);
}
