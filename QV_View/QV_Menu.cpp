/*
 * Turns a list of owned items into entries of a menu builder and routes a chosen id back to its
 * callback. build walks the items in the order added and gives each action its id, so it must run
 * before trigger, which offers an id to one item after another until one accepts it.
 */
#include "QV_View/QV_Menu.h"

#include "QV_View/QV_IMenuBuilder.h"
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

void Separator::build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
    (void)options;
    (void)idCounter;
    menus.addMenuItem(parent, 0, "", 0, kSeparatorFlag, nullptr);
}

void Action::build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
    (void)options;
    // Counts up across the whole build, so ids are unique while callers pass the same counter;
    // without a counter each action gets 0.
    id_ = idCounter ? (*idCounter)++ : 0;
    // The builder may keep this text pointer, so the action must outlive the built menu.
    menus.addMenuItem(parent, id_, name_.c_str(), 0, disabled_ ? kDisabledFlag : 0, this);
}

bool Action::trigger(int32_t id) {
    if (id != id_ || disabled_) return false;
    perform();
    return true;
}

void Menu::build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
    for (const std::unique_ptr<Item>& item : items_) item->build(menus, parent, options, idCounter);
}

bool Menu::trigger(int32_t id) {
    for (const std::unique_ptr<Item>& item : items_)
        if (item->trigger(id)) return true;
    return false;
}

}  // namespace QV_Menu
