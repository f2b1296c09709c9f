#pragma once
// A hexagon inscribed in its rectangle with 60-degree side slopes, whose top and bottom edges are inset by hexOut
// percent of the width; when the hexagon would stick out of the rectangle its slanted edges are clipped by the
// rectangle's sides (an octagon). Also the clip outline of graph views with a hexagon clip percentage.
#include <vector>

#include "QV_View/Graphics/QV_Shape.h"

class QV_ShapeHexaRect : public QV_Shape {
public:
    // A closing copy of the first point follows the last one: buffers need room for 9 points.
    static constexpr int kOutlineRoom = 9;

    explicit QV_ShapeHexaRect(QV_GuiObjectHost* host = nullptr, int32_t setting = 0);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override;
    void paintShape(QV_Context* context, const QV_Rect& rect, QV_Colour* colour, QV_Colour* second, float value,
                    float alpha) override;
    int getNumColours() const override;
    // 6 points (the hexagon fits) or 8 (clipped by the sides), then the closing copy; 0 without room for 9.
    int buildOutline(vecT<float>* points, const QV_Rect& rect, int capacity, float value) override;

    // The graph views' clip outline: appends the outline of the rectangle inset by 1, its chamfer `percent` of
    // the inner width: 6 points when the slants meet inside the rectangle, 8 when they leave through its sides;
    // 0 (nothing appended) when percent is not above 0. Returns the count appended.
    static int buildOutline(std::vector<vecT<float>>& points, const QV_Rect& rect, float percent);
    // The same views' outline without a hexagon: appends the rectangle's corners bottom-left, bottom-right,
    // top-right, top-left and returns 4.
    static int buildRectOutline(std::vector<vecT<float>>& points, const QV_Rect& rect);

    float hexOut = 0.0f;
};
