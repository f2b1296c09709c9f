/*
 * Plays presses, drags, releases, double clicks and keys to an editing grid and checks the cells,
 * the selection and what is sent to the engine. Most tests apply the same 4 x 4 record and then
 * act on the grid directly, reading the result back from the grid's own structure. Steps within a
 * test build on each other: later expectations count on the moves, toggles and selections made
 * before them. A press opens a gesture, a drag may carry it on, and the release completes it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Input/QV_KeyCodes.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"

namespace GridEditingTests {

using namespace GridFixtures;
using Coord = GridStructure::ModuleCoord;

namespace {

struct EditScene : EditingScene {
    EditScene() : EditingScene({"OSC1", "OSC2", "OSC3", "FLT1", "FLT2", "AMP1"}) {}
    static vecT<float> centre(int row, int column) { return centreOf(row, column); }
    // Passes on what mouseDown returns: true for a plain press on a module, false for a Command
    // press that only changes the selection.
    bool press(int row, int column, uint32_t modifiers = 0) { return grid->mouseDown(centre(row, column), modifiers); }
    const GridObject& cell(int row, int column) const { return grid->structure.cells[row][column]; }
    size_t structuresSent() { return editor.engine.sentBytes[kGridId].size(); }
};

// Two lanes of modules in columns 0 and 1. FLT2 at (1, 1) is inactive and OSC3 at (3, 3) is
// hidden, so the tests can check that both are treated differently from active modules. The
// remaining cells are empty.
GridStructure fourByFour() {
    GridStructure record = makeRecord(4, 4);
    putCell(record, 0, 0, "OSC1", QV_Grid_Active | 0x100);
    putCell(record, 0, 1, "OSC2", QV_Grid_Active | 0x200);
    putCell(record, 1, 0, "FLT1", QV_Grid_Active | 0x100);
    putCell(record, 1, 1, "FLT2", 0x200);
    putCell(record, 2, 1, "AMP1", QV_Grid_Active | QV_Grid_InputASame | 0x200);
    putCell(record, 3, 3, "OSC3", QV_Grid_Hidden);
    return record;
}

}  // namespace

TEST(GridEditing, PointsFindTheirCellsClampedToTheUsedArea) {
    EditScene scene;
    scene.apply(fourByFour());
    const struct {
        vecT<float> point;
        Coord cell;
        Coord proportional;
    } cases[] = {
        {{24, 16}, {0, 0}, {0, 0}},
        {{4 + 48 + 20, 6 + 60 + 10}, {2, 1}, {0, 1}},
        {{-50, -50}, {0, 0}, {0, 0}},
        {{199, 399}, {3, 3}, {3, 3}},
        {{0, 200}, {3, 0}, {2, 0}},
        // The half gap before a cell belongs to it.
        {{4 + 48 - 3, 4 - 2}, {0, 1}, {0, 0}},
    };
    // The proportional lookup divides the 200 x 400 bounds into 50 x 100 cells, the other goes by
    // the real cell positions. So (72, 76) is row 2 for the one and 76 / 100 = row 0 for the
    // other, and (0, 200), far below the last row, clamps to row 3 but is proportionally row 2.
    for (const auto& c : cases) {
        EXPECT_EQ(scene.grid->cellAtPoint(c.point), c.cell) << c.point.x << "," << c.point.y;
        EXPECT_EQ(scene.grid->cellAtPointProportional(c.point), c.proportional) << c.point.x << "," << c.point.y;
    }
}

TEST(GridEditing, PressesSelectToggleAndSelectRanges) {
    using namespace QV_Keys;
    EditScene scene;
    scene.grid->multiSelection = true;
    scene.apply(fourByFour());
    scene.rack->told.clear();

    EXPECT_TRUE(scene.press(0, 0));
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1"}));
    EXPECT_EQ(scene.rack->told, (std::vector<std::string>{"OSC1:2"}));
    EXPECT_EQ(scene.grid->rangeAnchor, (Coord{0, 0}));

    EXPECT_FALSE(scene.press(0, 1, kCommand));
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1", "OSC2"}));
    EXPECT_FALSE(scene.press(0, 1, kCommand));
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1"}));
    EXPECT_FALSE(scene.press(1, 1, kCommand)) << "an inactive module is not selected";
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1"}));

    // Anchor OSC2; the range to (2, 1) holds OSC2, FLT2 (inactive) and AMP1; the range to (1, 0) then replaces it.
    scene.press(0, 1);
    scene.press(2, 1, kShift);
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC2", "AMP1"}));
    scene.press(1, 0, kShift);
    // The range is the rectangle between anchor and press, not a run in reading order: from (0, 1)
    // to (1, 0) it takes in OSC1 at (0, 0). FLT2 lies inside but is inactive, and AMP1 from the
    // earlier range is dropped.
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1", "OSC2", "FLT1"}));
    EXPECT_EQ(scene.grid->rangeEnd, (Coord{1, 0}));

    scene.grid->multiSelection = false;
    scene.press(0, 0);
    // Read after the plain press, so that only the effect of the Shift press is compared.
    const Coord rangeEnd = scene.grid->rangeEnd;
    scene.press(1, 0, kShift);
    EXPECT_EQ(scene.grid->selection, (std::vector<std::string>{"OSC1"})) << "Shift needs multiselection";
    EXPECT_EQ(scene.grid->rangeEnd, rangeEnd);
}

TEST(GridEditing, ReleasesToggleClickModulesAndMoveCells) {
    EditScene scene;
    GridStructure record = fourByFour();
    record.cells[1][1].flags |= QV_Grid_ClickToggles;
    scene.apply(record);

    // A click without moving toggles only the 0x80000 module; the structure goes out either way.
    const size_t before = scene.structuresSent();
    scene.press(1, 1);
    scene.grid->mouseUp(EditScene::centre(1, 1), 0);
    EXPECT_TRUE(scene.cell(1, 1).isActive());
    scene.press(0, 0);
    scene.grid->mouseUp(EditScene::centre(0, 0), 0);
    EXPECT_TRUE(scene.cell(0, 0).isActive());
    EXPECT_EQ(scene.structuresSent(), before + 2);

    // A move exchanges the cells and the custom-order entries.
    scene.press(0, 1);
    // Set by hand before the drop: the entries of the two exchanged cells swap, and {3, 3}, which
    // takes no part, stays.
    scene.grid->selectionOrder = {{0, 1}, {1, 0}, {3, 3}};
    scene.grid->mouseDrag(EditScene::centre(1, 0), 0);
    scene.grid->mouseUp(EditScene::centre(1, 0), 0);
    EXPECT_TRUE(scene.cell(1, 0).nameEquals("OSC2"));
    EXPECT_TRUE(scene.cell(0, 1).nameEquals("FLT1"));
    EXPECT_EQ(scene.grid->selectionOrder, (std::vector<Coord>{{1, 0}, {0, 1}, {3, 3}}));

    // A module whose input takes its own lane follows the column it lands in.
    scene.press(2, 1);
    // No drag comes before this release; its point alone decides where the module lands.
    scene.grid->mouseUp(EditScene::centre(2, 2), 0);
    EXPECT_TRUE(scene.cell(2, 2).nameEquals("AMP1"));
    // The input lane is one bit per column, 0x100 shifted left by the column: AMP1 goes from 0x200
    // in column 1 to 0x400 in column 2.
    EXPECT_EQ(scene.cell(2, 2).flags & 0xF00u, 0x400u);

    // The release ended the press: another release, or a drag, finds none to carry on.
    const size_t sent = scene.structuresSent();
    scene.grid->mouseDrag(EditScene::centre(0, 0), 0);
    scene.grid->mouseUp(EditScene::centre(0, 0), 0);
    EXPECT_EQ(scene.structuresSent(), sent) << "a release without a press changes nothing";
    EXPECT_TRUE(scene.cell(2, 2).nameEquals("AMP1"));
}

TEST(GridEditing, OneColumnGridsAcceptEveryPressAndReorderTheColumn) {
    EditScene scene;
    GridStructure record = makeRecord(1, 4);
    putCell(record, 0, 0, "OSC1", QV_Grid_Active);
    putCell(record, 1, 0, "FLT1", QV_Grid_Active);
    putCell(record, 2, 0, "AMP1", QV_Grid_Active);
    scene.apply(record);
    EXPECT_TRUE(scene.press(3, 0)) << "an empty cell of one column";
    // The press on the empty cell was not released; this one takes its place, and the drag moves
    // OSC1.
    EXPECT_TRUE(scene.press(0, 0));
    scene.grid->mouseDrag(EditScene::centre(2, 0), 0);
    scene.grid->mouseUp(EditScene::centre(2, 0), 0);
    // The column closes up instead of exchanging two cells: FLT1 and AMP1 each move up one row,
    // where an exchange would have given AMP1, FLT1, OSC1.
    const char* expected[] = {"FLT1", "AMP1", "OSC1", ""};
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(scene.cell(r, 0).nameEquals(expected[r])) << r;
}

TEST(GridEditing, DoubleClicksSwitchOrRemoveAndCommandDeleteRemovesTheSelection) {
    using namespace QV_Keys;
    EditScene scene;
    scene.grid->multiSelection = true;
    scene.apply(fourByFour());
    // The grid is 200 x 400: proportional cells are 50 x 100.
    scene.grid->doubleClick({75, 50}, 0);
    EXPECT_FALSE(scene.cell(0, 1).isActive());
    scene.grid->doubleClick({75, 150}, kCommand);
    EXPECT_TRUE(scene.cell(1, 1).isActive());
    scene.grid->doubleClick({25, 150}, kOption);
    EXPECT_TRUE(scene.cell(1, 0).flags & QV_Grid_Hidden);
    // A copy, since cell() returns a reference into the grid and would compare the cell with
    // itself.
    const GridObject parked = scene.cell(3, 3);
    scene.grid->doubleClick({175, 350}, 0);
    EXPECT_EQ(std::memcmp(&parked, &scene.cell(3, 3), sizeof parked), 0) << "parked cells do nothing";

    scene.grid->selectModules({});
    EXPECT_TRUE(scene.grid->handleKeyEvent(8, kCommand)) << "handled with an empty selection";
    EXPECT_FALSE(scene.grid->handleKeyEvent(8, 0));
    EXPECT_FALSE(scene.grid->handleKeyEvent('a', kCommand));
    scene.grid->selectModules({"OSC1", "AMP1"});
    EXPECT_TRUE(scene.grid->handleKeyEvent(8, kCommand));
    // Removing a module sets its hidden flag; the cells can still be read at their old places.
    EXPECT_TRUE(scene.cell(0, 0).flags & QV_Grid_Hidden);
    EXPECT_TRUE(scene.cell(2, 1).flags & QV_Grid_Hidden);
}

}  // namespace GridEditingTests
