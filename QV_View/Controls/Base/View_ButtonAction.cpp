/*
 * Builds the names of button actions and manages their lifetime. A provider owns its actions
 * through unique pointers and lends out bare ones, and each action reports its own destruction
 * through the process-wide hook.
 */
#include "QV_View/Controls/Base/View_ButtonAction.h"

View_ButtonAction::View_ButtonAction(View_AbstractButtonActionProvider* provider, std::string name, bool useTypeName)
    : provider_(provider), name_(std::move(name)), useTypeName_(useTypeName) {
    // A provider named "Table1" and the action "next" give "Table1:next"; without a provider or a
    // name for it the result is ":next".
    const char* owner = provider ? (useTypeName ? provider->getProviderTypeName() : provider->getProviderName()) : "";
    fullName_ = std::string(owner ? owner : "") + ":" + name_;
}

namespace {
View_ButtonAction::GoneHook gGoneHook = nullptr;
}  // namespace

View_ButtonAction::~View_ButtonAction() {
    // The derived part is already destroyed here, so a hook may compare the pointer but must not
    // call perform.
    if (gGoneHook) gGoneHook(this);
}

void View_ButtonAction::setGoneHook(GoneHook hook) { gGoneHook = hook; }

View_AbstractButtonActionProvider::~View_AbstractButtonActionProvider() = default;

void View_AbstractButtonActionProvider::getButtonActions(std::vector<View_ButtonAction*>& out) const {
    for (const std::unique_ptr<View_ButtonAction>& action : actions_) out.push_back(action.get());
}

void View_AbstractButtonActionProvider::clearButtonActions() { actions_.clear(); }

void View_AbstractButtonActionProvider::addAction(std::unique_ptr<View_ButtonAction> action) {
    if (action) actions_.push_back(std::move(action));
}
