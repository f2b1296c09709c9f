#pragma once
// A numbered popup menu as a tree the tests can walk by path ("Parameters/value/OSC1"), with the view manager's
// one rule on what it adds (a separator right after a separator is dropped), and a chooser that hands an item of
// the built popup to the control as showMenu would. Also a headless editor in edit mode that uses it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace MenuTree {

struct Entry {
    int menu = 0;
    int id = 0;
    std::string text;
    int flags = 0;
    void* data = nullptr;
    int subMenu = -1;  // the number of the menu this entry opens; -1 for a plain item
};

class Recorder : public QV_IMenuBuilder {
public:
    void beginMenu(QV_ViewControl* control, float x, float y, int kind) override {
        entries.clear();
        subMenus = 0;
        owner = control;
        point = {x, y};
        this->kind = kind;
        ++popups;
    }
    int addMenuItem(int menu, int value, const char* text, unsigned long, int flags, void* data) override {
        if ((flags & kSeparator) != 0) {
            const Entry* previous = lastOf(menu);
            if (previous && (previous->flags & kSeparator) != 0) return 0;
        }
        entries.push_back({menu, value, text ? text : "", flags, data, -1});
        return int(entries.size());
    }
    int beginSubMenu(int parentMenu, const char* text, unsigned long, bool) override {
        entries.push_back({parentMenu, 0, text ? text : "", 0x10000, nullptr, ++subMenus});
        return subMenus;
    }
    bool showMenu() override { return shown = true; }
    void addGraphicsItems(int menu, int value) override {
        entries.push_back({menu, value, "<graphics>", 0, nullptr, -1});
    }

    // The menu a path of submenu titles leads to from the popup; -1 when there is none.
    int menuAt(const std::string& path) const {
        int menu = 0;
        std::stringstream parts(path);
        std::string part;
        while (!path.empty() && std::getline(parts, part, '/')) {
            const Entry* found = find(menu, part);
            if (!found || found->subMenu < 0) return -1;
            menu = found->subMenu;
        }
        return menu;
    }
    const Entry* find(int menu, const std::string& text) const {
        for (const Entry& entry : entries)
            if (entry.menu == menu && entry.text == text) return &entry;
        return nullptr;
    }
    // The entry at "path/text"; null when missing.
    const Entry* item(const std::string& path, const std::string& text) const {
        const int menu = menuAt(path);
        return menu < 0 ? nullptr : find(menu, text);
    }
    // The texts of one menu in order; separators as "-".
    std::vector<std::string> texts(int menu) const {
        std::vector<std::string> out;
        for (const Entry& entry : entries)
            if (entry.menu == menu) out.push_back(entry.text);
        return out;
    }
    std::vector<std::string> texts(const std::string& path) const { return texts(menuAt(path)); }

    // Hands the item to its control as the view manager does when the user picks it.
    bool choose(QV_ViewControl* control, const Entry& entry, int menuKind) const {
        QV_MenuItemRecord record{entry.text.c_str(), uint32_t(entry.flags), entry.id, entry.data};
        return control->performMenuCommand(point, menuKind, true, &record);
    }

    std::vector<Entry> entries;
    QV_ViewControl* owner = nullptr;
    vecT<float> point{};
    int kind = -1;
    int popups = 0;
    bool shown = false;

private:
    const Entry* lastOf(int menu) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->menu == menu) return &*it;
        return nullptr;
    }
    int subMenus = 0;
};

// An editor in edit mode whose numbered menus are recorded as a tree.
class EditViewMan : public ControlFixtures::ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    QV_IMenuBuilder* getMenuBuilder() override { return &tree; }
    bool getEditMode() override { return editMode; }
    void startTextInput(QV_ViewControl* control, int32_t length, char* text, uint64_t, bool) override {
        textInputs.push_back({control, length, text});
    }
    std::string getGraphicsFolderName(int index) override { return "Folder " + std::to_string(index); }
    // Keeps the records of the open step instead of committing them.
    void addUndoObject(QV_UndoObject* record) override { undoRecords.emplace_back(record); }
    std::vector<std::unique_ptr<QV_UndoObject>> undoRecords;
    struct TextInput {
        QV_ViewControl* control;
        int32_t length;
        char* text;
    };
    Recorder tree;
    bool editMode = true;
    std::vector<TextInput> textInputs;
};

}  // namespace MenuTree

namespace MenuTree {
using MenuEditor = ControlFixtures::BasicEditor<EditViewMan>;
}  // namespace MenuTree
