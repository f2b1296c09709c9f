// The button's edit-mode menus, as a menu model and in the editor's numbered menu table: "Push Only", the pane it
// shows, the editor command it runs, the button actions of the whole tree it runs, and port 0's value texts.
#include "QV_View/Controls/Buttons/QV_View_Button.h"

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Buttons/ButtonActionMenuCreator2.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_EditorMenuLists.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
void addTableSeparator(QV_ViewControl& control) {
    control.controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
}
}  // namespace

void QV_View_Button::addOldActionsEditMenu(QV_Menu::Menu* menu) {
    if (!menu) return;
    for (const QV_EditorMenuLists::ButtonAction& action : QV_EditorMenuLists::buttonActions()) {
        // The code is copied into the action because the loop variable is gone when the entry is
        // chosen. The action also uses this button, which must still exist then.
        const uint32_t code = action.code;
        menu->addAction(action.name, true, [this, code] { actionId_ = code; });
    }
}

void QV_View_Button::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_ViewControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    menu->addAction("Push Only", true, [this] { pushOnly_ = pushOnly_ != 0 ? 0 : 1; })->setChecked(pushOnly_ != 0);
    menu->addSeparator();
    addAttachPaneMenu(menu, &clientPane_);
    menu->addSeparator();
    addOldActionsEditMenu(menu);
    menu->addSeparator();
    ButtonActionMenuCreator2(this, menu->addSubMenu("Button Actions", true))
        .visitTree(controlHost().getRootViewControl());
    menu->addSeparator();
    addValueToStringEditMenu(menu);
}

// Returns false when no menu could be begun. The base class is called with open set to false so
// that it only adds its entries; the outermost call, the one given open as true, shows the
// finished menu.
bool QV_View_Button::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    QV_ViewControl::performEditMenu(point, false);
    addTableSeparator(*this);
    // The code packs entry and kind into one number: 100 << 16 | 5 is 6553605, which
    // performMenuCommand splits into entry 100 and kind 5 again.
    controlHost().addMenuEntry(0, kPushOnlyCode, "Push Only",
                                        uint32_t(QV_ControlHost::checkableFlags(pushOnly_ != 0)), nullptr);
    addTableSeparator(*this);
    const int32_t panes = controlHost().beginSubMenu(0, "Attach Pane", nullptr, false);
    // No panes are added directly: the submenu's number goes out in a message, with the attached
    // pane as its data.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kContainerMenu, panes, clientPane_);
    addTableSeparator(*this);
    // All these entries share one code, and the data pointer tells them apart. The table elements
    // must therefore stay in place until the choice is handled, and performMenuCommand reads them
    // as const again.
    for (const QV_EditorMenuLists::ButtonAction& action : QV_EditorMenuLists::buttonActions())
        controlHost().addMenuEntry(0, kViewManActionCode, action.name, 0,
                                            const_cast<QV_EditorMenuLists::ButtonAction*>(&action));
    addTableSeparator(*this);
    const int32_t actions = controlHost().beginSubMenu(0, "Button Actions", nullptr, false);
    ButtonActionMenuCreator2(this, this, actions).visitTree(controlHost().getRootViewControl());
    addTableSeparator(*this);
    addValueToStringChoices(0, "Value To String", kValueToStringCode);
    return open ? menus->showMenu() : true;
}

bool QV_View_Button::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (kind == 0 && item && int(uint32_t(item->id) & 0xFFFFu) == kActionKind) {
        const int entry = int(uint32_t(item->id) >> 16);
        if (!chosen) return true;
        // Help entries share the action kind and differ by number, 616 to 627. When
        // performHelpCommand answers false, the command goes on to the base class below.
        if (entry >= kFirstHelpCommand && entry <= kLastHelpCommand && performHelpCommand(entry, chosen, item))
            return true;
    }
    if (kind != kEditMenuKind || !item) return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
    const int code = int(uint32_t(item->id) & 0xFFFFu);
    const int entry = int(uint32_t(item->id) >> 16);
    // Both choices carry an untyped pointer, so whoever fills the menu must store exactly the type
    // cast to here. Entry 0 with null data detaches the pane.
    if (code == kPaneKind) {
        if (!chosen) return true;
        if (entry == 0) {
            clientPane_ = static_cast<QV_ViewControl*>(item->data);
        } else if (entry == 1) {
            if (QV_ParameterPort* port = getPort(0))
                port->converter = static_cast<QV_ValueToString::Converter*>(item->data);
        }
        redraw();
        return true;
    }
    // After a choice is applied, the command still goes to the base class. Entry 1 sets the editor
    // command, entry 2 toggles one button action and entry 100 flips push-only.
    if (code == kActionKind && chosen) {
        if (entry == 1 && item->data) actionId_ = static_cast<const QV_EditorMenuLists::ButtonAction*>(item->data)->code;
        else if (entry == 2 && item->data) toggleButtonAction(static_cast<View_ButtonAction*>(item->data));
        else if (entry == 100) pushOnly_ = pushOnly_ != 0 ? 0 : 1;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}
