#pragma once
// Lists the button actions of the whole control tree in a button's "Button Actions" submenu: one entry per action
// named by its provider and action ("Table1:next Page"), ticked while the client holds it; choosing an entry binds
// or unbinds it. The client's own actions are left out, and an action whose provider and action names were listed
// already is listed once. Two forms: a menu model, and the editor's numbered menu table, whose entries come back
// through the button's performMenuCommand with the action as data.
#include <cstdint>
#include <string>
#include <vector>

class QV_GuiObject;
class QV_ViewControl;
class View_ButtonAction;
class View_ButtonActionClient;
namespace QV_Menu {
class Menu;
}

class ButtonActionMenuCreator2 {
public:
    // The menu-table entries' code: item 2 of kind 5.
    static constexpr int32_t kEntryCode = (2 << 16) | 5;

    // Into a menu model's submenu.
    ButtonActionMenuCreator2(View_ButtonActionClient* client, QV_Menu::Menu* submenu);
    // Into submenu `menuId` of the popup that `owner` began.
    ButtonActionMenuCreator2(View_ButtonActionClient* client, QV_ViewControl* owner, int32_t menuId);

    // One node's actions.
    void visit(QV_GuiObject* node);
    // Every node depth first: a node, its children, then its following siblings.
    void visitTree(QV_GuiObject* first);
    const std::vector<View_ButtonAction*>& getListed() const { return listed_; }

    // The name an entry shows: the provider's control name (its type name, when the action asks for it), ":" and
    // the action name, made from the names the provider bears now.
    static std::string entryName(const View_ButtonAction& action);

private:
    bool listedAlready(const View_ButtonAction& action) const;

    View_ButtonActionClient* client_;
    QV_Menu::Menu* submenu_ = nullptr;
    QV_ViewControl* owner_ = nullptr;
    int32_t menuId_ = 0;
    std::vector<View_ButtonAction*> listed_;
};
