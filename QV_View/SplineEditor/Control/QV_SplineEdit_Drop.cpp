// Drops on the spline editor: what the drag offers decides whether it may land; the drop lays it into the curve
// under the pointer, or replaces the curve set when it brings several curves.
#include <algorithm>
#include <cstring>
#include <string>

#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Paste.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// Tells the drag what a drop would do. Without a session or an active controller the default info
// goes back unchanged.
QV_DragDrop::Info QV_UnorderedSplineEditor::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    if (!session || !activeController) return info;
    if (session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, true) != QV_DragDrop::Operation::kGeneric) {
        info.mOperation = 0;
        return info;
    }
    // The count of pasteable items doubles as the operation, so zero means the drop is refused.
    info.mOperation = countPasteItemsOnClipboard(activeController, *session->getClipboard());
    info.mMessage = info.mOperation != 0 ? "Load Curve" : "Not Allowed";
    return info;
}

// Returns true only if something was pasted. A blocked preset database or a pointer that is over
// no curve ends the drop before an undo step is opened.
bool QV_UnorderedSplineEditor::performDrop(QV_DragDrop::Session* session) {
    if (!session || !activeController || controlHost().isPresetDatabaseBlocked()) return false;
    const vecT<float> at = session->getPosition();
    UnoSpline::Array* curve = activeController->getCurveAt(at);
    if (!curve) return false;
    QV_Clipboard::Clipboard& clipboard = *session->getClipboard();
    beginTransferUndo();
    Standard_UNO_Edit_KRM_Handler handler(*this);
    const bool pasted = pasteIntoCurve(activeController, clipboard, *curve, &handler);
    if (pasted) {
        // With the import panel open, the drop position is kept so that a later ImportDo can look
        // up the curve at the same point and import again with changed settings.
        if (clipboard.getPath(QV_Clipboard::kWav_Audio) && importPanelOpen) {
            refreshPalette();
            importDropPoint = at;
        }
        commitCurves();
        redraw();
    }
    // Closed after a failed paste too, so the step opened above does not stay open.
    endTransferUndo();
    return pasted;
}

// Adds the positions, the curves and the three guides to the undo steps, since a transfer may
// replace a whole curve set. Callers must pair it with endTransferUndo, after committing.
void QV_UnorderedSplineEditor::beginTransferUndo() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ControlHost* manager = getHost();
    if (!engine || !manager) return;
    // The name may fill all 8 bytes without a terminator, so its length is bounded here.
    const std::string module(moduleDescriptor.curveSetName, strnlen(moduleDescriptor.curveSetName, 8));
    auto keep = [&](QV_ParameterInfo* parameter) {
        if (parameter)
            controlHost().undoSteps().addUndoObject(
                new QV_ViewControl_ParameterUndo(manager, "Change Parameter", parameter, this));
    };
    keep(portAt(kPositionsPort)->parameter);
    // The count is capped at kMaxPositions. An index without a parameter name is skipped, and keep
    // ignores parameters that were not found.
    for (int i = 0; i < std::min(numPositions, int(kMaxPositions)); ++i) {
        char name[32];
        if (curveParameterName(i, name)) keep(engine->findParameter(module.c_str(), name));
    }
    for (int port : {kGuide1Port, kGuide2Port, kGuide3Port}) keep(portAt(port)->parameter);
}

void QV_UnorderedSplineEditor::endTransferUndo() { controlHost().undoSteps().closeUndoStep(); }
