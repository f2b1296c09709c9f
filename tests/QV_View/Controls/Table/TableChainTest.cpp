// Chains of tables: rows shown per table, paging at the root, the current row carried across pages, moving to the
// end, the paging actions, and links that must not form rings or dangle.
#include <gtest/gtest.h>

#include <utility>

#include "QV_View/Controls/Table/QV_View_AbstractTablePageActions.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace TableChainTests {

namespace {

// The first and last absolute row a table shows; (-1, -1) when it shows none.
std::pair<int, int> tableShownRows(QV_View_AbstractTableControl& table) {
    const int count = table.getVisibleRowCount();
    if (count == 0) return {-1, -1};
    return {table.getAbsoluteRow(0), table.getAbsoluteRow(count - 1)};
}

struct TableChainRig {
    TableEditor editor;
    TestTable* root = editor.add("T1", std::vector<Column>{Column::Channel}, false, 40);
    TestTable* slave = editor.add("T2", std::vector<Column>{Column::Channel});
    TableChainRig() {
        slave->setMasterTable(root);
        // The rows are the root's; the slave reads the same list.
        slave->data.rows = root->data.rows;
        root->createButtonActions();
    }
};

}  // namespace

TEST(TableChain, PagesShiftEveryTableByTheRootsRows) {
    TableChainRig chain;
    EXPECT_EQ(chain.root->getHighestPage(), 1);
    EXPECT_EQ(tableShownRows(*chain.root), std::make_pair(0, 14));
    EXPECT_EQ(tableShownRows(*chain.slave), std::make_pair(15, 29));

    struct Case {
        int wanted;
        int page;
        std::pair<int, int> root;
        std::pair<int, int> slave;
    };
    for (const Case& c : {Case{1, 1, {15, 29}, {30, 39}}, Case{-3, 0, {0, 14}, {15, 29}}, Case{9, 1, {15, 29}, {30, 39}}}) {
        chain.slave->setPage(c.wanted);  // a slave pages through its root
        EXPECT_EQ(chain.root->getPage(), c.page) << c.wanted;
        EXPECT_EQ(chain.slave->getPage(), c.page);
        EXPECT_EQ(tableShownRows(*chain.root), c.root) << c.wanted;
        EXPECT_EQ(tableShownRows(*chain.slave), c.slave) << c.wanted;
    }
}

TEST(TableChain, TheCurrentRowFollowsItsDataRowAcrossPages) {
    TableChainRig chain;
    chain.slave->mouseDown(cellPoint(*chain.slave, 0, 3), 0);
    chain.slave->mouseUp({}, 0);
    EXPECT_EQ(chain.slave->getCurrentRow(), 18);
    EXPECT_EQ(chain.root->getCurrentVisibleRow(), -1);

    chain.root->setPage(1);
    EXPECT_EQ(chain.root->getCurrentVisibleRow(), 3);
    EXPECT_EQ(chain.root->getCurrentRow(), 18);
    EXPECT_EQ(chain.slave->getCurrentVisibleRow(), -1);

    chain.root->setPage(0);
    EXPECT_EQ(chain.slave->getCurrentVisibleRow(), 3);
    EXPECT_EQ(chain.slave->getCurrentRow(), 18);
    EXPECT_EQ(chain.root->getCurrentRow(), -1);

    // A press in one table clears the current row of every other table of the chain.
    chain.root->mouseDown(cellPoint(*chain.root, 0, 1), 0);
    EXPECT_EQ(chain.root->getCurrentRow(), 1);
    EXPECT_EQ(chain.slave->getCurrentRow(), -1);
}

TEST(TableChain, PagingActionsAreNamedByTheTableAndStayWithinThePages) {
    TableChainRig chain;
    std::vector<View_ButtonAction*> actions;
    chain.root->getButtonActionProvider()->getButtonActions(actions);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->getFullName(), "T1:next Page");
    EXPECT_EQ(actions[1]->getFullName(), "T1:previous Page");

    actions[1]->perform();
    EXPECT_EQ(chain.root->getPage(), 0);
    actions[0]->perform();
    actions[0]->perform();
    EXPECT_EQ(chain.root->getPage(), 1);
    actions[1]->perform();
    EXPECT_EQ(chain.root->getPage(), 0);
}

TEST(TableChain, FlowRowsShowsTheEndOfTheList) {
    TableEditor editor;
    struct Case {
        int rows;
        bool extra;
        int firstRow;
    };
    for (const Case& c : {Case{30, true, 16}, Case{30, false, 15}, Case{3000, false, 2000}, Case{0, true, 0}, Case{5, true, 0}}) {
        TestTable* table = editor.add("T", std::vector<Column>{Column::Channel}, false, c.rows);
        table->flowRows(c.extra);
        EXPECT_EQ(table->getFirstRow(), c.firstRow) << c.rows;
        EXPECT_EQ(table->hasExtraRow(), c.extra);
        if (c.extra) { EXPECT_EQ(tableShownRows(*table).second, c.rows) << "the extra line comes last"; }
    }

    // In a chain the end lies in the slave: it takes the extra line, the root refreshes and turns to the last page.
    TableChainRig chain;
    const int refreshesBefore = chain.root->data.refreshes;
    chain.root->flowRows(true);
    EXPECT_FALSE(chain.root->hasExtraRow());
    EXPECT_TRUE(chain.slave->hasExtraRow());
    EXPECT_GT(chain.root->data.refreshes, refreshesBefore);
    EXPECT_EQ(chain.root->getPage(), 1);
    EXPECT_EQ(tableShownRows(*chain.slave), std::make_pair(30, 40));
}

TEST(TableChain, ReleasesRefreshTheOtherTablesFarthestFirst) {
    TableEditor editor;
    TestTable* a = editor.add("A", std::vector<Column>{Column::Channel}, false, 60);
    TestTable* b = editor.add("B", std::vector<Column>{Column::Channel}, false, 60);
    TestTable* c = editor.add("C", std::vector<Column>{Column::Channel}, false, 60);
    ASSERT_TRUE(b->setMasterTable(a));
    ASSERT_TRUE(c->setMasterTable(b));
    b->mouseUp({}, 0);
    EXPECT_EQ(a->data.refreshes, 1);
    EXPECT_EQ(b->data.refreshes, 0);
    EXPECT_EQ(c->data.refreshes, 1);
    EXPECT_EQ(tableShownRows(*c), std::make_pair(30, 44));
}

TEST(TableChain, MastersThatWouldMakeARingOrMixTypesAreRefused) {
    TableEditor editor;
    TestTable* a = editor.add("A", std::vector<Column>{Column::Channel});
    TestTable* b = editor.add("B", std::vector<Column>{Column::Channel});
    TestTable* c = editor.add("C", std::vector<Column>{Column::Channel});
    TestTable* other = editor.add("O", std::vector<Column>{Column::Channel}, false, 0, "OtherTable");
    ASSERT_TRUE(b->setMasterTable(a));
    ASSERT_TRUE(c->setMasterTable(b));
    LogCapture log;
    for (auto [table, master] : {std::pair{a, a}, std::pair{a, c}, std::pair{a, b}, std::pair{a, other}}) {
        EXPECT_FALSE(table->setMasterTable(master)) << master->getName();
        EXPECT_EQ(table->getMasterTable(), nullptr);
    }
    EXPECT_EQ(log.count("refused"), 4u);
    EXPECT_EQ(c->getMasterRows(), 30) << "the chain still ends";
}

TEST(TableChain, ADeletedTableLeavesNoLinkBehind) {
    TableEditor editor;
    TestTable* a = editor.add("A", std::vector<Column>{Column::Channel}, false, 40);
    TestTable* b = editor.add("B", std::vector<Column>{Column::Channel});
    TestTable* c = editor.add("C", std::vector<Column>{Column::Channel});
    ASSERT_TRUE(b->setMasterTable(a));
    ASSERT_TRUE(c->setMasterTable(b));
    QV_Tree::unlink(b);
    delete b;
    EXPECT_EQ(a->getSlaveTable(), nullptr);
    EXPECT_EQ(c->getMasterTable(), nullptr);
    a->mouseUp({}, 0);
    c->mouseUp({}, 0);
    c->setPage(1);
    EXPECT_EQ(c->getPage(), 0) << "C is a root of no rows now";
    EXPECT_EQ(c->getMasterRows(), 0);

    // A delete-all pane that left the tree is no longer the table's.
    auto* pane = new EditorTickFixtures::RecordingControl(editor.rig.host, {400, 10, 50, 50});
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    a->setDeleteAllPaneForTest(pane);
    EXPECT_EQ(a->getDeleteAllPane(), pane);
    QV_Tree::unlink(pane);
    EXPECT_EQ(a->getDeleteAllPane(), nullptr);
    delete pane;
}

}  // namespace TableChainTests

}  // namespace TableFixtures
