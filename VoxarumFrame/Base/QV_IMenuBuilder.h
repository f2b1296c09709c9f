#pragma once
// The menu calls of the editor's view manager, for code below the editor that fills menus.

class QV_ViewControl;

class QV_IMenuBuilder {
public:
    // Flags for menu items.
    static constexpr int kCheckable = 0x20000;
    static constexpr int kChecked = 0x40000;

    // Appends one item to the menu and returns its running item number. The text is kept by pointer unless
    // the flags ask for a copy, so it must outlive the menu. The chosen item's data goes back to the caller.
    virtual int addMenuItem(int menu, int value, const char* text, unsigned long extra, int flags, void* data) = 0;
    // Adds an item that opens a new sub-menu of the parent and returns the new menu's number.
    virtual int beginSubMenu(int parentMenu, const char* text, unsigned long value, bool copyText) = 0;

    // --- The popup of a control (edit menu and context menus). The defaults suit an editor without menus.
    static constexpr int kSeparator = 0x80000;
    static constexpr int kApplyToSelection = 0x200000;
    static constexpr int kDisabled = 0x400000;
    // Starts a new popup (menu 0) for the control; the chosen item goes to its performMenuCommand with `kind`.
    virtual void beginMenu(QV_ViewControl* control, float x, float y, int kind) {
        (void)control;
        (void)x;
        (void)y;
        (void)kind;
    }
    // Shows the popup and runs the chosen item; what the control's performMenuCommand answered (false when
    // nothing was chosen or there is no popup).
    virtual bool showMenu() { return false; }
    // Every active graphic, sorted, as items of that id with the graphic as data: folder 0 in `menu`, the other
    // folders in submenus of their own.
    virtual void addGraphicsItems(int menu, int value) {
        (void)menu;
        (void)value;
    }

protected:
    ~QV_IMenuBuilder() = default;
};
