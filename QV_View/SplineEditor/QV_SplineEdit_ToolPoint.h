#pragma once
// The point tool: drags the pressed point, and every selected point with it, so that the pressed point follows the
// pointer. With Option held on a single run of selected points the run moves along x as a piece of curve laid
// into the curve at its new place.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_Point_Tool : public Abstract_UNO_Edit {
public:
    void setPointIndex(int index) override { pointIndex = index; }
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float>) override;

    vecT<float> anchor{0.0f, 0.0f};  // the drag is measured from here
    int pointIndex = -1;             // the point pressed; -1 none
    int moveMode = 0;                // UnoSpline::MoveMode, set by the editor
    bool runMove = false;
    int runFirst = 0;
    int runLast = 0;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::Point; }

private:
    void moveRun(float dx);
    void removeOverrun();
};

// Renews the selected-segment flags; when the selection is exactly one run of consecutive points (and not the
// whole curve), stores its first and last index and returns true. Logs the number of runs it counted.
bool singeSelectionRegion(UnoSpline::Array& curve, int& first, int& last);
