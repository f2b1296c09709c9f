#pragma once
// The small doors through which concrete controls reach the editor that holds them, so that no concrete control
// calls the view manager itself. Each answers null or false for a control without an editor.
class QV_Colour;
struct QV_InfoDisplayRecord;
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

// The editor's info-display record (0 or 1) and its notice to the info displays.
QV_InfoDisplayRecord* infoDisplayRecord(const QV_ViewControl& control, int index);
void postInfoDisplayRecord(const QV_ViewControl& control, int index);
// The engine's record of the module that owns the port's parameter; null without one.
const void* moduleOfPort(QV_ViewControl& control, int port);
// The last mouse position of an event, in editor coordinates.
bool mousePosition(const QV_ViewControl& control, float* x, float* y);
// The undo runs of keys and of the wheel: set once a run recorded its one step, cleared by the editor when the run
// ends.
bool isKeyUndoOpen(const QV_ViewControl& control);
void setKeyUndoOpen(const QV_ViewControl& control);
bool isWheelUndoOpen(const QV_ViewControl& control);
void setWheelUndoOpen(const QV_ViewControl& control);
// Whether the control has the key focus while keyboard control is switched on.
bool hasKeyboardFocus(const QV_ViewControl& control);

}  // namespace QV_ControlEditorAccess
