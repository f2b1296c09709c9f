#include "QV_View/QV_Menu.h"

#include "QV_View/QV_ViewMan.h"

namespace QV_Menu {

Action* Menu::addAction(const std::string& name, std::function<void()> callback) {
    return addAction(name, false, std::move(callback));
}

Action* Menu::addAction(const std::string& name, bool untranslated, std::function<void()> callback) {
    std::string shown = (untranslated || viewMan_ == nullptr) ? name : viewMan_->getLocaleString(name);
    auto action = std::make_unique<Action>(std::move(shown), std::move(callback));
    Action* added = action.get();
    items_.push_back(std::move(action));
    return added;
}

void Menu::addSeparator() { items_.push_back(std::make_unique<Separator>()); }

}  // namespace QV_Menu
