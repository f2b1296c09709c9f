#pragma once
// The two selection tools of the empty area: the rubber band (a rectangle, or a span over the full height) and
// the point-to-point selector that selects the run of consecutive points between the pressed point and the point
// nearest the pointer. The controller restores the press state before every step, so each step adds to the
// selection the press began with.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_SelectionRectangle : public Abstract_UNO_Edit {
public:
    const char* getCursorAndHelp(int regionCode, const char*& cursorName) const override {
        return cursorFromTable(mode, regionCode, cursorName);
    }
    // With Option a click on the curve's area adds a point on the curve there and starts no rubber band.
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float>) override;
    bool getFeedbackRect(QV_Rect& out) const override;

    vecT<float> anchor{0.0f, 0.0f};
    QV_Rect rect;  // curve units
    int mode = 1;  // UNO_ToolTable::kRectangleMode or kHorizontalMode

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::SelectionRectangle; }
};

class UNO_P2PSelector : public Abstract_UNO_Edit {
public:
    void setPointIndex(int index) override { startIndex = index; }
    bool mouseDown(vecT<float> position) override;
    bool mouseDrag(vecT<float> position) override;
    bool mouseUp(vecT<float>) override;
    bool getFeedbackRect(QV_Rect& out) const override;

    int startIndex = -1;  // the point the run starts from
    QV_Rect rect;         // around the points selected so far, curve units

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::P2PSelector; }
};
