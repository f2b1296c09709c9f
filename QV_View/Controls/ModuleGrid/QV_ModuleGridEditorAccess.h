#pragma once
// What the module selector needs of its editor besides the control base's doors: the editor's drawing context
// (null while the editor has none, so the build waits) and the list of layout clients.
class QV_Context;
class QV_ViewControl;
namespace QV_Layout {
class PassClient;
}

namespace QV_ControlEditorAccess {

QV_Context* editorDrawContext(const QV_ViewControl& control);
void addLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client);
void removeLayoutClient(const QV_ViewControl& control, QV_Layout::PassClient* client);

}  // namespace QV_ControlEditorAccess
