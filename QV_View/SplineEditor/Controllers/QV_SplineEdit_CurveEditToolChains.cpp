// The curve edit controller's function tools: its curve operations, each with the apply mode and key of the
// operation table, run with what they read of the controller (guide, grid, the menu's point) and leaving their
// readout in the info display.
#include <memory>
#include <utility>

#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurveEditController.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"

void UNO_Curve_EditController::registerCurveOperations() {
    for (const UNO_CurveOps::CurveOperation& operation : UNO_CurveOps::curveOperations()) {
        const UNO_CurveOps::OperationBody body = operation.body;
        UNO_Function_Tool::Function function = [this, body](UnoSpline::Array* curve) {
            if (!curve || !body) return;
            UNO_CurveOpContext context;
            // The guide operations change the curve that is not edited: the shown guide, or the curve while the
            // guide is edited.
            UnoSpline::Array* passive = editGuide ? curveFrame.curve : guideShown ? guideFrame.curve : nullptr;
            context.passiveArray = passive != curve ? passive : nullptr;
            context.grid = grid;
            context.hitPointIndex = menuParameters.hitPoint ? checkedIndex(curve, menuParameters.pointIndex) : -1;
            body(*curve, context);
            if (context.readoutLabel.empty()) return;
            setInfoTitle(context.readoutLabel.c_str());
            setInfoText(context.readoutValue.c_str());
        };
        if (operation.keyChar != 0)
            functionTools[operation.code] = std::make_unique<UNO_Function_Tool>(
                operation.applyMode, std::move(function), operation.keyChar, int(operation.keyModifiers));
        else
            functionTools[operation.code] = std::make_unique<UNO_Function_Tool>(
                operation.applyMode, std::move(function), UNO_Function_Tool::Condition());
    }
}
