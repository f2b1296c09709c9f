// Presses, drags, releases, double clicks and the wheel on a table, and the cell interactions they reach.
#include <gtest/gtest.h>

#include <cmath>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace TableInputTests {

namespace {

// Gives a root point on the scroll bar: five points in from its left edge and d points below the
// top of the rows, so the header band is skipped. A small d lands in the up box, and a d just
// short of getRowsHeight() in the down box.
vecT<float> tableScrollbarPoint(QV_View_AbstractTableControl& table, float d) {
    const QV_Rect& b = table.getBounds();
    return {b.x + table.getScrollbarX() + 5.0f, b.y + table.getHeaderOffsetY() + d};
}

}  // namespace

// With the first row at 5, a slot and its row have different numbers, so the log shows which of
// the two reached the trigger.
TEST(TableInput, PressesSelectRowsAndReachTheColumnsInteractionWithTheAbsoluteRow) {
    TableEditor editor;
    TestTable* table =
        editor.add("T1", std::vector<Column>{Column::Delete, Column::Channel, Column::Blank, Column::Scroll}, false, 40);
    table->setFirstRow(5);
    drawOnce(*table);
    const int ticksBefore = editor.rig.host->ticks;

    const QV_Rect& b = table->getBounds();
    table->mouseDown({b.x + 20, b.y + 4}, 0);  // the header band
    EXPECT_TRUE(table->data.log.empty());
    EXPECT_EQ(table->getCurrentRow(), -1);

    // Slot 2 with the first row at 5 is row 5 + 2 = 7, and it is the 7, not the 2, that is handed
    // to the trigger and logged.
    table->mouseDown(cellPoint(*table, 0, 2), 0);
    EXPECT_EQ(table->getCurrentVisibleRow(), 2);
    EXPECT_EQ(table->getCurrentRow(), 7);
    EXPECT_EQ(table->data.log, (std::vector<std::string>{"delete 7"}));
    // ticksBefore was taken before the header press too, so that press and this one together add
    // exactly one tick.
    EXPECT_EQ(editor.rig.host->ticks, ticksBefore + 1) << "an immediate timer tick";

    // The press falls on row 5 + 4 = 9, yet the selection and the log stay as the delete press
    // left them.
    table->mouseDown(cellPoint(*table, 2, 4), 0);  // a column of id -1
    EXPECT_EQ(table->getCurrentRow(), 7);
    EXPECT_EQ(table->data.log.size(), 1u);

    // A column of id -2 is part of the scroll bar: its lower part steps down.
    table->mouseDown(cellPoint(*table, 3, 14), 0);
    // Slot 14 puts the point at 14 * 22 + 3 = 311 of the 320 points of rows, near the bottom. The
    // view moves from row 5 to 6 while the selected row stays 7.
    EXPECT_EQ(table->getFirstRow(), 6);
    EXPECT_EQ(table->getCurrentRow(), 7);
}

// Three rows fill slots 0 to 2, and flowRows(true) adds the extra line in slot 3. Its row number
// equals getNumRows(), so TableData::at answers it with the pending record instead of reading past
// the rows.
TEST(TableInput, TheExtraLineIsSelectableAndSlotsBeyondTheRowsAreNot) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Delete}, false, 3);
    table->flowRows(true);
    drawOnce(*table);
    table->mouseDown(cellPoint(*table, 0, 3), 0);
    EXPECT_EQ(table->getCurrentRow(), 3);
    EXPECT_EQ(table->data.log, (std::vector<std::string>{"delete 3"}));
    // Slot 4 is past the extra line: the press neither moves the selection nor reaches the
    // trigger.
    table->mouseDown(cellPoint(*table, 0, 4), 0);
    EXPECT_EQ(table->getCurrentRow(), 3);
    EXPECT_EQ(table->data.log.size(), 1u);
}

TEST(TableInput, ScrollbarBoxesStepOneRowAndAtTheirLimitsStartAHandleDrag) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel}, false, 40);
    drawOnce(*table);
    // With 320 points of rows this is 315, inside the box at the bar's lower end.
    const float downBox = table->getRowsHeight() - 5.0f;

    table->mouseDown(tableScrollbarPoint(*table, 2.0f), 0);  // up box at the top: nothing to step, a handle drag
    EXPECT_EQ(table->getFirstRow(), 0);
    EXPECT_TRUE(table->isDraggingHandle());
    table->mouseUp({}, 0);

    table->mouseDown(tableScrollbarPoint(*table, downBox), 0);
    EXPECT_EQ(table->getFirstRow(), 1);
    EXPECT_FALSE(table->isDraggingHandle());
    // The first row is 1 now, so the up box that started a drag above has a row to step to.
    table->mouseDown(tableScrollbarPoint(*table, 2.0f), 0);
    EXPECT_EQ(table->getFirstRow(), 0);

    // Grab the handle in its middle and drag it down by five row steps (a little more: the drag works in whole
    // points): five rows further; then back up to two.
    drawOnce(*table);
    // getHandleTop() is already a root coordinate, so unlike in tableScrollbarPoint neither the
    // table's y nor the header offset is added.
    const float grab = table->getHandleTop() + table->getHandleHeight() / 2;
    const vecT<float> at{table->getBounds().x + table->getScrollbarX() + 5.0f, grab};
    table->mouseDown(at, 0);
    ASSERT_TRUE(table->isDraggingHandle());
    EXPECT_TRUE(table->mouseDrag({at.x, grab + 5.0f * table->getRowStep() + 2.0f}, 0));
    EXPECT_EQ(table->getFirstRow(), 5);
    // From the last point this is three row steps and four points up, so the first row goes from 5
    // to 2. The slack of two points again lies in the direction of the move.
    EXPECT_TRUE(table->mouseDrag({at.x, grab + 2.0f * table->getRowStep() - 2.0f}, 0));
    EXPECT_EQ(table->getFirstRow(), 2);
    table->mouseUp(at, 0);
    EXPECT_FALSE(table->isDraggingHandle());

    // With no more rows than slots the handle sits at the track's top and a drag moves nothing.
    TestTable* shortTable = editor.add("T2", std::vector<Column>{Column::Channel}, false, 4);
    drawOnce(*shortTable);
    EXPECT_FLOAT_EQ(shortTable->getHandleTop(), shortTable->getCurrentScrolHandleOffsetY());
    const float top = shortTable->getHandleTop();
    const vecT<float> handle{shortTable->getBounds().x + shortTable->getScrollbarX() + 5.0f, top + 2.0f};
    shortTable->mouseDown(handle, 0);
    EXPECT_FALSE(shortTable->mouseDrag({handle.x, handle.y + 80.0f}, 0));
    EXPECT_EQ(shortTable->getFirstRow(), 0);
}

TEST(TableInput, TheWheelStepsByRowsAtDeltasOfTwoAndChainedTablesIgnoreIt) {
    struct Case {
        float delta;
        int firstRow;
    };
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel}, false, 40);
    // Only the sign and the threshold count: 1 is too small either way, 2 goes up a row to 4, -2
    // goes down a row to 6, and -5 still moves one row, not two. Each case starts again from row
    // 5.
    for (const Case& c : {Case{1.0f, 5}, Case{-1.0f, 5}, Case{2.0f, 4}, Case{-2.0f, 6}, Case{-5.0f, 6}}) {
        table->setFirstRow(5);
        table->mouseWheel({}, 0, c.delta, 0, 0);
        EXPECT_EQ(table->getFirstRow(), c.firstRow) << "delta " << c.delta;
    }

    TestTable* slave = editor.add("T2", std::vector<Column>{Column::Channel});
    // The link makes both tables chained, the master as well as the slave, so the loop checks
    // both. The one with 40 rows is the telling one: before the link the same -2 moved it.
    ASSERT_TRUE(slave->setMasterTable(table));
    for (TestTable* chained : {table, slave}) {
        chained->setFirstRow(0);
        EXPECT_FALSE(chained->mouseWheel({}, 0, -2.0f, 0, 0));
        EXPECT_EQ(chained->getFirstRow(), 0);
        drawOnce(*chained);
        chained->mouseDown(tableScrollbarPoint(*chained, chained->getRowsHeight() - 5.0f), 0);
        EXPECT_EQ(chained->getFirstRow(), 0);
        // On an unchained table a scroll box that cannot step starts a handle drag; on a chained
        // one it must not do that either.
        EXPECT_FALSE(chained->isDraggingHandle());
    }
}

TEST(TableInput, FloatDragsMoveByRangeAndSensitivityAndAccumulateSmallMoves) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Level}, false, 3);
    drawOnce(*table);
    table->data.rows[1].level = 0.5f;
    const vecT<float> p = cellPoint(*table, 0, 1);

    table->mouseDown(p, 0);
    EXPECT_TRUE(table->mouseDrag({p.x, p.y + 1.0f}, 0));  // sensitivity 50, range 2: one point down lowers by 1
    EXPECT_FLOAT_EQ(table->data.rows[1].level, -0.5f);
    // The small move is refused but not used up: the drag keeps measuring from p.y + 1. Had that
    // point moved on to 1.125, the next step would be 0.375 up and end at -0.125 instead of -0.25.
    EXPECT_FALSE(table->mouseDrag({p.x, p.y + 1.125f}, 0));  // an eighth from the point that last changed it
    EXPECT_FLOAT_EQ(table->data.rows[1].level, -0.5f);
    EXPECT_TRUE(table->mouseDrag({p.x, p.y + 0.75f}, 0));  // a quarter up from that point
    EXPECT_FLOAT_EQ(table->data.rows[1].level, -0.25f);
    // This is 19.25 points below the last accepted point and would lower the level to -19.5, so
    // the limit decides the result.
    EXPECT_TRUE(table->mouseDrag({p.x, p.y + 20.0f}, 0));
    EXPECT_FLOAT_EQ(table->data.rows[1].level, -1.0f) << "held at the minimum";
    table->mouseUp(p, 0);
    EXPECT_FALSE(table->mouseDrag({p.x, p.y}, 0)) << "no interaction is active after the release";

    // The threshold itself: 0.1 changes nothing, 0.2 does; a horizontal drag to the right raises.
    auto* levels = static_cast<LevelInteraction*>(table->getColumns()[0]->getInteraction());
    table->data.rows[1].level = 0.0f;
    // These calls skip the table and pass the movement itself, not a pointer position, so nothing
    // is added up between them. onMouseDrag gets no row: the change lands in rows[1], the row of
    // the last press, even after its release.
    EXPECT_FALSE(levels->onMouseDrag(p, {0.0f, 0.1f}));
    EXPECT_TRUE(levels->onMouseDrag(p, {0.0f, 0.2f}));
    EXPECT_FLOAT_EQ(table->data.rows[1].level, -0.2f);
    // Direction 1 takes the horizontal part: 0.5 to the right raises -0.2 to 0.3.
    levels->direction = 1;
    EXPECT_TRUE(levels->onMouseDrag(p, {0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(table->data.rows[1].level, 0.3f);
    // An unknown direction is reported to the log and the drag returns false. The capture has to
    // exist before the call to see the message.
    levels->direction = 7;
    LogCapture log;
    EXPECT_FALSE(levels->onMouseDrag(p, {5.0f, 5.0f}));
    EXPECT_TRUE(log.contains("DragFloatValueInteraction::onMouseDrag: you forgot something here"));
    // Back to vertical, which the table drag below relies on.
    levels->direction = 0;

    table->data.rows[1].level = 0.5f;
    table->mouseDown(p, 1);  // Shift drags fine
    // The drag itself is passed 0, so the fine mode is fixed by the press. The one point that
    // lowered the level by 1 before now lowers it by 0.01, a hundredth of that.
    EXPECT_TRUE(table->mouseDrag({p.x, p.y + 1.0f}, 0));
    EXPECT_FLOAT_EQ(table->data.rows[1].level, 0.49f);
    table->mouseUp(p, 0);
}

TEST(TableInput, ADoubleClickSetsTheDefaultExceptOnTheExtraLine) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Level}, false, 2);
    auto* levels = static_cast<LevelInteraction*>(table->getColumns()[0]->getInteraction());
    // The default differs from the 0.75 put into both records, so a reset would show in either.
    levels->defaultValue = 0.25f;
    table->flowRows(true);
    table->data.rows[1].level = 0.75f;
    table->data.pending.level = 0.75f;
    drawOnce(*table);

    table->doubleClick(cellPoint(*table, 0, 1), 0);
    EXPECT_FLOAT_EQ(table->data.rows[1].level, 0.25f);
    EXPECT_EQ(table->getCurrentRow(), 1);
    EXPECT_FALSE(levels->isActive()) << "the double click ends the press";
    table->doubleClick(cellPoint(*table, 0, 2), 0);
    // Slot 2 is the extra line after two rows. The double click selects it as a press would, but
    // the pending record keeps its value.
    EXPECT_EQ(table->getCurrentRow(), 2);
    EXPECT_FLOAT_EQ(table->data.pending.level, 0.75f);
}

TEST(TableInput, IntDragsStepOncePerEightAndAHalfPointsAndStopAtTheLimits) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel}, false, 2);
    drawOnce(*table);
    table->data.rows[0].channel = 5;
    const vecT<float> p = cellPoint(*table, 0, 0);
    table->mouseDown(p, 0);
    // Eight points are short of a step and are not used up: the next move counts from the press, 9
    // points in all, and makes one step.
    EXPECT_FALSE(table->mouseDrag({p.x, p.y - 8.0f}, 0));
    EXPECT_EQ(table->data.rows[0].channel, 5);
    EXPECT_TRUE(table->mouseDrag({p.x, p.y - 9.0f}, 0));  // up raises
    EXPECT_EQ(table->data.rows[0].channel, 6);

    // 60 points down from there is seven steps, but the minimum is 1: one change, then none.
    EXPECT_TRUE(table->mouseDrag({p.x, p.y - 9.0f + 60.0f}, 0));
    EXPECT_EQ(table->data.rows[0].channel, 1);
    EXPECT_FALSE(table->mouseDrag({p.x, p.y - 9.0f + 120.0f}, 0));
    EXPECT_EQ(table->data.rows[0].channel, 1);
    table->mouseUp(p, 0);
}

TEST(TableInput, ToolbarPressesReachTheButtonsInteractionWithTheCurrentSlot) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel}, true, 5);
    drawOnce(*table);
    // This selects slot 3 and leaves the log empty, since ChannelInteraction writes nothing to it.
    // The first row is 0, so slot and row are both 3 here.
    table->mouseDown(cellPoint(*table, 0, 3), 0);
    table->mouseUp({}, 0);
    TableToolbarButton* add = table->getToolbarButtons()[0];
    TableToolbarButton* clear = table->getToolbarButtons()[1];
    const QV_Rect& b = table->getBounds();
    // A button's y counts from the top of the rows, below the header, while its x counts from the
    // table's left edge.
    const float y = b.y + table->getHeaderOffsetY() + add->getY() + 4.0f;
    table->mouseDown({b.x + add->getX() + 4.0f, y}, 0);
    table->mouseDown({b.x + clear->getX() + 4.0f, y}, 0);
    // In the default layout the first button ends at 110 and the second starts at 160, so this
    // point at 140 hits neither and logs nothing.
    table->mouseDown({b.x + clear->getX() - 20.0f, y}, 0);  // between them
    EXPECT_EQ(table->data.log, (std::vector<std::string>{"add 3", "delete all 3"}));
}

TEST(TableInput, ADragWithoutAPointIsReported) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel});
    LogCapture log;
    // A null point must end in a logged error and a false result, not in a dereference.
    EXPECT_FALSE(table->handleMouseDrag(nullptr));
    EXPECT_TRUE(log.contains("Error, QV_View_AbstractTableControl::mouseDrag: why do i get a NULL pointer?!"));
}

}  // namespace TableInputTests

}  // namespace TableFixtures
