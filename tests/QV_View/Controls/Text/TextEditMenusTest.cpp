/*
 * Runs the edit menus and key handling of text controls against a host that records menu items.
 * The first test reads back the entries a control adds, sends an entry's value into
 * performMenuCommand and checks that the alignment or flag changed. For alignment, ownEntries has
 * to run before choose, since the value to choose comes from the recorded entry. The second test
 * shows when a header handles a key itself and when the key goes to its delegate.
 */
#include <gtest/gtest.h>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace TextEditMenusTests {

using namespace TextControlFixtures;

namespace {

struct MenuEntry {
    std::string text;
    int value;
    bool checked;
};

// The recorder is cleared first, so the result holds just what this one performEditMenu call
// added. Items recorded under a menu number other than 0 are dropped.
std::vector<MenuEntry> ownEntries(TextControlEditor& editor, QV_FontControl& control) {
    editor.host.menus.items.clear();
    control.performEditMenu({1, 1}, false);
    std::vector<MenuEntry> entries;
    for (const MenuRecorder::Item& item : editor.host.menus.items)
        if (item.menu == 0) entries.push_back({item.text, item.value, (item.flags & QV_IMenuBuilder::kChecked) != 0});
    return entries;
}

bool choose(QV_FontControl& control, int value) {
    QV_MenuItemRecord record;
    record.id = value;
    return control.performMenuCommand({1, 1}, QV_ViewControl::kEditMenuKind, true, &record);
}

}  // namespace

TEST(TextEditMenus, AlignmentEntriesShowAndSetTheHorizontalAlignment) {
    TextControlEditor editor;
    std::vector<QV_FontControl*> controls = {editor.make<QV_View_TextInput>("TextInput", {0, 0, 60, 12}),
                                             editor.make<QV_View_Header>("Header", {0, 20, 60, 16}),
                                             editor.make<QV_View_Label>("Label", {0, 40, 60, 12})};
    for (QV_FontControl* control : controls) {
        // Starting from 2 makes align right the checked entry, so picking align left later has to
        // change the value to reach 0.
        control->setFontAlignment(2);
        std::vector<MenuEntry> entries = ownEntries(editor, *control);
        auto find = [&](const char* text) {
            for (const MenuEntry& entry : entries)
                if (entry.text == text) return entry;
            return MenuEntry{"", 0, false};
        };
        EXPECT_FALSE(find("align left").checked) << control->getTypeName();
        EXPECT_TRUE(find("align right").checked) << control->getTypeName();
        EXPECT_EQ(find("align center").value, 0x40005) << control->getTypeName();
        EXPECT_TRUE(choose(*control, find("align left").value));
        EXPECT_EQ(control->getFontAlignment(), 0) << control->getTypeName();
    }

    // The label's own entries toggle their flags.
    auto* label = dynamic_cast<QV_View_Label*>(controls[2]);
    std::vector<std::string> texts;
    for (const MenuEntry& entry : ownEntries(editor, *label)) texts.push_back(entry.text);
    // Just the last seven entries are compared, so entries listed ahead of them may change without
    // affecting this check.
    const std::vector<std::string> tail(texts.end() - 7, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"parentClickThrough", "metaDisplay", "-", "align left", "align center",
                                              "align right", "hasShadow"}));
    EXPECT_TRUE(choose(*label, QV_View_Label::kItemHasShadow));
    EXPECT_TRUE(label->hasShadow);
    EXPECT_TRUE(choose(*label, QV_View_Label::kItemMetaDisplay));
    EXPECT_TRUE(label->metaDisplay);

    // The header's model entries do the same through callbacks.
    auto* header = dynamic_cast<QV_View_Header*>(controls[1]);
    QV_Menu::Menu model;
    header->addEditMenuItems(&model, {1, 1}, 0);
    ASSERT_GE(model.getNumItems(), 3);
    // With left, center and right as the last three items, center sits at count - 2. The count
    // check above keeps that index from going below zero, and the name check below confirms the
    // position.
    auto* center = dynamic_cast<QV_Menu::Action*>(model.getItems()[size_t(model.getNumItems() - 2)].get());
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->getName(), "align center");
    center->perform();
    EXPECT_EQ(header->getFontAlignment(), 1);
}

TEST(TextEditMenus, TheHeaderOffersFocusOnlyWithAKeyDelegateAndPassesItKeys) {
    struct Keys : QV_View_KeyDelegate {
        bool keyDelegate_handleKey(QV_ViewControl*, int character, uint32_t) override {
            seen.push_back(character);
            return true;
        }
        std::vector<int> seen;
    } keys;
    // Declared after keys and so destroyed before it: the delegate outlives the editor.
    TextControlEditor editor;
    auto* header = editor.make<QV_View_Header>("Header", {0, 0, 60, 16});
    EXPECT_FALSE(header->wantsValueHint());
    header->keyDelegate = &keys;
    EXPECT_TRUE(header->wantsValueHint());
    EXPECT_FALSE(header->handleKeyEvent('x', 0));  // passed on, reported as not handled
    EXPECT_EQ(keys.seen, std::vector<int>{'x'});
    // In edit mode the header takes '+' itself, so the delegate's list stays at the one earlier
    // key.
    header->setEditMode(true);
    EXPECT_TRUE(header->handleKeyEvent('+', 0));
    EXPECT_EQ(keys.seen.size(), 1u);
}

}  // namespace TextEditMenusTests
