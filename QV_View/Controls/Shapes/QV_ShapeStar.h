#pragma once
// A regular polygon with rounded corners whose edges can bow inwards into a star with soft points, turned from
// minAngle to maxAngle by the paint value, filled with one colour and outlined with another. Its angles start
// pointing right and grow clockwise. It keeps its own parameter list and script lines.
#include "QV_View/Graphics/QV_Shape.h"

class QV_ShapeStar : public QV_Shape {
public:
    // Room of the polygon buffer; the values' ranges need at most 23 corners x 2 x 10 points.
    static constexpr int kMaxPoints = 600;
    static constexpr int kParameterCount = 6;

    explicit QV_ShapeStar(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    // The base lines, then the six values, always.
    void writeScriptLines(FILE* file) override;
    // The six values by their script names, limited to their ranges (logged when a value had to be limited).
    void readProperty(const char* name, int32_t id, const char* value) override;
    int getNumColours() const override;
    int getNumParameters() override;
    // "minAngle", "maxAngle", "numEdges", "cornerRadius", "edgeBow", "outline"; "huh?" for any other index.
    const char* getParameterName(int index) override;
    // value += delta, within the parameter's range.
    void nudgeParameter(int index, float delta) override;
    // The polygon when it has fewer points than capacity, else 0.
    int buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value) override;

    // The star polygon for the rectangle and value, at most capacity points; returns the count.
    int buildStar(vecT<float>* points, int capacity, const QV_Rect& rect, float value) const;

    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float numEdges = 5.0f;
    float cornerRadius = 0.0f;
    float edgeBow = 0.0f;
    float outlineWidth = 0.0f;

private:
    float* valueAt(int index);
};
