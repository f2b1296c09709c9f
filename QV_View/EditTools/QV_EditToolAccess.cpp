/*
 * Forwards requests from edit tools to the editor that hosts a given control. Each function
 * fetches the host from the control at the time of the call and keeps nothing between calls, so
 * results follow whatever host the control has then.
 */
#include "QV_View/EditTools/QV_EditToolAccess.h"

#include <utility>
#include <vector>
#include <string>

#include "QV_View/Controls/Base/QV_ControlEditorAccess.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"

namespace QV_EditToolAccess {

QV_Cursor* findCursor(const QV_ViewControl& control, const std::string& name) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getCursor(name) : nullptr;
}

QV_Cursor* addCursor(const QV_ViewControl& control, QV_Cursor&& cursor) {
    QV_ControlHost* editor = control.getHost();
    if (!editor) return nullptr;
    // The name is copied out before the move, since the cursor's contents may be gone afterwards.
    // The lookup by that name then yields the editor's record and not the caller's argument.
    const std::string name = cursor.getName();
    editor->addCursor(std::move(cursor));
    return editor->getCursor(name);
}

std::vector<std::string> cursorNames(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // Without an editor the list is empty, so callers can loop over it unchecked.
    return editor ? editor->getCursorNames() : std::vector<std::string>{};
}

void redrawRegion(const QV_ViewControl& control, const QV_Rect& region) {
    if (QV_ControlHost* editor = control.getHost()) editor->redrawRegion(&region);
}

QV_Graphic* lastChosenGraphic(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getLastChosenGraphic() : nullptr;
}

void setLastChosenGraphic(const QV_ViewControl& control, QV_Graphic* graphic) {
    if (QV_ControlHost* editor = control.getHost()) editor->setLastChosenGraphic(graphic);
}

int32_t beginCopiedSubMenu(const QV_ViewControl& control, int32_t parent, const char* text) {
    QV_ControlHost* editor = control.getHost();
    // The final true asks for the title to be copied, so the caller's text may be a temporary
    // buffer.
    return editor ? editor->beginSubMenu(parent, text, nullptr, true) : 0;
}

void addGraphicsItems(const QV_ViewControl& control, int32_t menu, int32_t code) {
    if (QV_ControlHost* editor = control.getHost()) editor->addGraphicsMenu(menu, code);
}

QV_ViewControl* editTreeRoot(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    // Without an editor the answer is null, and the fallback to the control's own root is not
    // tried.
    if (!editor) return nullptr;
    QV_ViewControl* root = editor->getEditRoot();
    return root ? root : QV_ControlEditorAccess::rootControl(control);
}

void selectForEditing(const QV_ViewControl& control, QV_ViewControl* target, bool selected) {
    if (QV_ControlHost* editor = control.getHost()) editor->selectControl(target, selected);
}

}  // namespace QV_EditToolAccess
