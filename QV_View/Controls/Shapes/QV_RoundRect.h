#pragma once
// Rectangles with rounded corners, a fill (slot 0) and a border (slot 1): the plain shape and the colour editor's
// swatch. The border is in units of 25 pixels and the corner radius in units of 100 pixels, both limited to half
// the rectangle's sides when painting. They keep their own parameter list and script lines.
#include "QV_View/Graphics/QV_Shape.h"

class QV_RoundRect : public QV_Shape {
public:
    explicit QV_RoundRect(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    // The base lines, then "border" and "radius", always.
    void writeScriptLines(FILE* file) override;
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;
    int getNumParameters() override;
    // "border", "radius"; "huh?" for any other index.
    const char* getParameterName(int index) override;
    // value += delta / 100, within 0..1.
    void nudgeParameter(int index, float delta) override;

    float border = 0.1f;
    float radius = 0.1f;
};

// The colour editor's swatch: a square of the fill colour (slot 0) over a checkerboard, framed in slot 1, sized
// by the shorter side of the rectangle it is painted into. The view sets its sizes in pixels.
class QV_ColourSwatch : public QV_RoundRect {
public:
    using QV_RoundRect::QV_RoundRect;

    const char* getTypeName() const override;
    void setSizesInPixels(float borderPixels, float radiusPixels);
    // Value and alpha are not used: a swatch always shows its colour as it is.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;

    // The square's side in percent of the rectangle's shorter side, and its distance from the top in percent
    // of the height.
    float sizePercent = 70.0f;
    float offsetPercent = 5.0f;
};
