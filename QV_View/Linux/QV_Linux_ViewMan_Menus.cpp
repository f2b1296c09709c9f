// Cursors and popup menus of the Linux view manager: the portable rules of both, shown through the window.
#include "QV_View/Input/QV_Cursor.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Linux/QV_PopupMenu.h"

QV_Cursor* QV_Linux_ViewMan::setCursor(QV_Cursor* cursor) { return setCursorOnPlatform(cursor); }

int32_t QV_Linux_ViewMan::showMenu(int32_t initial) { return QV_PopupMenu::showOver(*this, initial, window_); }
