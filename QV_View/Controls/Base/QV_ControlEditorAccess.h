#pragma once
// The small doors through which concrete controls reach the editor that holds them, so that no concrete control
// calls the view manager itself. Each answers null or false for a control without an editor.
#include <cstdint>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_Colour;
class QV_Context;
class QV_Graphic;
class QV_IMenuBuilder;
class QV_Object;
class QV_ViewControl;
struct QV_Rect;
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

// An offscreen drawing context of the rect's size; the caller owns it.
QV_Context* createDrawContext(const QV_ViewControl& control, QV_Rect* rect);
// Where the pointer was last seen, in GUI coordinates.
vecT<float> mousePosition(const QV_ViewControl& control);
// The colour the user assigned last and the shape a shape editor showed last, shared by the editor's controls.
QV_Colour* lastAssignedColour(const QV_ViewControl& control);
void setLastAssignedColour(const QV_ViewControl& control, QV_Colour* colour);
// Null once the editor no longer holds the graphic.
QV_Graphic* lastShownShape(const QV_ViewControl& control);
void setLastShownShape(const QV_ViewControl& control, QV_Graphic* shape);
// The editor's list of graphics (follow getNextInList); the editor takes a graphic given to it.
QV_Graphic* graphicsRoot(const QV_ViewControl& control);
void addGraphic(const QV_ViewControl& control, QV_Graphic* graphic);
// The setting graphic constructors take.
int32_t graphicSetting(const QV_ViewControl& control);
// Every object registered with the editor's broadcast under a flag of the mask, in registration order.
std::vector<QV_Object*> registeredObjects(const QV_ViewControl& control, uint32_t mask);
// The editor's menu table: begin, fill, show (the chosen entry comes back through performMenuCommand).
void beginMenu(QV_ViewControl& control, const vecT<float>& point, int32_t kind);
int32_t beginSubMenu(const QV_ViewControl& control, int32_t parent, const char* text);
int32_t addMenuItem(const QV_ViewControl& control, int32_t parent, int32_t code, const char* text, uint32_t flags,
                    void* data);
int32_t showMenu(const QV_ViewControl& control);
void openMenu(const QV_ViewControl& control, const vecT<float>& point, QV_Menu::Menu* model);

}  // namespace QV_ControlEditorAccess
