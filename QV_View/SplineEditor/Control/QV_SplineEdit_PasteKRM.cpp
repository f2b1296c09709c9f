/*
 * Pastes curve text into the edited curve. A handler, when present, decides alone; otherwise the
 * text is read into a separate curve and checked before the target is touched.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_PasteKRM.h"

#include <memory>

#include "ObjectLibrary/SplineEditing/UNO_Edit_KRM_Handler.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "VoxarumFrame/Base/QV_STD.h"

bool pasteKRM(const UNO_PasteKRMContext& context, const std::string& text) {
    if (context.handler) return context.handler->runScript(text.c_str(), context.curve);
    // A curve record is 9 kB: kept off the stack of the menu or key handler that pastes.
    auto pasted = std::make_unique<UnoSpline::Array>();
    const std::string status = UnoSpline::curveFromText(text.c_str(), *pasted);
    if (status != "SUCCESS") {
        QV_STD::printMessage("pasteKRM not successful... %s", status.c_str());
        return false;
    }
    // A curve needs two valid points. Both failure exits come before pasteIntoSelection, so the
    // edited curve stays unchanged.
    if (pasted->validCount() <= 1) {
        QV_STD::printMessage("too few points");
        return false;
    }
    QV_STD::printMessage("pasteKRM SUCCESSFUL");
    UnoSpline::pasteIntoSelection(context.curve, *pasted, true);
    return true;
}
