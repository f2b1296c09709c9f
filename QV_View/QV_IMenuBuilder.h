#pragma once
// The menu calls of the editor's view manager, for code below the editor that fills menus.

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

protected:
    ~QV_IMenuBuilder() = default;
};
