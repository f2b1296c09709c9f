#pragma once
// A rounded panel with a caption band at the top (slot 1), a body (slot 0) and a bevel frame: slot 2 alone draws
// the whole frame, slots 2 and 3 together split it into a left-and-top and a bottom-and-right part. Border and
// radius as the rounded rectangle; the caption height is in pixels. It keeps its own parameter list.
#include "QV_View/Graphics/QV_Shape.h"

class QV_CaptionRect : public QV_Shape {
public:
    explicit QV_CaptionRect(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    const char* getTypeName() const override;
    // The alpha is not used.
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    // The base lines, then "border", "radius" and "caption", always.
    void writeScriptLines(FILE* file) override;
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;
    int getNumParameters() override;
    // "border", "radius", "caption"; "huh?" for any other index.
    const char* getParameterName(int index) override;
    // border and radius += delta / 100 within 0..1; caption += delta within 5..100.
    void nudgeParameter(int index, float delta) override;

    float border = 0.1f;
    float radius = 0.1f;
    float caption = 12.0f;

private:
    void paintRounded(QV_Context* context, const QV_Rect& rect, float b, float q, QV_Colour* body,
                      QV_Colour* band);
    void paintSquare(QV_Context* context, const QV_Rect& rect, float b, QV_Colour* body, QV_Colour* band);
};
