#pragma once
// The small doors through which concrete controls reach the editor that holds them, so that no concrete control
// calls the view manager itself. Each answers null or false for a control without an editor.
class QV_Colour;
class QV_IMenuBuilder;
class QV_ViewControl;

namespace QV_ControlEditorAccess {

// A colour of the editor's list by name.
QV_Colour* findColour(const QV_ViewControl& control, const char* name);
// The editor's popup-menu calls.
QV_IMenuBuilder* menus(const QV_ViewControl& control);
// The root of the editor's control tree.
QV_ViewControl* rootControl(const QV_ViewControl& control);
// One view-timer tick now, so that what the timer shows follows a press at once.
void tickNow(const QV_ViewControl& control);
// Whether `other` is part of the editor's tree now (a pointer kept across edits is checked before use); only
// addresses are compared.
bool isInTree(const QV_ViewControl& control, const QV_ViewControl* other);

}  // namespace QV_ControlEditorAccess
