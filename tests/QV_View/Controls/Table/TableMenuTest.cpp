// The table's edit-mode menu and value-chooser entries through the Linux editor's menus, answered headlessly.
#include <gtest/gtest.h>

#include "Platform/AppKit/PopupMenu.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace TableMenuTests {

namespace {

// A container of two layers: the kind of control that offers itself as a pane.
class TablePaneStandIn : public QV_ViewControl {
public:
    TablePaneStandIn(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
        container_ = true;
        layerCount_ = 2;
        initControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getTypeName() const override { return "TablePaneStandIn"; }
};

}  // namespace

TEST(TableMenus, MasterTableListsTablesOfTheSameTypeAndAttachPaneListsPanes) {
    TableEditor editor;
    TestTable* first = editor.add("T1", std::vector<Column>{Column::Channel});
    TestTable* second = editor.add("T2", std::vector<Column>{Column::Channel});
    editor.add("O", std::vector<Column>{Column::Channel}, false, 0, "OtherTable");
    auto* pane = new TablePaneStandIn(editor.rig.host, {500, 10, 60, 60});
    pane->setName("Pane");
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    Platform::AppKit::headlessMenuChooser().clear();

    // Another type's table is not listed, and neither is the table itself.
    for (const char* answer : {"Master Table/O", "Master Table/T2"}) {
        Platform::AppKit::queueMenuAnswer(answer);
        second->performEditMenu({5, 5}, true);
        EXPECT_EQ(second->getMasterTable(), nullptr) << answer;
    }
    Platform::AppKit::queueMenuAnswer("Master Table/T1");
    second->performEditMenu({5, 5}, true);
    EXPECT_EQ(second->getMasterTable(), first);
    EXPECT_EQ(first->getSlaveTable(), second);

    Platform::AppKit::queueMenuAnswer("Attach Pane/Pane");
    second->performEditMenu({5, 5}, true);
    EXPECT_EQ(second->getDeleteAllPane(), pane);
    EXPECT_EQ(Platform::AppKit::headlessMenuChooser().pendingAnswers(), 0u);
}

TEST(TableMenus, ChoiceItemsCarryTheChooserAndAreRecognisedByTheName) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Mode}, false, 3);
    Platform::AppKit::headlessMenuChooser().clear();
    Platform::AppKit::queueMenuAnswer("High");
    table->openModeChooser(1);
    EXPECT_EQ(table->data.rows[1].mode, 2);
    EXPECT_EQ(table->chosenIds, (std::vector<int>{(2 << 16) + 5}));
}

}  // namespace TableMenuTests

}  // namespace TableFixtures
