#pragma once
// A knob scale: numTicks main ticks from minAngle to maxAngle with numDivs smaller division ticks between two
// main ticks, drawn as bars or round dots and coloured along the colour's gradient. Sizes are percent of half the
// rectangle's width; angles point up at 0, growing clockwise.
#include "QV_View/Graphics/QV_Shape.h"

class QV_ShapeTickRing : public QV_Shape {
public:
    // Room of the point buffer of one tick (a dot has at most 30 points).
    static constexpr int kTickPoints = 50;

    explicit QV_ShapeTickRing(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    int getNumColours() const override;

    // The polygon of one tick (shape 0 bar: 4 points; 1 round dot: trunc(2 * outer) points within 5..30; any other
    // shape none) at the angle in degrees; returns the count.
    static int buildTick(vecT<float>* points, int shape, vecT<float> centre, float angle, float outer, float inner,
                         float width);

    float minAngle = -150.0f;
    float maxAngle = 150.0f;
    float numTicks = 5.0f;
    float numDivs = 0.0f;
    float innerRadius = 50.0f;
    float outerRadius = 70.0f;
    float tickWidth = 2.0f;
    float divWidth = 1.0f;
    float divLen = 0.0f;
    float shape = 0.0f;
};
