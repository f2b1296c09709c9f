/*
 * Turns the view manager's flat record table into a tree of popup menus, shows it and hands the
 * outcome back to the view manager. Record indexes serve as item tags and tie the steps together:
 * buildTree sets them, OptionObserver finds items by them while the menu is open, and show maps
 * the chosen tag back to its record. The observer refers to both the table and the tree, so both
 * must stay in place until the presenter returns.
 */
#include "QV_View/Linux/QV_PopupMenu.h"

#include <array>
#include <cstdio>

#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Graphics/QV_Cocoa_GraphicImage.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_PopupMenu {

using Platform::AppKit::MenuItem;
using Platform::AppKit::PopupMenu;

PopupMenu buildTree(QV_MenuTable& table, int32_t initial) {
    PopupMenu menu;
    menu.menus.emplace_back();
    // Menu number -> index in menu.menus; -1 until the item that opens it was added.
    std::array<int32_t, QV_MenuTable::kMaxSubMenus + 1> menuIndex;
    menuIndex.fill(-1);
    menuIndex[0] = 0;
    const double side = PopupMenu::kFontSize;

    for (int32_t i = 1; i <= table.getCount(); ++i) {
        const QV_MenuItemRecord* record = table.getRecord(i);
        const uint32_t flags = record->flags;
        const int32_t owner = menuIndex[flags & QV_MenuTable::kSubMenuMask];
        // Records of a submenu must come after the item that opens it: with the opener at record 3
        // and a child at record 2, the child finds -1 here and is dropped.
        if (owner < 0) continue;

        MenuItem item;
        if (flags & QV_MenuTable::kSeparator) {
            item.separator = true;
        } else {
            item.title = record->text ? record->text : "<nullptr>";
            item.tag = i;
            // An opener's id is the number of the menu it opens, read further down, so it must not
            // go out as a command.
            if (!(flags & QV_MenuTable::kOpensSubMenu)) item.command = record->id;
            if (QV_Graphic* icon = table.getIcon(i)) item.icon = QV_Cocoa::create(icon, vecT<float>{float(side), float(side)});
            if (i == initial) menu.positioningTag = i;
        }
        item.enabled = !(flags & QV_MenuTable::kDisabled);
        item.hidden = (flags & QV_MenuTable::kHidden) != 0;
        item.checked = (flags & QV_MenuTable::kCheckedEntry) != 0;
        if ((flags & QV_MenuTable::kOpensSubMenu) && !item.separator) {
            const int32_t number = record->id;
            if (number > 0 && number <= QV_MenuTable::kMaxSubMenus) {
                menuIndex[size_t(number)] = int32_t(menu.menus.size());
                item.submenu = int32_t(menu.menus.size());
                menu.menus.emplace_back();
            }
        }
        // The owner is reached by index because adding a submenu above can move the menus in
        // memory.
        menu.menus[size_t(owner)].push_back(std::move(item));
    }
    return menu;
}

void OptionObserver::update(bool optionHeld) {
    if (optionHeld == optionHeld_) return;
    optionHeld_ = optionHeld;
    for (int32_t i = 0; i <= table_.getCount(); ++i) {
        const uint32_t flags = table_.getRecord(i)->flags;
        const bool onlyWithOption = (flags & QV_MenuTable::kHidden) != 0;
        if (!onlyWithOption && !(flags & QV_MenuTable::kHasAlternate)) continue;
        if (MenuItem* item = menu_.findTag(i)) item->hidden = onlyWithOption ? !optionHeld : optionHeld;
    }
}

int32_t show(QV_ViewMan& viewMan, int32_t initial, Platform::AppKit::MenuPresenter& presenter) {
    QV_MenuTable& table = viewMan.getMenuTable();
    PopupMenu menu = buildTree(table, initial);
    OptionObserver observer(table, menu);
    // The callback refers to locals of show, so it may run only until show returns.
    menu.optionObserver = [&observer](bool held) { observer.update(held); };

    const Platform::AppKit::MenuChoice choice = presenter.popUp(menu);
    if (choice.note)
        QV_STD::printMessage("Popup menu dismissed: %s%s%s", choice.note, choice.detail.empty() ? "" : " ",
                             choice.detail.c_str());

    // Only a tag the menu holds can come back; anything else counts as a dismissal.
    const int32_t result = choice.tag >= 1 && choice.tag <= table.getCount() ? choice.tag : 0;
    QV_ViewControl* owner = viewMan.getMenuOwner();
    const vecT<float> point = viewMan.getMenuPoint();
    const int32_t kind = table.getRecord(0) ? table.getRecord(0)->id : 0;
    // A dismissal is reported too, as result 0 with record 0; the handler's answer counts only for
    // a real choice.
    if (result < 1) {
        viewMan.handleMenuResult(owner, &point, kind, 0, table.getRecord(0));
    } else if (!viewMan.handleMenuResult(owner, &point, kind, result, table.getRecord(result))) {
        std::printf("Control doesn't want to handle Menu :-(\n");
        std::fflush(stdout);
    }
    // The handler was given the table's own records, so the menu ends only after it has returned.
    viewMan.endMenu();
    return 0;
}

int32_t showOver(QV_ViewMan& viewMan, int32_t initial, Platform::AppKit::NativeWindow* window) {
    Platform::AppKit::MenuPresenter* presenter = window ? window->menuPresenter() : nullptr;
    return show(viewMan, initial, presenter ? *presenter : Platform::AppKit::headlessMenuChooser());
}

}  // namespace QV_PopupMenu
