#pragma once
// The tree behind every context menu: actions with callbacks, separators and submenus, in the order added. A
// control builds it on its stack, the view manager flattens it into its numbered menu table, shows it and hands the
// chosen id back. Names are translated through the menu's view manager when they are added, unless the caller
// marks them untranslated; the tree never translates later.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QV_IMenuBuilder;
class QV_EditorServices;
class QV_Graphic;

namespace QV_Menu {

// Entry flags, shared with the view manager's entry table.
inline constexpr uint32_t kSubMenuFlag = 0x10000;
inline constexpr uint32_t kCheckableFlag = 0x20000;
inline constexpr uint32_t kCheckedFlag = 0x40000;
inline constexpr uint32_t kSeparatorFlag = 0x80000;
inline constexpr uint32_t kCopiedTextFlag = 0x100000;
inline constexpr uint32_t kDisabledFlag = 0x400000;
inline constexpr uint32_t kIsAlternateFlag = 0x800000;
inline constexpr uint32_t kHasAlternateFlag = 0x1000000;
// The menu type in the low half of every id a model hands out.
inline constexpr int kModelMenuType = 37;

class Action;

class Item {
public:
    Item() = default;
    Item(std::string name, QV_Graphic* graphic) : name_(std::move(name)), graphic_(graphic) {}
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // True when an action with that id was found and run.
    virtual bool trigger(int32_t id) = 0;
    virtual Action* findItem(int32_t id) = 0;
    // Adds the entry to the view manager's table under the parent; actions take their id from the counter.
    virtual void build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) = 0;
    virtual void sort(bool recursive) { (void)recursive; }

    const std::string& getName() const { return name_; }
    QV_Graphic* getGraphic() const { return graphic_; }

protected:
    std::string name_;
    QV_Graphic* graphic_ = nullptr;  // not owned
};

class Separator final : public Item {
public:
    bool trigger(int32_t) override { return false; }
    Action* findItem(int32_t) override { return nullptr; }
    void build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) override;
};

class Action final : public Item {
public:
    Action(std::string name, QV_Graphic* graphic, std::function<void()> callback)
        : Item(std::move(name), graphic), callback_(std::move(callback)) {}

    bool trigger(int32_t id) override;
    Action* findItem(int32_t id) override;
    void build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) override;

    void setEnabled(bool enabled);
    void setCheckable();
    // Either way the action becomes checkable.
    void setChecked(bool checked);
    // Runs the action as choosing it would (check mark included), whatever its id.
    void perform() { trigger(id_); }

    uint32_t getFlags() const { return flags_; }
    int32_t getId() const { return id_; }
    bool isEnabled() const { return !(flags_ & kDisabledFlag); }
    bool isChecked() const { return (flags_ & kCheckedFlag) != 0; }
    Action* getAlternate() const { return alternate_.get(); }

private:
    friend class Menu;
    std::unique_ptr<Action> alternate_;
    std::function<void()> callback_;
    uint32_t flags_ = 0;
    int32_t id_ = 0;  // 0 until the first build
};

class Menu final : public Item {
public:
    // kind 0 for every menu a control builds, 2 for a submenu made by addSubMenu.
    explicit Menu(int kind = 0) : kind_(kind) {}
    explicit Menu(QV_EditorServices* host, int kind = 0) : viewMan_(host), kind_(kind) {}
    // A named menu, meant to become a submenu through addSubMenu(Menu&&).
    Menu(QV_EditorServices* host, std::string&& name, bool untranslated, QV_Graphic* graphic, int kind);
    // Takes name, graphic, kind, view manager, entries and result callback over; `other` is left an empty menu.
    Menu(Menu&& other) noexcept;
    ~Menu() override;

    Action* addAction(std::string&& name, bool untranslated, QV_Graphic* graphic, std::function<void()> callback);
    Action* addAction(const std::string& name, bool untranslated, QV_Graphic* graphic, std::function<void()> callback);
    Action* addAction(std::string&& name, bool untranslated, std::function<void()> callback);
    Action* addAction(const std::string& name, bool untranslated, std::function<void()> callback);
    Action* addAction(std::string&& name, QV_Graphic* graphic, std::function<void()> callback);
    Action* addAction(std::string&& name, std::function<void()> callback);
    Action* addAction(const std::string& name, std::function<void()> callback);
    // The new action replaces (and deletes) an alternate the action had; it belongs to the action, not to items.
    Action* addAlternate(Action* action, std::string&& name, std::function<void()> callback);
    Action* addAlternate(Action* action, const std::string& name, std::function<void()> callback);
    void addSeparator();
    Menu* addSubMenu(std::string&& name, bool untranslated, QV_Graphic* graphic = nullptr);
    Menu* addSubMenu(const std::string& name, bool untranslated, QV_Graphic* graphic = nullptr);
    Menu* addSubMenu(Menu&& menu);

    // Entries of this menu only: alternates and the contents of submenus are not counted.
    int getNumItems() const { return int(items_.size()); }
    // Moves every entry of `other` after this menu's own when `where` is 1, before them otherwise; `other` is left
    // an empty menu that may be filled again.
    void takeItems(Menu& other, int where);
    void setResultCallback(std::function<void(bool)> callback) { resultCallback_ = std::move(callback); }
    // Stable by name, case-insensitive; separators (no name) come first.
    void sort(bool recursive) override;
    void buildItems(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter);

    bool trigger(int32_t id) override;
    Action* findItem(int32_t id) override;
    void build(QV_IMenuBuilder& menus, int parent, int menuType, int32_t* counter) override;

    const std::vector<std::unique_ptr<Item>>& getItems() const { return items_; }
    QV_EditorServices* editorServices() const { return viewMan_; }
    int getKind() const { return kind_; }

private:
    std::string shownName(std::string&& name, bool untranslated) const;
    std::string shownName(const std::string& name, bool untranslated) const;
    template <class T>
    T* append(std::unique_ptr<T> item) {
        T* added = item.get();
        items_.push_back(std::move(item));
        return added;
    }

    std::vector<std::unique_ptr<Item>> items_;
    QV_EditorServices* viewMan_ = nullptr;  // not owned
    int kind_ = 0;
    std::function<void(bool)> resultCallback_;
};

}  // namespace QV_Menu
