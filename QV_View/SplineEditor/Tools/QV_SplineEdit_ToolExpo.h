#pragma once
// The exponential-form tool: bends a run of points into an exponential arc from the run's first to its last point
// through the mouse, re-placing the interior points along the arc and fitting every segment's handles to it.
// Drag steps form coarsely, the release precisely.

#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_CurveFitter.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_ExpoFormTool : public Abstract_UNO_Edit {
public:
    void setPointIndex(int index) override { firstIndex = lastIndex = index; }
    void setSegment(int first, int second, float) override {
        firstIndex = first;
        lastIndex = second;
    }
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override {
        form(false, position);
        return false;
    }
    bool mouseUp(vecT<float> position) override {
        form(true, position);
        return true;
    }

    // The guide point halfway along the arc through the normalised target, by path length.
    vecT<float> guideMidpoint(vecT<float> target);

    QV_Rect formBox{};
    UnoSpline::CurveFitter fitter;
    bool extremesReady = false;
    vecT<float> upperMid{0.0f, 0.0f};
    vecT<float> lowerMid{0.0f, 0.0f};
    bool descending = false;
    int firstIndex = 0;
    int lastIndex = 0;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::ExpoForm; }

private:
    bool prepare();
    void form(bool precise, vecT<float> mouse);
    void placeInteriorPoints(int n, double p);
    void writeBack(int a, int b);

    std::vector<vecT<float>> samples_;  // kept between steps so that a drag step reuses its storage
};
