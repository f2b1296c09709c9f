#pragma once
// The handle tools: the point handle tool drags one Bezier handle of one point inside the box of its segment; the
// rotate tool turns the handles of the selected points by vertical travel, sets their smoothness with Option, or
// aligns them into a smooth tangent on a click.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_PointHandle_Tool : public Abstract_UNO_Edit {
public:
    void setHandle(int index, int handleSide) override {
        pointIndex = index;
        side = handleSide;
    }
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;

    vecT<float> pressPosition{0.0f, 0.0f};
    int pointIndex = 0;
    int side = 0;  // UNO_HandleSide::outHandle for the out-handle; any other value means the in-handle

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::PointHandle; }
};

class UNO_HandleRotate_Tool : public Abstract_UNO_Edit {
public:
    bool mouseMovedBy(float travelX, float travelY) override;
    bool mouseClicked() override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::HandleRotate; }
};
