/*
 * Fills the fixed-size table behind popup menus, directly or through a view manager, and checks
 * its limits, its copied texts and the way a choice travels. Entries are added between begin and
 * end, each add returning the index of its record, and the end frees the copied texts. Choices are
 * handed to handleMenuResult by the tests themselves, which then see whether the model, the owner
 * or the selected controls took them. Warnings go to standard output and the freeing of texts to
 * the log, so the two are captured separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Input/QV_MenuTable.h"

namespace MenuTableTests {

using namespace ControlFixtures;

namespace {

constexpr uint32_t kSeparator = QV_MenuTable::kSeparator;
constexpr uint32_t kCopied = QV_MenuTable::kCopiedText;

// A control that keeps the menu commands it is handed.
class MenuTarget : public TableControl {
public:
    using TableControl::TableControl;
    bool performMenuCommand(vecT<float>, int, bool, QV_MenuItemRecord* item) override {
        // A missing record is kept as -1, apart from a record whose id is 0.
        commands.push_back(item ? item->id : -1);
        return answer;
    }
    std::vector<int32_t> commands;
    bool answer = true;
};

int countOf(const std::string& text, const std::string& piece) {
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(MenuTable, SeparatorsNeverStartTheMenuOrFollowEachOther) {
    FakeControlInterface engine;
    HeadlessViewMan host(&engine);
    host.beginMenu(nullptr, nullptr, 3);
    // Record 0 holds the menu's title and the id given to beginMenu. Entries therefore start at 1,
    // which leaves 0 free to mean that nothing was added.
    EXPECT_EQ(host.getMenuTable().getRecord(0)->id, 3);
    EXPECT_STREQ(host.getMenuTable().getRecord(0)->text, "MainMenu");
    EXPECT_EQ(host.addMenuItem(0, 0, "", nullptr, kSeparator, 0), 0);
    EXPECT_EQ(host.addMenuItem(0, 1, "One", nullptr, 0, 0), 1);
    EXPECT_EQ(host.addMenuItem(0, 0, "", nullptr, kSeparator, 0), 2);
    EXPECT_EQ(host.addMenuItem(0, 0, "", nullptr, kSeparator, 0), 0);
    // Sub-menus are numbered apart from records: this is sub-menu 1, but its record is number 3,
    // so "Two" comes out at 4.
    const int32_t sub = host.beginSubMenu(0, "More", nullptr, false);
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(host.addMenuItem(sub, 2, "Two", nullptr, QV_MenuTable::kChecked, 9), 4);
    EXPECT_EQ(host.addMenuItem(0, 0, "", nullptr, kSeparator, 0), 5);  // a separator at the end is kept
    const QV_MenuItemRecord* two = host.getMenuTable().getRecord(4);
    // The low bits of the flags tell which sub-menu an entry belongs to, here 1, next to the
    // option bits.
    EXPECT_EQ(two->flags, QV_MenuTable::kChecked | 1u);
    EXPECT_EQ(two->data, reinterpret_cast<void*>(9));
    EXPECT_EQ(host.getMenuTable().getRecord(3)->flags, QV_MenuTable::kOpensSubMenu);
    // While a menu is being built, controls get the table itself as their builder.
    EXPECT_EQ(host.getMenuBuilder(), &host.getMenuTable());
    host.endMenu();
    // Outside a menu a control's builder can only begin one: what it is asked to add goes nowhere.
    QV_IMenuBuilder* idle = host.getMenuBuilder();
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle, &host.getMenuTable());
    EXPECT_EQ(idle->addMenuItem(0, 1, "stray", 0, 0, nullptr), 0);
    EXPECT_EQ(idle->beginSubMenu(0, "stray", 0, false), 0);
    EXPECT_FALSE(host.getMenuTable().isBuilding());
}

TEST(MenuTable, AFullTableOverwritesItsLastRecordAndFreesTheOldCopy) {
    QV_MenuTable table;
    table.begin(0);
    // The title takes one of the 16384 records, so 16383 entries fill the table.
    for (int i = 1; i < QV_MenuTable::kMaxRecords; ++i) ASSERT_EQ(table.addItem(0, i, "item", nullptr, 0, 0), i);
    testing::internal::CaptureStdout();
    // Each text lands in the last record, 16383, with a warning every time, and the count stays
    // where it was.
    for (const char* text : {"first", "second", "third"})
        EXPECT_EQ(table.addItem(0, 0, text, nullptr, kCopied, 0), QV_MenuTable::kMaxRecords - 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(printed, "WARNING: more than max MenuItems! (16384)\n"), 3);
    EXPECT_EQ(table.getCount(), QV_MenuTable::kMaxRecords - 1);
    EXPECT_STREQ(table.getRecord(QV_MenuTable::kMaxRecords - 1)->text, "third");
    // Started only now, so that it hears the freeing done by end and not that of the overwritten
    // copies.
    LogCapture log;
    table.end();
    EXPECT_EQ(log.count("QV_ViewMan::endMenu() freeing"), 1u);  // the two earlier copies went when overwritten
    EXPECT_EQ(table.getRecord(QV_MenuTable::kMaxRecords - 1)->text, nullptr);
}

TEST(MenuTable, CopiedTextsAreCutAtACharacterBoundaryAndFreedAtTheEnd) {
    struct Case {
        std::string text;
        size_t kept;
    };
    std::string accents;
    for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";  // 300 bytes of two-byte characters
    // At most 63 bytes are kept. For the two-byte characters that would split the 32nd, so the cut
    // falls after 31 of them, at 62 bytes.
    const Case cases[] = {{std::string(300, 'a'), 63}, {accents, 62}, {"short", 5}};
    for (const Case& c : cases) {
        FakeControlInterface engine;
        HeadlessViewMan host(&engine);
        host.beginMenu(nullptr, nullptr, 0);
        const int32_t index = host.addMenuItem(0, 0, c.text.c_str(), nullptr, kCopied, 0);
        const QV_MenuItemRecord* record = host.getMenuTable().getRecord(index);
        // A different address shows that the table made its own copy and does not point into the
        // caller's string.
        EXPECT_NE(record->text, c.text.c_str());
        EXPECT_EQ(std::string(record->text), c.text.substr(0, c.kept));
        LogCapture log;
        host.endMenu();
        EXPECT_TRUE(log.contains("QV_ViewMan::endMenu() freeing " + c.text.substr(0, c.kept)));
        // The record can still be read after the menu has ended, but it has been reset.
        EXPECT_EQ(record->text, nullptr);
        EXPECT_EQ(record->flags, 0u);
    }
}

TEST(MenuTable, SubMenusStopAt255) {
    QV_MenuTable table;
    table.begin(0);
    for (int i = 1; i <= QV_MenuTable::kMaxSubMenus; ++i) ASSERT_EQ(table.addSubMenu(0, "sub", nullptr, true), i);
    testing::internal::CaptureStdout();
    // The last number is returned again instead of 0, so the caller goes on with a sub-menu that
    // exists.
    EXPECT_EQ(table.addSubMenu(0, "one too many", nullptr, true), QV_MenuTable::kMaxSubMenus);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: more than max SubMenus!\n");
}

TEST(MenuTable, ChoicesGoToTheModelTheOwnerOrTheSelection) {
    Editor editor;
    editor.host.setEditRoot(editor.root);
    auto* owner = new MenuTarget(&editor.host, {0, 0, 50, 50});
    auto* other = new MenuTarget(&editor.host, {100, 0, 50, 50});
    editor.root->addControl(owner, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(other, QV_ViewControl::kAllLayers, false);
    QV_ViewMan& host = editor.host;
    // The fields are text, flags, id and data; the 4 is what the controls will note down.
    QV_MenuItemRecord record{"x", 0, 4, nullptr};

    // Without owner and model nothing takes any choice.
    host.beginMenu(nullptr, nullptr, 0);
    for (int32_t index : {0, 1, 5}) EXPECT_FALSE(host.handleMenuResult(nullptr, nullptr, 0, index, &record));
    host.endMenu();

    // The owner alone, then every selected control for entries meant for the selection.
    EXPECT_TRUE(host.handleMenuResult(owner, nullptr, 0, 1, &record));
    EXPECT_EQ(owner->commands, std::vector<int32_t>{4});
    editor.select({owner, other});
    record.flags = QV_MenuTable::kToSelection;
    EXPECT_TRUE(host.handleMenuResult(owner, nullptr, 0, 1, &record));
    // The owner is also selected, yet it gets the command once: one entry from the call before and
    // one from this call make two.
    EXPECT_EQ(owner->commands.size(), 2u);
    EXPECT_EQ(other->commands, std::vector<int32_t>{4});

    // A model numbers its actions from 0 (in the high half, menu type 37 in the low) and runs the chosen one.
    std::vector<std::string> ran;
    QV_Menu::Menu model;
    model.addAction("Cut", true, [&ran] { ran.push_back("Cut"); });
    model.addSeparator();
    model.addAction("Paste", true, [&ran] { ran.push_back("Paste"); });
    // No menu is shown here, so the table is still filled when this returns. The test makes the
    // choice itself and has to call endMenu.
    host.openMenu(nullptr, 0, &model);
    QV_MenuTable& table = host.getMenuTable();
    ASSERT_EQ(table.getCount(), 3);
    EXPECT_STREQ(table.getRecord(3)->text, "Paste");
    // "Paste" is the third record but the second action, since separators get no number: 65536 +
    // 37 = 65573.
    EXPECT_EQ(table.getRecord(3)->id, (1 << 16) | 37);
    EXPECT_TRUE(host.handleMenuResult(nullptr, nullptr, 0, 3, table.getRecord(3)));
    EXPECT_EQ(ran, std::vector<std::string>{"Paste"});
    host.endMenu();
}

TEST(MenuTable, GraphicGroupsAndButtonActions) {
    EXPECT_EQ(QV_ViewMan::getGraphicGroupCount(), 10);
    // Valid indexes run from 0 to 9; one past the end and a negative one both give the fallback
    // name.
    EXPECT_STREQ(QV_ViewMan::getGraphicGroupName(10), "no path");
    EXPECT_STREQ(QV_ViewMan::getGraphicGroupName(-1), "no path");
    EXPECT_STREQ(QV_ViewMan::getGraphicGroupName(9), "Cursors");
    // An unknown name yields index 0, not a negative value.
    EXPECT_EQ(QV_ViewMan::findGraphicGroup("unknown"), 0);
    EXPECT_EQ(QV_ViewMan::findGraphicGroup("Stacks"), 8);

    const auto& actions = QV_ViewMan::getButtonActionList();
    EXPECT_EQ(actions.front().code, 0x6E657072u);  // 'nepr'
    EXPECT_STREQ(actions.back().name, "submit to vost");
    FakeControlInterface engine;
    HeadlessViewMan host(&engine);
    host.beginMenu(nullptr, nullptr, 0);
    host.addButtonActionMenuItems(0, 77);
    QV_MenuTable& table = host.getMenuTable();
    ASSERT_EQ(table.getCount(), QV_ViewMan::kButtonActionCount);
    EXPECT_STREQ(table.getRecord(16)->text, "set all params for MPE");
    EXPECT_EQ(table.getRecord(16)->id, 77);
    // Records count from 1 and the list from 0, so record 16 belongs to actions[15]. Its data
    // points into the shared list, and that pointer tells which action was chosen.
    EXPECT_EQ(table.getRecord(16)->data, &actions[15]);
    host.endMenu();
}

TEST(MenuTable, GraphicsMenuFilesGraphicsByGroupSortedByName) {
    FakeControlInterface engine;
    HeadlessViewMan host(&engine);
    auto* knob = new CountingGraphic("knob");
    auto* arrow = new CountingGraphic("Arrow");
    // Registering is what lets the menu find the graphics; they are not passed to it.
    knob->setRegistry(host.getObjectRegistry());
    arrow->setRegistry(host.getObjectRegistry());
    host.beginMenu(nullptr, nullptr, 0);
    host.addGraphicsMenu(0, 5);
    QV_MenuTable& table = host.getMenuTable();
    ASSERT_EQ(table.getCount(), 11);  // nine group sub-menus, then the graphics
    EXPECT_STREQ(table.getRecord(1)->text, "Shapes");
    // "knob" was made and registered first but is listed second, so the name decides the order.
    EXPECT_STREQ(table.getRecord(10)->text, "Arrow");
    EXPECT_STREQ(table.getRecord(11)->text, "knob");
    EXPECT_EQ(table.getIcon(11), knob);
    host.endMenu();
    // Deleted only after endMenu, because the table refers to the graphics as icons while the menu
    // is open.
    delete knob;
    delete arrow;
}

}  // namespace MenuTableTests
