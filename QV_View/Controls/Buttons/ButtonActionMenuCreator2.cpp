/*
 * Walks a control tree, asks every node that is an action provider for its actions and adds a menu
 * entry for each one not yet listed. The entries go to the submenu model or to the owner's menu
 * table, depending on the constructor used. The listed actions are remembered across visits, so
 * one creator has to serve the whole tree for duplicates to be noticed.
 */
#include "QV_View/Controls/Buttons/ButtonActionMenuCreator2.h"

#include <cstring>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Buttons/View_ButtonActionClient.h"

namespace {
// The menu table keeps a copy of texts with this flag (the names are made for the call).
constexpr uint32_t kCopiedText = 0x100000;

const char* providerNameOf(const View_ButtonAction& action, bool byType) {
    const View_AbstractButtonActionProvider* provider = action.getProvider();
    const char* name = provider ? (byType ? provider->getProviderTypeName() : provider->getProviderName()) : "";
    return name ? name : "";
}
}  // namespace

ButtonActionMenuCreator2::ButtonActionMenuCreator2(View_ButtonActionClient* client, QV_Menu::Menu* submenu)
    : client_(client), submenu_(submenu) {}

ButtonActionMenuCreator2::ButtonActionMenuCreator2(View_ButtonActionClient* client, QV_ViewControl* owner,
                                                   int32_t menuId)
    : client_(client), owner_(owner), menuId_(menuId) {}

std::string ButtonActionMenuCreator2::entryName(const View_ButtonAction& action) {
    return std::string(providerNameOf(action, action.usesTypeName())) + ":" + action.getName();
}

// Both provider names are read in the way the new action asks for. Two controls of type "Table"
// that each offer a type-named "next" thus yield one entry, while control-named ones stay apart as
// "Table1:next" and "Table2:next".
bool ButtonActionMenuCreator2::listedAlready(const View_ButtonAction& action) const {
    const bool byType = action.usesTypeName();
    for (const View_ButtonAction* listed : listed_)
        if (listed->getName() == action.getName() &&
            std::strcmp(providerNameOf(*listed, byType), providerNameOf(action, byType)) == 0)
            return true;
    return false;
}

void ButtonActionMenuCreator2::visit(QV_GuiObject* node) {
    auto* provider = dynamic_cast<View_AbstractButtonActionProvider*>(node);
    if (!provider || !client_) return;
    const char* providerName = provider->getProviderName();
    // The client is recognised by name, not by pointer, so any provider bearing the client's name
    // is left out too.
    if (providerName && std::strcmp(providerName, client_->getClientName()) == 0) return;
    std::vector<View_ButtonAction*> offered;
    provider->getButtonActions(offered);
    for (View_ButtonAction* action : offered) {
        if (listedAlready(*action)) continue;
        listed_.push_back(action);
        const bool bound = client_->isBound(action);
        if (submenu_) {
            // A local copy lets the lambda capture the client itself instead of `this`, so the
            // entry does not depend on the creator still existing when it is chosen.
            View_ButtonActionClient* client = client_;
            submenu_->addAction(entryName(*action), true, [client, action] { client->toggleButtonAction(action); })
                ->setChecked(bound);
        } else if (owner_) {
            owner_->controlHost().addMenuEntry(menuId_, kEntryCode, entryName(*action).c_str(),
                                                uint32_t(QV_ControlHost::checkableFlags(bound)) | kCopiedText,
                                                action);
        }
    }
}

void ButtonActionMenuCreator2::visitTree(QV_GuiObject* first) {
    // Without recursion: deep trees of panes must not exhaust the stack. The walk never climbs above the level
    // it started on.
    const QV_Tree* top = first ? first->parent : nullptr;
    QV_Tree* node = first;
    while (node) {
        // A node that is no QV_GuiObject arrives as null and is passed over by visit, yet its
        // children are still walked.
        visit(dynamic_cast<QV_GuiObject*>(node));
        if (node->firstChild) {
            node = node->firstChild;
            continue;
        }
        while (node && node->parent != top && !node->next) node = node->parent;
        // The climb has stopped at a node with a following sibling or at the starting level. For A
        // with children B and C and a sibling D the order is A, B, C, then up from C to A and on
        // to D; D has no next, which ends the walk.
        node = node ? node->next : nullptr;
    }
}
