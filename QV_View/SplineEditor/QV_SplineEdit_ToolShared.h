#pragma once
// The tools every controller of the spline editor shares. The editor owns one block and hands it to its
// controllers; the controllers set the region tool's moving ends from the part of the loop band hit.

#include "QV_View/SplineEditor/QV_SplineEdit_ToolPoint.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolRegion.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolSelect.h"

struct UNO_SharedTools {
    UNO_Point_Tool pointTool;
    UNO_SelectionRectangle selectionRectangle;
    UNO_P2PSelector p2pSelector;
    UNO_Region_Tool regionTool;
};
