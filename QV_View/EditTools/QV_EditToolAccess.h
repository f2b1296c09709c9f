#pragma once
// What the edit mode's tools ask of the editor: its cursor records (looked up by name, added, listed), redrawing
// a region at once, and the graphic chosen last, which the graphic menus offer first.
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

}  // namespace QV_EditToolAccess
