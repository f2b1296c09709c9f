#pragma once
// The view manager's flat menu table shown as a platform popup menu: the tree of menus built from the records
// (the item's tag is its record index), the Option-dependent items kept up to date while the menu is open, and
// the chosen record handed back to the view manager. A platform view manager's showMenu runs it with its
// presenter (a popup window on screen, or the chooser without one).
#include <cstdint>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/PopupMenu.h"

class QV_MenuTable;
class QV_ViewMan;

namespace QV_PopupMenu {

// The tree of the table's records 1 to count. An item whose menu number names no menu made before it is left
// out; a null text shows as "<nullptr>"; `initial`, when it names an item, becomes the positioning item.
Platform::AppKit::PopupMenu buildTree(QV_MenuTable& table, int32_t initial);

// Hides and shows the items that depend on Option: 0x800000 shown only while it is held, 0x1000000 hidden while
// it is held. Nothing changes while the state stays what it was.
class OptionObserver {
public:
    OptionObserver(QV_MenuTable& table, Platform::AppKit::PopupMenu& menu) : table_(table), menu_(menu) {}
    void update(bool optionHeld);

private:
    QV_MenuTable& table_;
    Platform::AppKit::PopupMenu& menu_;
    bool optionHeld_ = false;
};

// Shows the view manager's menu under construction, hands the result to handleMenuResult and ends the menu.
// Answers 0.
int32_t show(QV_ViewMan& viewMan, int32_t initial, Platform::AppKit::MenuPresenter& presenter);
// The same over the editor's window: its popup presenter, or the process's headless chooser when it has none
// (offscreen, or no window at all).
int32_t showOver(QV_ViewMan& viewMan, int32_t initial, Platform::AppKit::NativeWindow* window);

}  // namespace QV_PopupMenu
