#pragma once
// What the edit mode's tools ask of the editor: its cursor records (looked up by name, added, listed), redrawing
// a region at once, the graphic chosen last, which the graphic menus offer first, the tree root a tree view starts
// from and the edit selection. Each does nothing (or answers null) for a control without an editor.
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Cursor;
class QV_Graphic;
class QV_ViewControl;

namespace QV_EditToolAccess {

// The record of that name; null (the editor logs the miss) when there is none or no editor.
QV_Cursor* findCursor(const QV_ViewControl& control, const std::string& name);
// Adds the record to the editor's map (replacing one of the same name) and answers the editor's own record.
QV_Cursor* addCursor(const QV_ViewControl& control, QV_Cursor&& cursor);
// Every name of the editor's map, in map order.
std::vector<std::string> cursorNames(const QV_ViewControl& control);
// Redraws the region now, not at the next paint.
void redrawRegion(const QV_ViewControl& control, const QV_Rect& region);
QV_Graphic* lastChosenGraphic(const QV_ViewControl& control);
void setLastChosenGraphic(const QV_ViewControl& control, QV_Graphic* graphic);
// The editor's numbered popup, for a menu a tool fills for another control: a submenu whose title the table
// copies, and every active graphic as entries of the code (folder 0 in `menu`, other folders in submenus).
int32_t beginCopiedSubMenu(const QV_ViewControl& control, int32_t parent, const char* text);
void addGraphicsItems(const QV_ViewControl& control, int32_t menu, int32_t code);
// The editing root of the view (the root control when none is set).
QV_ViewControl* editTreeRoot(const QV_ViewControl& control);
// Adds the control to the edit selection or takes it out; null with false clears the whole selection.
void selectForEditing(const QV_ViewControl& control, QV_ViewControl* target, bool selected);

}  // namespace QV_EditToolAccess
