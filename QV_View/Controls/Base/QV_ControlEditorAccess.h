#pragma once
// The small doors through which concrete controls reach the editor that holds them, so that no concrete control
// calls the view manager itself. Each answers null or false (or does nothing) for a control without an editor.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Colour;
class QV_IMenuBuilder;
class QV_ViewControl;
class QV_View_Interface;
namespace QV_Menu {
class Menu;
}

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


QV_ViewControl* createControl(const QV_ViewControl& control, const char* typeName, QV_Rect* bounds);
// The editor preference "KeyControl" of "AllViews" reads "YES".
bool isKeyControlOn(const QV_ViewControl& control);
// The control becomes the one that keys go to.
void setKeyFocus(QV_ViewControl& control);
// Opens the editor's in-place text field over the control; it writes at most length - 1 characters and a zero
// into the buffer and ends with message 68 to the control (argument 0 committed, 1 abandoned).
void startTextInputInplace(QV_ViewControl& control, int32_t length, char* buffer);
// Whether the editor is in its editing mode.
bool isEditModeActive(const QV_ViewControl& control);
// A JSON dialog of the locale by name; the callback gets the action and the values when it ends.
using DialogCallback = std::function<void(const std::string& action, const std::map<std::string, std::string>&)>;
void showDialog(const QV_ViewControl& control, std::string_view name, DialogCallback callback,
                const std::map<std::string, std::string>& values);
QV_View_Interface* viewInterface(const QV_ViewControl& control);
// Appends the model to the popup the control began and shows it; what the chosen entry answered.
bool runMenuModel(QV_ViewControl& control, QV_Menu::Menu* model);

}  // namespace QV_ControlEditorAccess
