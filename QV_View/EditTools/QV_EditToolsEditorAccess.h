#pragma once
// The doors the edit-mode tools need of the editor: the tree root a tree view starts from and the edit
// selection. Each does nothing (or answers null) for a control without an editor.
class QV_ViewControl;

namespace QV_ControlEditorAccess {

// The editing root of the view (the root control when none is set).
QV_ViewControl* editTreeRoot(const QV_ViewControl& control);
// Adds the control to the edit selection or takes it out; null with false clears the whole selection.
void selectForEditing(const QV_ViewControl& control, QV_ViewControl* target, bool selected);

}  // namespace QV_ControlEditorAccess
