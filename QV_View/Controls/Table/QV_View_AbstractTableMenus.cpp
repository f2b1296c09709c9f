// The table's edit-mode menu (its pane and master table) and the value choosers' entries.
#include <cstring>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Builds the table's edit-mode menu, carries out the commands chosen from it and fills the popup
// menus of value choosers. The low half of an entry's id holds its type, by which
// performMenuCommand() tells its own entries from those it leaves to the font control, and the
// entry's data points to the chosen control or name.
void addTableMenuSeparator(QV_IMenuBuilder* menus, int menu) {
    menus->addMenuItem(menu, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
}

}  // namespace

// Both bounds are included. The names must stay in place until the choice is handled, since the
// entry carries their address. Chooser 3 gives the id 3 * 65536 + 5 = 196613.
void QV_View_AbstractTableControl::addChoiceItems(int chooser, int first, int last, int current,
                                                  const char names[][32]) {
    QV_IMenuBuilder* menus = editorMenus();
    if (!menus || !names) return;
    // The chosen entry is recognised by the name's address, which the entry carries.
    for (int i = first; i <= last; ++i)
        menus->addMenuItem(0, (chooser << 16) + 5, names[i], 0, i == current ? kCheckedItemFlags : kCheckableItemFlags,
                           const_cast<char*>(names[i]));
}

// With open false the entries join a menu that the caller has begun and will show, which is also
// how the base class is called here.
bool QV_View_AbstractTableControl::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = editorMenus();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_FontControl::performEditMenu(point, false);
    addTableMenuSeparator(menus, 0);

    // Every container answers with an entry of its own (menu type 16), checked when it is the current pane.
    const int panes = menus->beginSubMenu(0, "Attach Pane", 0, false);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kContainerMenu, panes, getDeleteAllPane());
    addTableMenuSeparator(menus, 0);

    const int masters = menus->beginSubMenu(0, "Master Table", 0, false);
    QV_ViewControl* const root = editorRootControl();
    // Depth first: a control, its children, then its following siblings.
    for (QV_ViewControl* node = root; node;) {
        auto* table = dynamic_cast<QV_View_AbstractTableControl*>(node);
        // Only other tables of the same type are offered. One that already follows this table can
        // still be listed; setMasterTable() refuses it when chosen.
        if (table && table != this && std::strcmp(table->getTypeName(), getTypeName()) == 0)
            menus->addMenuItem(masters, kMasterTableItem, table->getName(), 0,
                               table == masterTable ? kCheckedItemFlags : 0, table);
        if (QV_ViewControl* child = node->getFirstChildControl()) {
            node = child;
            continue;
        }
        while (node != root && !node->getNextControl()) node = node->getParentControl();
        // Back at the root the walk ends, so the root's own siblings are not visited. A root with
        // children A (child A1) and B is walked as root, A, A1, B.
        node = node == root ? nullptr : node->getNextControl();
    }
    addTableMenuSeparator(menus, 0);
    return open ? menus->showMenu() : true;
}

bool QV_View_AbstractTableControl::performMenuCommand(vecT<float> point, int kind, bool chosen,
                                                      QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item) {
        const int type = item->id & 0xFFFF;
        const int number = item->id >> 16;
        if (type == kMasterTableItem) {
            auto* chosenTable = static_cast<QV_ViewControl*>(item->data);
            if (auto* master = dynamic_cast<QV_View_AbstractTableControl*>(chosenTable)) setMasterTable(master);
            return true;
        }
        if (type == kAttachPaneItem) {
            // The table does not own the pane, so read it through getDeleteAllPane(), which
            // answers null once the pane has left the editor.
            if (number == 0) deleteAllPane = static_cast<QV_ViewControl*>(item->data);
            return true;
        }
    }
    const bool handled = QV_FontControl::performMenuCommand(point, kind, chosen, item);
    // A command of the base may change attributes the geometry is computed from, such as the font
    // size, so the layout is redone before the redraw.
    if (inEditMode()) {
        layoutTable();
        redraw();
    }
    return handled;
}
