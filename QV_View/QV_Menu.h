#pragma once
// The menu tree of a context menu: actions with callbacks and separators, in the order added. Names are
// translated through the menu's view manager unless added as untranslated.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QV_ViewMan;

namespace QV_Menu {

class Item {
public:
    virtual ~Item() = default;
};

class Separator : public Item {};

class Action : public Item {
public:
    Action(std::string name, std::function<void()> callback) : name_(std::move(name)), callback_(std::move(callback)) {}
    const std::string& getName() const { return name_; }
    void setEnabled(bool enabled) { disabled_ = !enabled; }
    bool isEnabled() const { return !disabled_; }
    // Runs the callback; a disabled action cannot be chosen and does nothing.
    void perform() {
        if (!disabled_ && callback_) callback_();
    }

private:
    std::string name_;
    std::function<void()> callback_;
    bool disabled_ = false;
};

class Menu {
public:
    explicit Menu(QV_ViewMan* viewMan = nullptr) : viewMan_(viewMan) {}

    Action* addAction(const std::string& name, std::function<void()> callback);
    Action* addAction(const std::string& name, bool untranslated, std::function<void()> callback);
    void addSeparator();

    const std::vector<std::unique_ptr<Item>>& getItems() const { return items_; }

private:
    QV_ViewMan* viewMan_;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace QV_Menu
