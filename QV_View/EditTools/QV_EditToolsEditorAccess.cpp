/*
 * Reaches the editor through the control's view manager: without a manager the root is null and a
 * selection change is dropped, while a manager with no edit root set falls back to the control's
 * own root.
 */
#include "QV_View/EditTools/QV_EditToolsEditorAccess.h"

#include "QV_View/Controls/Base/QV_ControlEditorAccess.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_ControlEditorAccess {

QV_ViewControl* editTreeRoot(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    if (!editor) return nullptr;
    QV_ViewControl* root = editor->getEditRoot();
    return root ? root : rootControl(control);
}

void selectForEditing(const QV_ViewControl& control, QV_ViewControl* target, bool selected) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->selectControl(target, selected);
}

}  // namespace QV_ControlEditorAccess
