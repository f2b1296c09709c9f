#pragma once
// The editor's cursor records as the cursor editor reaches them: looked up by name, added, and listed.
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/QV_Rect.h"

class QV_Cursor;
class QV_ViewControl;

namespace QV_CursorEditorAccess {

// The record of that name; null (the editor logs the miss) when there is none or no editor.
QV_Cursor* findCursor(const QV_ViewControl& control, const std::string& name);
// Adds the record to the editor's map (replacing one of the same name) and answers the editor's own record.
QV_Cursor* addCursor(const QV_ViewControl& control, QV_Cursor&& cursor);
// Every name of the editor's map, in map order.
std::vector<std::string> cursorNames(const QV_ViewControl& control);
// Redraws the region now, not at the next paint.
void redrawRegion(const QV_ViewControl& control, const QV_Rect& region);

}  // namespace QV_CursorEditorAccess
