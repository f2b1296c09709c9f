#pragma once
// Two diagnostic shapes for judging the stroke geometry by eye: the ring test strokes one circle of adjustable
// radius and line width around the middle of five movable points; the miter test strokes the open polyline
// through the five points with mitred joins and outlines that stroke with a one-pixel orange contour. Points are
// percent of the rectangle's width and height.
#include <vector>

#include "QV_View/Graphics/QV_Shape.h"

class QV_StrokeTestShape : public QV_Shape {
public:
    static constexpr int kPoints = 5;

    QV_StrokeTestShape(QV_GuiObjectHost* host, int32_t setting, float lineWidth);

    int getNumColours() const override;

    float x[kPoints] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    float y[kPoints] = {0.0f, 25.0f, 50.0f, 75.0f, 100.0f};
    float lineWidth;

protected:
    // x1, y1, ... x5, y5, then "Line Width" with the given range, default and step; returns 11.
    int describePoints(QV_View_Property* out, float widthDefault, float widthStep);
    void collectPoints(const QV_Rect& rect);

    std::vector<vecT<float>> points_;
};

class QV_RingTest : public QV_StrokeTestShape {
public:
    explicit QV_RingTest(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;

    float radius = 1.0f;
};

class QV_MiterTest : public QV_StrokeTestShape {
public:
    explicit QV_MiterTest(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;

private:
    std::vector<vecT<float>> outline_;
    std::vector<vecT<float>> contour_;
};
