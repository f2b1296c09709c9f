#include "QV_Files/EditorServices/QV_Menu.h"

#include <algorithm>
#include <strings.h>

#include <utility>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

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

Menu* Menu::addSubMenu(const std::string& name, bool untranslated) {
    std::string shown = (untranslated || viewMan_ == nullptr) ? name : viewMan_->getLocaleString(name);
    auto subMenu = std::make_unique<SubMenu>(std::move(shown), std::make_unique<Menu>(viewMan_));
    Menu* added = subMenu->getMenu();
    items_.push_back(std::move(subMenu));
    return added;
}

namespace {
const std::string* shownNameOf(const Item& item) {
    if (const auto* action = dynamic_cast<const Action*>(&item)) return &action->getName();
    if (const auto* subMenu = dynamic_cast<const SubMenu*>(&item)) return &subMenu->getName();
    return nullptr;
}
}  // namespace

void Menu::sort() {
    auto runStart = items_.begin();
    while (runStart != items_.end()) {
        auto runEnd = std::find_if(runStart, items_.end(), [](const std::unique_ptr<Item>& item) {
            return dynamic_cast<const Separator*>(item.get()) != nullptr;
        });
        std::stable_sort(runStart, runEnd, [](const std::unique_ptr<Item>& a, const std::unique_ptr<Item>& b) {
            return strcasecmp(shownNameOf(*a)->c_str(), shownNameOf(*b)->c_str()) < 0;
        });
        runStart = runEnd == items_.end() ? runEnd : runEnd + 1;
    }
}

std::vector<std::unique_ptr<Item>> Menu::takeItems() { return std::exchange(items_, {}); }

void Menu::appendItems(std::vector<std::unique_ptr<Item>> items) {
    for (std::unique_ptr<Item>& item : items) items_.push_back(std::move(item));
}

void Separator::build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
    (void)options;
    (void)idCounter;
    menus.addMenuItem(parent, 0, "", 0, kSeparatorFlag, nullptr);
}

void Action::build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
    (void)options;
    id_ = idCounter ? (*idCounter)++ : 0;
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
