/*
 * Keeps a menu as a tree of owned entries, numbers its actions while writing them to a menu
 * builder, and later runs the action whose id comes back. An action has id 0 until a build numbers
 * it, so looking one up by id only makes sense after a build, and a further build overwrites the
 * ids. One counter runs through submenus and alternates alike, which keeps the ids of a tree
 * apart. Names are translated as entries are made, so sorting works on the shown text.
 */
#include "QV_Files/EditorServices/QV_Menu.h"

#include <algorithm>
#include <strings.h>

#include <utility>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace QV_Menu {

namespace {
unsigned long menuGraphicHandle(QV_Graphic* graphic) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(graphic));
}
}  // namespace

// --- Actions and separators.

void Separator::build(QV_IMenuBuilder& menus, int parent, int, int32_t*) {
    // A separator has id 0 and takes no number from the counter.
    menus.addMenuItem(parent, 0, "-", 0, int(kSeparatorFlag), nullptr);
}

void Action::build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) {
    // The running number goes in the high half and the menu type in the low half: number 3 with
    // type 37 gives 3 * 65536 + 37 = 196645. Without a counter every action gets number 0, and the
    // ids no longer tell actions apart.
    const int32_t number = counter ? (*counter)++ : 0;
    id_ = int32_t((uint32_t(number) << 16) | (uint32_t(menuType) & 0xFFFFu));
    menus.addMenuItem(parent, id_, name_.c_str(), menuGraphicHandle(graphic_), int(flags_), nullptr);
    // The alternate follows its action directly in the table, under the same parent and with the
    // next number.
    if (alternate_) alternate_->build(menus, parent, menuType, counter);
}

bool Action::trigger(int32_t id) {
    if (id != id_) return alternate_ ? alternate_->trigger(id) : false;
    // The check mark flips before the callback runs, so a callback that asks isChecked() sees the
    // new state.
    if (flags_ & kCheckableFlag) flags_ ^= kCheckedFlag;
    if (callback_) callback_();
    return true;
}

Action* Action::findItem(int32_t id) {
    if (id == id_) return this;
    return alternate_ ? alternate_->findItem(id) : nullptr;
}

void Action::setEnabled(bool enabled) {
    if (enabled)
        flags_ &= ~kDisabledFlag;
    else
        flags_ |= kDisabledFlag;
}

// Also clears a check mark set earlier, so setChecked(true) has to come after this call.
void Action::setCheckable() { flags_ = (flags_ | kCheckableFlag) & ~kCheckedFlag; }

void Action::setChecked(bool checked) {
    flags_ |= kCheckableFlag;
    if (checked)
        flags_ |= kCheckedFlag;
    else
        flags_ &= ~kCheckedFlag;
}

// --- Menus.

Menu::Menu(QV_EditorServices* host, std::string&& name, bool untranslated, QV_Graphic* graphic, int kind)
    : viewMan_(host), kind_(kind) {
    name_ = shownName(std::move(name), untranslated);
    graphic_ = graphic;
}

// Only the owning pointers move, not the entries themselves, so Action and Menu pointers handed
// out earlier stay valid. The exchanges leave the other menu with no entries and no result
// callback.
Menu::Menu(Menu&& other) noexcept
    : items_(std::exchange(other.items_, {})),
      viewMan_(other.viewMan_),
      kind_(other.kind_),
      resultCallback_(std::exchange(other.resultCallback_, {})) {
    name_ = std::move(other.name_);
    other.name_.clear();
    graphic_ = other.graphic_;
}

Menu::~Menu() {
    // The result callback may capture what the entries' callbacks refer to: it goes first.
    resultCallback_ = nullptr;
    for (std::unique_ptr<Item>& item : items_) item.reset();
}

std::string Menu::shownName(std::string&& name, bool untranslated) const {
    if (untranslated || viewMan_ == nullptr) return std::move(name);
    return viewMan_->getLocaleString(name);
}

std::string Menu::shownName(const std::string& name, bool untranslated) const {
    if (untranslated || viewMan_ == nullptr) return name;
    return viewMan_->getLocaleString(name);
}

// The returned pointer is for setting flags or adding an alternate; the menu owns the action, and
// the pointer lives only as long as the entry does.
Action* Menu::addAction(std::string&& name, bool untranslated, QV_Graphic* graphic, std::function<void()> callback) {
    return append(std::make_unique<Action>(shownName(std::move(name), untranslated), graphic, std::move(callback)));
}

Action* Menu::addAction(const std::string& name, bool untranslated, QV_Graphic* graphic,
                        std::function<void()> callback) {
    return append(std::make_unique<Action>(shownName(name, untranslated), graphic, std::move(callback)));
}

Action* Menu::addAction(std::string&& name, bool untranslated, std::function<void()> callback) {
    return addAction(std::move(name), untranslated, nullptr, std::move(callback));
}

Action* Menu::addAction(const std::string& name, bool untranslated, std::function<void()> callback) {
    return addAction(name, untranslated, nullptr, std::move(callback));
}

Action* Menu::addAction(std::string&& name, QV_Graphic* graphic, std::function<void()> callback) {
    return addAction(std::move(name), false, graphic, std::move(callback));
}

Action* Menu::addAction(std::string&& name, std::function<void()> callback) {
    return addAction(std::move(name), false, nullptr, std::move(callback));
}

Action* Menu::addAction(const std::string& name, std::function<void()> callback) {
    return addAction(name, false, nullptr, std::move(callback));
}

// A null action gives null, so the result of an earlier call can be passed in unchecked. The name
// always goes through translation here, as there is no untranslated choice.
Action* Menu::addAlternate(Action* action, std::string&& name, std::function<void()> callback) {
    if (!action) return nullptr;
    auto alternate = std::make_unique<Action>(shownName(std::move(name), false), nullptr, std::move(callback));
    // Each of the two actions keeps just one of the alternate flags, which tells the entry table
    // which one is the main entry and which its alternate.
    action->flags_ = (action->flags_ & ~kIsAlternateFlag) | kHasAlternateFlag;
    alternate->flags_ = (alternate->flags_ & ~kHasAlternateFlag) | kIsAlternateFlag;
    action->alternate_ = std::move(alternate);
    return action->alternate_.get();
}

Action* Menu::addAlternate(Action* action, const std::string& name, std::function<void()> callback) {
    return addAlternate(action, std::string(name), std::move(callback));
}

void Menu::addSeparator() { items_.push_back(std::make_unique<Separator>()); }

Menu* Menu::addSubMenu(std::string&& name, bool untranslated, QV_Graphic* graphic) {
    return append(std::make_unique<Menu>(viewMan_, std::move(name), untranslated, graphic, 2));
}

Menu* Menu::addSubMenu(const std::string& name, bool untranslated, QV_Graphic* graphic) {
    return addSubMenu(std::string(name), untranslated, graphic);
}

// The moved menu keeps the kind it was made with; it does not become 2 as in the other overloads.
Menu* Menu::addSubMenu(Menu&& menu) { return append(std::make_unique<Menu>(std::move(menu))); }

void Menu::takeItems(Menu& other, int where) {
    if (&other == this) return;
    std::vector<std::unique_ptr<Item>> moved = std::exchange(other.items_, {});
    const auto at = where == 1 ? items_.end() : items_.begin();
    // Both groups keep their inner order: A, B taking C, D gives A, B, C, D when where is 1, and
    // C, D, A, B otherwise.
    items_.insert(at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
}

void Menu::sort(bool recursive) {
    // Alternates are not entries of the list, so they travel with their action. Ids already given
    // out stay with their actions too.
    std::stable_sort(items_.begin(), items_.end(), [](const std::unique_ptr<Item>& a, const std::unique_ptr<Item>& b) {
        return strcasecmp(a->getName().c_str(), b->getName().c_str()) < 0;
    });
    if (recursive)
        for (std::unique_ptr<Item>& item : items_) item->sort(true);
}

// Writes the entries straight under the parent, without an entry for this menu itself; build()
// adds that entry first and then comes here with the new submenu as parent.
void Menu::buildItems(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) {
    for (std::unique_ptr<Item>& item : items_) item->build(menus, parent, menuType, counter);
}

void Menu::build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) {
    const int handle = menus.beginSubMenu(parent, name_.c_str(), menuGraphicHandle(graphic_), true);
    buildItems(menus, handle, menuType, counter);
}

// Walks the entries in order and stops at the first one that handles the id. A submenu's own
// result callback runs before that of the menu around it, and a submenu searched in vain reports
// false to its callback even if a later entry matches.
bool Menu::trigger(int32_t id) {
    bool result = false;
    for (std::unique_ptr<Item>& item : items_)
        if (item->trigger(id)) {
            result = true;
            break;
        }
    if (resultCallback_) resultCallback_(result);
    return result;
}

// Searches in the same order as trigger but runs no callback and changes no check mark.
Action* Menu::findItem(int32_t id) {
    for (std::unique_ptr<Item>& item : items_)
        if (Action* found = item->findItem(id)) return found;
    return nullptr;
}

}  // namespace QV_Menu
