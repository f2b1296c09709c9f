/*
 * Connects script text, button clicks and the actions that controls offer. A property value is
 * split into a provider and an action name, looked up in the object tree and stored as pointers in
 * the client's list; performing and writing back both walk that list. Clients also enter
 * themselves in one shared list, through which the hook for a vanished action reaches all of them.
 */
#include "QV_View/Controls/Buttons/View_ButtonActionClient.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Every live client, so that an action going away can be taken out of each; the editor runs on one thread.
std::vector<View_ButtonActionClient*>& liveClients() {
    // Being local to the function, the list is created on first use, so it exists however early
    // the first client is constructed.
    static std::vector<View_ButtonActionClient*> clients;
    return clients;
}

void forgetAction(View_ButtonAction* action) {
    // The loop stays valid because removeButtonAction changes the client's own list and not the
    // one walked here.
    for (View_ButtonActionClient* client : liveClients()) client->removeButtonAction(action);
}

constexpr const char* kDelimiter = "->";

}  // namespace

View_ButtonActionClient::View_ButtonActionClient() {
    // Each client installs the same function again, so the hook is in place before any client can
    // hold an action.
    View_ButtonAction::setGoneHook(&forgetAction);
    liveClients().push_back(this);
}

View_ButtonActionClient::~View_ButtonActionClient() {
    std::vector<View_ButtonActionClient*>& clients = liveClients();
    // Without this, forgetAction would call into a destroyed client.
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
}

void View_ButtonActionClient::addButtonAction(View_ButtonAction* action) {
    // Null is dropped here, so the loops over actions_ can use their pointers unchecked.
    if (action) actions_.push_back(action);
}

void View_ButtonActionClient::removeButtonAction(View_ButtonAction* action) {
    actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
}

bool View_ButtonActionClient::isBound(const View_ButtonAction* action) const {
    return std::find(actions_.begin(), actions_.end(), action) != actions_.end();
}

void View_ButtonActionClient::toggleButtonAction(View_ButtonAction* action) {
    // An action bound twice loses both bindings in one toggle.
    if (isBound(action)) removeButtonAction(action);
    else addButtonAction(action);
}

bool View_ButtonActionClient::setButtonActionProperty(const char* name, const char* value, QV_GuiObject* root) {
    if (!name || std::strcmp(name, "buttonAction") != 0) return false;
    const std::string text = value ? value : "";
    // The first "->" splits the value: "Table1->next Page" gives "Table1" and "next Page". Spaces
    // are kept, and a second "->" would stay in the action name.
    const size_t split = text.find(kDelimiter);
    if (split == std::string::npos) {
        QV_STD::printMessage("View_ButtonActionClient::setButtonActionProperty no delimiter '->' found, will ignore: %s",
                             text.c_str());
        // True says that the property name was recognised, not that something was bound.
        return true;
    }
    const std::string controlName = QV_KnobMenuEntry::cutUtf8(text.substr(0, split), kMaxNameLength);
    const std::string actionName =
        QV_KnobMenuEntry::cutUtf8(text.substr(split + std::strlen(kDelimiter)), kMaxNameLength);
    QV_GuiObject* control = root ? QV_GuiObject::findObjectByName(root, controlName.c_str()) : nullptr;
    if (!control) {
        QV_STD::printMessage("Okay.. provider control with name %s totally not found..", controlName.c_str());
        return true;
    }
    auto* provider = dynamic_cast<View_AbstractButtonActionProvider*>(control);
    if (!provider) return true;
    std::vector<View_ButtonAction*> offered;
    provider->getButtonActions(offered);
    // There is no early exit, so every offered action of that name is bound.
    for (View_ButtonAction* action : offered)
        if (action->getName() == actionName) addButtonAction(action);
    return true;
}

void View_ButtonActionClient::writeButtonActionProperties(FILE* file) const {
    for (const View_ButtonAction* action : actions_) {
        const char* provider = action->getProvider() ? action->getProvider()->getProviderName() : "";
        if (!provider) provider = "";
        const std::string& actionName = action->getName();
        if (std::strstr(provider, kDelimiter) || actionName.find(kDelimiter) != std::string::npos) {
            QV_STD::printMessage(
                "ERROR! And the lord said: You shall not use \"->\" in your action or control names for that will be "
                "see as a separator in the script file! Now go forth and multiply..");
            QV_STD::printMessage("provider: %s", provider);
            QV_STD::printMessage("provider: %s", actionName.c_str());
            continue;
        }
        // With a null file the names are still checked and logged, but nothing is written.
        if (file)
            std::fprintf(file, "\nPROPERTY control='%s' name='buttonAction' id='0' value='%s->%s'", getClientName(),
                         provider, actionName.c_str());
    }
}

void View_ButtonActionClient::performButtonActions() {
    // An action may unbind itself or others while it runs: work on a copy, skipping what went meanwhile.
    const std::vector<View_ButtonAction*> bound = actions_;
    // isBound only compares addresses, so an action destroyed by an earlier one is skipped without
    // being touched. One bound during the run waits for the next click.
    for (View_ButtonAction* action : bound)
        if (isBound(action)) action->perform();
}
