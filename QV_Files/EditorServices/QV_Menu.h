#pragma once
// The menu tree of a context menu: actions with callbacks and separators, in the order added. Names are
// translated through the menu's view manager unless added as untranslated.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QV_IMenuBuilder;
class QV_EditorServices;

namespace QV_Menu {

// Record flags of the numbered menu that the model's entries use.
inline constexpr int kSeparatorFlag = 0x80000;
inline constexpr int kDisabledFlag = 0x400000;

class Item {
public:
    virtual ~Item() = default;
    // Adds the entry to a numbered menu under the parent, numbered from the counter (which it advances).
    virtual void build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) {
        (void)menus;
        (void)parent;
        (void)options;
        (void)idCounter;
    }
    // Runs the entry of that number; true when one ran.
    virtual bool trigger(int32_t id) {
        (void)id;
        return false;
    }
};

class Separator : public Item {
public:
    void build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) override;
};

class Action : public Item {
public:
    Action(std::string name, std::function<void()> callback) : name_(std::move(name)), callback_(std::move(callback)) {}
    const std::string& getName() const { return name_; }
    void setEnabled(bool enabled) { disabled_ = !enabled; }
    bool isEnabled() const { return !disabled_; }
    void setChecked(bool checked) { checked_ = checked; }
    bool isChecked() const { return checked_; }
    // What the chooser hands back besides the callback (a graphic of the graphics chooser); not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Runs the callback; a disabled action cannot be chosen and does nothing.
    void perform() {
        if (!disabled_ && callback_) callback_();
    }
    void build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter) override;
    bool trigger(int32_t id) override;

private:
    int32_t id_ = -1;  // the number build gave it
    std::string name_;
    std::function<void()> callback_;
    bool disabled_ = false;
    bool checked_ = false;
    void* userData_ = nullptr;
};

class Menu;

// An item that opens a menu of its own.
class SubMenu : public Item {
public:
    SubMenu(std::string name, std::unique_ptr<Menu> menu) : name_(std::move(name)), menu_(std::move(menu)) {}
    const std::string& getName() const { return name_; }
    Menu* getMenu() const { return menu_.get(); }

private:
    std::string name_;
    std::unique_ptr<Menu> menu_;
};

class Menu {
public:
    explicit Menu(QV_EditorServices* viewMan = nullptr) : viewMan_(viewMan) {}

    Action* addAction(const std::string& name, std::function<void()> callback);
    Action* addAction(const std::string& name, bool untranslated, std::function<void()> callback);
    void addSeparator();
    Menu* addSubMenu(const std::string& name, bool untranslated);
    // Orders the items of this menu (not of its submenus) by their shown names, case-insensitively; separators
    // keep their places and order the runs between them.
    void sort();
    // Hands every item over to the caller; the menu is empty afterwards.
    std::vector<std::unique_ptr<Item>> takeItems();
    void appendItems(std::vector<std::unique_ptr<Item>> items);

    const std::vector<std::unique_ptr<Item>>& getItems() const { return items_; }
    // Each entry in order adds itself to the numbered menu; the menu answers the entry that ran.
    void build(QV_IMenuBuilder& menus, int parent, unsigned options, int32_t* idCounter);
    bool trigger(int32_t id);

private:
    QV_EditorServices* viewMan_;
    std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace QV_Menu
