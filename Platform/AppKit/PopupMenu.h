#pragma once
// A popup menu of the window system: a tree of menus whose items carry a tag, and the presenters that show one
// modally and answer the tag of the chosen item (0 when the menu was dismissed). While the menu is open the
// presenter reports the state of the Option (Alt) key to the menu's option observer, which may hide and show
// items; the presenter lays the menu out anew after each report. GUI thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AppKit/Image.h"

namespace Platform::AppKit {

struct MenuItem {
    std::string title;
    int32_t tag = 0;  // 0 for separators
    bool separator = false;
    bool enabled = true;
    bool hidden = false;
    bool checked = false;
    std::shared_ptr<const Image> icon;  // shown at its size in points
    int32_t submenu = -1;               // index into PopupMenu::menus, -1 for none
    int32_t command = 0;                // the command id the entry carries (0 for separators and submenus)
};

struct PopupMenu {
    // The point size of the menu's text; item icons are squares of this side.
    static constexpr double kFontSize = 13.0;

    // menus[0] is the top menu.
    std::vector<std::vector<MenuItem>> menus;
    // The item to open under the pointer; 0 opens the menu as a context menu at the pointer.
    int32_t positioningTag = 0;
    // Told whether Option is held, at opening and whenever the presenter sees the state change.
    std::function<void(bool optionHeld)> optionObserver;

    // The first item with the tag: the top menu's items in order, each followed by its submenu's. Null when none.
    MenuItem* findTag(int32_t tag);
    // The first visible item that carries the command id, in the order of findTag; null when none.
    MenuItem* findCommand(int32_t command);
    // The item a path of titles leads to ("Font/12"), through visible items only; null when none.
    const MenuItem* findPath(const std::string& path) const;
};

struct MenuChoice {
    int32_t tag = 0;
    // Why nothing was chosen, when the presenter has a reason worth logging; null otherwise.
    const char* note = nullptr;
    std::string detail;
};

class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;
    // Shows the menu modally at the pointer and answers when it closes.
    virtual MenuChoice popUp(PopupMenu& menu) = 0;
};

// Answers menus without a screen: each menu takes the oldest queued answer, a path of titles ("Font/12"), a tag,
// a command id or a dismissal; a menu with nothing queued is dismissed. An answer may hold Option while the menu is open.
class MenuChooser : public MenuPresenter {
public:
    void queuePath(std::string path, bool optionHeld = false);
    void queueTag(int32_t tag, bool optionHeld = false);
    void queueCommand(int32_t command, bool optionHeld = false);
    void queueDismiss();
    size_t pendingAnswers() const { return answers_.size(); }
    void clear() { answers_.clear(); }
    // Told of every menu as it is shown, before it is answered: what a user would have read in it.
    void setShownObserver(std::function<void(const PopupMenu&)> observer) { shownObserver_ = std::move(observer); }

    MenuChoice popUp(PopupMenu& menu) override;

private:
    struct Answer {
        enum class Kind : uint8_t { Path, Tag, Command, Dismiss } kind = Kind::Dismiss;
        std::string path;
        int32_t tag = 0;
        bool optionHeld = false;
    };
    std::deque<Answer> answers_;
    std::function<void(const PopupMenu&)> shownObserver_;
};

// The process's chooser, which every editor without a screen uses (the event scripts of the harness fill it).
MenuChooser& headlessMenuChooser();
// Queues an answer for the next menu shown without a screen: a path of titles, or "-" to dismiss it.
void queueMenuAnswer(std::string path);

}  // namespace Platform::AppKit
