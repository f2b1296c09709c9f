#include "QV_View/Controls/ModuleGrid/QV_ModuleGridEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"

namespace QV_ControlEditorAccess {

QV_Context* editorDrawContext(const QV_ViewControl& control) {
    QV_ViewMan* editor = control.getViewMan();
    return editor ? editor->getDrawContext() : nullptr;
}

void addLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->addLayoutClient(client);
}

void removeLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client) {
    if (QV_ViewMan* editor = control.getViewMan()) editor->removeLayoutClient(client);
}

}  // namespace QV_ControlEditorAccess
