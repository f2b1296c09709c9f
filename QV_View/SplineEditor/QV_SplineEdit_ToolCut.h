#pragma once
// The tools that add points: the cut tool splits the pressed segment where it was hit into two segments that
// keep its shape; the point add tool puts a point where the mouse is on the empty area and lets it be dragged
// into place.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_Segment_Cut_Tool : public Abstract_UNO_Edit {
public:
    void setSegment(int firstPoint, int secondPoint, float parameter) override {
        first = firstPoint;
        second = secondPoint;
        t = parameter;
    }
    bool mouseDown(vecT<float> position) override;

    int first = 0;
    int second = 0;
    float t = 0.0f;  // Bezier parameter of the place hit: 0 at first, 1 at second

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SegmentCut; }
};

class UNO_PointAdd_Tool : public Abstract_UNO_Edit {
public:
    bool mouseDown(vecT<float> position) override { return addPointAt(position); }
    bool mouseDrag(vecT<float> position) override { return addPointAt(position); }
    bool mouseUp(vecT<float>) override { return false; }

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::PointAdd; }

private:
    bool addPointAt(vecT<float> position);
};
