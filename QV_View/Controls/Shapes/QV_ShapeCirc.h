#pragma once
// The arc indicator around knobs: a ring segment whose start, sweep and radii move from their Min to their Max
// settings with the paint value, coloured by blending three colours along the value, with a pointer line at the
// moving end. Shape option 1 draws instead a ring segment with round ends that grows from a fixed start angle,
// coloured from the gradients of two colours. Angles: 0 points up, growing clockwise.
#include "QV_View/Graphics/QV_Shape.h"

class QV_ShapeCirc : public QV_Shape {
public:
    explicit QV_ShapeCirc(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    // The base lines, then "angles" and "radius" ids 0..3, always.
    void writeScriptLines(FILE* file) override;
    // Besides the base: "angles" ids 0..3 (rotate min, angle min, rotate max, angle max) and "radius" ids 0..3
    // (inner min, outer min, inner max, outer max); other ids change nothing.
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;
    void getColourName(int index, char* buffer, int size) const override;

    float rotateMin = -135.0f;
    float angleMin = 1.0f;
    float innerMin = 0.4f;
    float outerMin = 0.4f;
    float rotateMax = -135.0f;
    float angleMax = 270.0f;
    float innerMax = 0.45f;
    float outerMax = 0.45f;
    float optionSize = 50.0f;
    int32_t shapeOption = 0;
    float centreX = 0.5f;
    float centreY = 0.5f;

private:
    void paintArc(QV_Context* context, const QV_Rect& rect, float value, float alpha);
    void paintRoundedRing(QV_Context* context, const QV_Rect& rect, float value);
};
