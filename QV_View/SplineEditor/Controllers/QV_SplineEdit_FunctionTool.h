#pragma once
// A one-shot command over a curve, run when its tool code is chosen from the palette or a context menu or its
// key is pressed. The controllers keep them by tool code; the concrete tools wrap one callable each.

#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

class iUNO_FunctionTool : public Abstract_UNO_Edit {
public:
    // Applies the command to the tool's curve.
    virtual void callFunction() = 0;
    // Whether the command applies to the tool's curve.
    virtual bool callCondition() = 0;
};
