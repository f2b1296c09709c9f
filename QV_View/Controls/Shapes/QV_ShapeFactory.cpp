/*
 * Turns a type name into a new shape by searching a table that pairs each name with a function
 * that builds the class.
 */
#include "QV_View/Controls/Shapes/QV_ShapeFactory.h"

#include <cstring>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"

namespace {

// A constructor has no address to store in a table; each instance of this template is a plain
// function that stands in for one.
template <typename Shape>
QV_Shape* makeShape(QV_GuiObjectHost* host, int32_t setting) {
    return new Shape(host, setting);
}

struct ShapeKey {
    const char* name;
    QV_Shape* (*make)(QV_GuiObjectHost*, int32_t);
};

// The keys "circ", "rotate tri" and "star shape" equal what those classes return from getTypeName,
// so a change to one side needs the same change on the other.
constexpr ShapeKey kShapeKeys[] = {
    {"circ", &makeShape<QV_ShapeCirc>},
    {"rotate tri", &makeShape<QV_ShapeRotateTri>},
    {"rounded rect", &makeShape<QV_RoundRect>},
    {"captioned rect", &makeShape<QV_CaptionRect>},
    {"star shape", &makeShape<QV_ShapeStar>},
    {"tick ring", &makeShape<QV_ShapeTickRing>},
    {"miter test", &makeShape<QV_MiterTest>},
    {"ring test", &makeShape<QV_RingTest>},
};

}  // namespace

QV_Shape* createShape(const char* typeName, QV_GuiObjectHost* host, int32_t setting) {
    if (!typeName) return nullptr;
    for (const ShapeKey& key : kShapeKeys)
        if (std::strcmp(typeName, key.name) == 0) return key.make(host, setting);
    return nullptr;
}
