/*
 * Forwards three requests from a control to its host. Without a host the context is null and
 * adding or removing a layout client does nothing, so a removal after the host is gone passes
 * silently.
 */
#include "QV_View/Controls/ModuleGrid/QV_ModuleGridEditorAccess.h"

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ControlHost.h"

namespace QV_ControlEditorAccess {

QV_Context* editorDrawContext(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    return editor ? editor->getDrawContext() : nullptr;
}

void addLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client) {
    if (QV_ControlHost* editor = control.getHost()) editor->addLayoutClient(client);
}

void removeLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client) {
    if (QV_ControlHost* editor = control.getHost()) editor->removeLayoutClient(client);
}

}  // namespace QV_ControlEditorAccess
