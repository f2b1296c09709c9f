/*
 * Finds menu items by tag, command id or title path, and answers popup menus from a queue when
 * there is no screen. The queue functions append answers and popUp takes the oldest one, so
 * answers must be queued in the order the menus will be shown. popUp turns the answer into an item
 * through one of the three lookups and returns its tag, or tag 0 with a note when nothing could be
 * chosen. The option observer runs before the lookup, because it may change which items are
 * visible.
 */
#include "Platform/AppKit/PopupMenu.h"

#include <sstream>

namespace Platform::AppKit {

namespace {

// Depth first, so an item comes before those of its submenu. Hidden items are returned too; popUp
// tests for that itself.
MenuItem* findTagIn(std::vector<std::vector<MenuItem>>& menus, int32_t menuIndex, int32_t tag, int depth) {
    // A submenu that names an ancestor would loop; real menus are far shallower than the table's 255 menus.
    if (menuIndex < 0 || size_t(menuIndex) >= menus.size() || depth > 255) return nullptr;
    for (MenuItem& item : menus[size_t(menuIndex)]) {
        if (!item.separator && item.tag == tag) return &item;
        if (MenuItem* found = findTagIn(menus, item.submenu, tag, depth + 1)) return found;
    }
    return nullptr;
}

// Unlike findTagIn, a hidden item also takes its whole submenu out of the search, and an item that
// opens a submenu never matches.
MenuItem* findCommandIn(std::vector<std::vector<MenuItem>>& menus, int32_t menuIndex, int32_t command, int depth) {
    if (menuIndex < 0 || size_t(menuIndex) >= menus.size() || depth > 255) return nullptr;
    for (MenuItem& item : menus[size_t(menuIndex)]) {
        if (item.hidden) continue;
        if (!item.separator && item.submenu < 0 && item.command == command) return &item;
        if (MenuItem* found = findCommandIn(menus, item.submenu, command, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

MenuItem* PopupMenu::findCommand(int32_t command) { return findCommandIn(menus, 0, command, 0); }

MenuItem* PopupMenu::findTag(int32_t tag) { return findTagIn(menus, 0, tag, 0); }

// "Font/12" picks "Font" in menus[0], then "12" in the submenu it names. An empty path has no
// parts and gives null, and a title containing a slash cannot be reached.
const MenuItem* PopupMenu::findPath(const std::string& path) const {
    int32_t menu = 0;
    const MenuItem* found = nullptr;
    std::stringstream parts(path);
    std::string title;
    while (std::getline(parts, title, '/')) {
        // An item without a submenu left -1 here, so a path that goes on past it ends in null.
        if (menu < 0 || size_t(menu) >= menus.size()) return nullptr;
        found = nullptr;
        for (const MenuItem& item : menus[size_t(menu)])
            if (!item.separator && !item.hidden && item.title == title) {
                found = &item;
                break;
            }
        if (!found) return nullptr;
        menu = found->submenu;
    }
    return found;
}

void MenuChooser::queuePath(std::string path, bool optionHeld) {
    answers_.push_back({Answer::Kind::Path, std::move(path), 0, optionHeld});
}

void MenuChooser::queueTag(int32_t tag, bool optionHeld) { answers_.push_back({Answer::Kind::Tag, {}, tag, optionHeld}); }

void MenuChooser::queueCommand(int32_t command, bool optionHeld) {
    answers_.push_back({Answer::Kind::Command, {}, command, optionHeld});
}

void MenuChooser::queueDismiss() { answers_.push_back({}); }

MenuChoice MenuChooser::popUp(PopupMenu& menu) {
    if (menu.optionObserver) menu.optionObserver(false);
    if (shownObserver_) shownObserver_(menu);
    if (answers_.empty()) return {0, "no answer queued", {}};
    const Answer answer = std::move(answers_.front());
    // The answer is used up even when its item turns out to be missing or disabled; the next menu
    // gets the next answer.
    answers_.pop_front();
    if (answer.kind == Answer::Kind::Dismiss) return {};
    if (answer.optionHeld && menu.optionObserver) menu.optionObserver(true);

    const MenuItem* item = nullptr;
    if (answer.kind == Answer::Kind::Path) {
        item = menu.findPath(answer.path);
    } else if (answer.kind == Answer::Kind::Command) {
        // A command answer keeps its command id in the tag field.
        item = menu.findCommand(answer.tag);
    } else if (const MenuItem* tagged = menu.findTag(answer.tag); tagged && !tagged->hidden) {
        item = tagged;
    }
    const std::string asked = answer.kind == Answer::Kind::Path      ? answer.path
                              : answer.kind == Answer::Kind::Command ? "command " + std::to_string(answer.tag)
                                                                     : std::to_string(answer.tag);
    if (!item) return {0, "no such item", asked};
    if (!item->enabled || item->submenu >= 0) return {0, "item cannot be chosen", asked};
    return {item->tag, nullptr, {}};
}

MenuChooser& headlessMenuChooser() {
    static MenuChooser chooser;
    return chooser;
}

void queueMenuAnswer(std::string path) {
    if (path == "-")
        headlessMenuChooser().queueDismiss();
    else
        headlessMenuChooser().queuePath(std::move(path));
}

}  // namespace Platform::AppKit
