#pragma once
// The point-split tool: upward travel splits every selected point in two and moves the halves apart along x,
// 0.1 curve units per unit of travel, never further than the gaps to the neighbours allow.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class UNO_pointSplitTool : public Abstract_UNO_Edit {
public:
    bool mouseMovedBy(float travelX, float travelY) override;

protected:
    UNO_ToolClass toolClass() const override { return UNO_ToolClass::PointSplit; }
};
