// Button actions bound to the on/off button: the "buttonAction" property with tables as providers, clicks that
// run the bound actions, the "Button Actions" edit submenu in both menu forms, the lines written back, and
// providers that go away while a button holds their actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/View_ButtonAction.h"
#include "QV_View/Controls/Buttons/ButtonActionMenuCreator2.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace ButtonActionsTests {

namespace {

struct ActionRig {
    TableEditor editor;
    TestTable* table = addTable("Tab1");
    QV_View_Button* button = nullptr;

    ActionRig() {
        button = new QV_View_Button(editor.rig.host, {300, 300, 26, 12});
        button->setName("Go");
        editor.root->addControl(button, QV_ViewControl::kAllLayers, false);
        button->setEditMode(false);
    }
    TestTable* addTable(const char* name) {
        TestTable* made = editor.add(name, std::vector<Column>{Column::Channel}, false, 40);
        made->createButtonActions();
        return made;
    }
    std::string written() {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&buffer, &size);
        button->writeButtonActionProperties(file);
        std::fclose(file);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
    // The entries of the "Button Actions" submenu of the menu-model edit menu.
    std::vector<QV_Menu::Action*> menuEntries(QV_Menu::Menu& menu) {
        button->addEditMenuItems(&menu, {0, 0}, 0);
        std::vector<QV_Menu::Action*> entries;
        for (const auto& item : menu.getItems()) {
            auto* sub = dynamic_cast<QV_Menu::Menu*>(item.get());
            if (!sub || sub->getName() != "Button Actions") continue;
            for (const auto& entry : sub->getItems())
                if (auto* action = dynamic_cast<QV_Menu::Action*>(entry.get())) entries.push_back(action);
        }
        return entries;
    }
};

TEST(ButtonActions, ABoundActionPagesTheTableOnEveryClick) {
    ActionRig rig;
    LogCapture log;
    rig.button->setProperty("buttonAction", 0, "Tab1->next Page");
    ASSERT_EQ(rig.button->getButtonActions().size(), 1u);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(rig.table->getPage(), 0);
    rig.button->mouseDown({310, 305}, 0);
    EXPECT_EQ(rig.table->getPage(), 1);
    EXPECT_EQ(rig.written(), "\nPROPERTY control='Go' name='buttonAction' id='0' value='Tab1->next Page'");
}

TEST(ButtonActions, BadValuesBindNothingAndSayWhy) {
    struct Case {
        std::string value;
        std::string logged;
    };
    const Case cases[] = {
        {"Tab1-next Page",
         "View_ButtonActionClient::setButtonActionProperty no delimiter '->' found, will ignore: Tab1-next Page\n"},
        {"Tab9->next Page", "Okay.. provider control with name Tab9 totally not found..\n"},
        {"Tab1->no such action", ""},
        {"Go->next Page", ""},  // a control that offers no actions
    };
    for (const Case& c : cases) {
        ActionRig rig;
        LogCapture log;
        rig.button->setProperty("buttonAction", 0, c.value.c_str());
        EXPECT_TRUE(rig.button->getButtonActions().empty()) << c.value;
        EXPECT_EQ(log.text(), c.logged) << c.value;
    }
}

TEST(ButtonActions, NamesAreCutToThirtyBytesBeforeTheSearch) {
    ActionRig rig;
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    rig.addTable(thirty.c_str());
    rig.button->setProperty("buttonAction", 0, (thirty + "456789ABCD->next Page").c_str());
    ASSERT_EQ(rig.button->getButtonActions().size(), 1u);
    EXPECT_STREQ(rig.button->getButtonActions()[0]->getProvider()->getProviderName(), thirty.c_str());
}

TEST(ButtonActions, SameNamedProvidersListEachActionOnceAndUntickingUnbinds) {
    ActionRig rig;
    TestTable* twin = rig.addTable("Tab1");
    (void)twin;
    rig.button->setProperty("buttonAction", 0, "Tab1->next Page");  // the first table in the tree

    QV_Menu::Menu menu;
    std::vector<QV_Menu::Action*> entries = rig.menuEntries(menu);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->getName(), "Tab1:next Page");
    EXPECT_EQ(entries[1]->getName(), "Tab1:previous Page");
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());

    entries[0]->perform();
    EXPECT_TRUE(rig.button->getButtonActions().empty());
    EXPECT_EQ(rig.written(), "");
    entries[1]->perform();
    EXPECT_EQ(rig.written(), "\nPROPERTY control='Go' name='buttonAction' id='0' value='Tab1->previous Page'");

    // The menu-table form lists the same entries with the action as data.
    ButtonActionMenuCreator2 table(rig.button, rig.button, 3);
    table.visitTree(rig.editor.root);
    ASSERT_EQ(table.getListed().size(), 2u);
    EXPECT_EQ(ButtonActionMenuCreator2::entryName(*table.getListed()[1]), "Tab1:previous Page");
}

TEST(ButtonActions, NamesHoldingTheDelimiterAreLoggedInsteadOfWritten) {
    ActionRig rig;
    TestTable* odd = rig.addTable("Odd->Table");
    std::vector<View_ButtonAction*> offered;
    odd->getButtonActions(offered);
    ASSERT_FALSE(offered.empty());
    rig.button->addButtonAction(offered[0]);
    LogCapture log;
    EXPECT_EQ(rig.written(), "");
    EXPECT_EQ(log.text(),
              "ERROR! And the lord said: You shall not use \"->\" in your action or control names for that will be "
              "see as a separator in the script file! Now go forth and multiply..\n"
              "provider: Odd->Table\n"
              "provider: next Page\n");
    // It still runs while the editor is open.
    rig.button->mouseDown({310, 305}, 0);
    EXPECT_EQ(odd->getPage(), 1);
}

TEST(ButtonActions, ActionsThatGoAwayAreUnboundFromEveryButton) {
    ActionRig rig;
    auto* other = new QV_View_Button(rig.editor.rig.host, {340, 300, 26, 12});
    other->setName("Other");
    rig.editor.root->addControl(other, QV_ViewControl::kAllLayers, false);
    for (QV_View_Button* button : {rig.button, other}) button->setProperty("buttonAction", 0, "Tab1->next Page");
    rig.table->clearButtonActions();
    EXPECT_TRUE(rig.button->getButtonActions().empty());
    EXPECT_TRUE(other->getButtonActions().empty());
    rig.button->mouseDown({310, 305}, 0);
    EXPECT_EQ(rig.written(), "");

    // The provider itself goes (the last child: a node takes its following siblings with it).
    TestTable* last = rig.addTable("Last");
    rig.button->setProperty("buttonAction", 0, "Last->previous Page");
    ASSERT_EQ(rig.button->getButtonActions().size(), 1u);
    delete last;
    EXPECT_TRUE(rig.button->getButtonActions().empty());
    rig.button->mouseDown({310, 305}, 0);
}

}  // namespace

}  // namespace ButtonActionsTests

}  // namespace TableFixtures
