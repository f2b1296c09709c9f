#pragma once
// A triangular pointer that turns around the centre of its rectangle from minAngle to maxAngle as the paint value
// goes from 0 to 1. Sizes are percent of half the rectangle's width; angles point up at 0, growing clockwise.
#include "QV_View/Graphics/QV_Shape.h"

class QV_ShapeRotateTri : public QV_Shape {
public:
    explicit QV_ShapeRotateTri(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    int getNumColours() const override;
    // Three points and a copy of the third (room for 4 needed): left side, tip, right side. Returns 3.
    int buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value) override;

    float minAngle = -150.0f;
    float maxAngle = 150.0f;
    float innerRadius = 50.0f;
    float outerRadius = 70.0f;
    float arrowAngle = 60.0f;
};
