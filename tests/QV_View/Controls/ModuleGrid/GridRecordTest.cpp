/*
 * Checks the grid's plain record with no control or engine around it: where a cell lies in memory,
 * how a cell's flag word yields its lanes and pin counts, and how pseudo row cells, full names and
 * out-of-range counts read back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"

namespace GridRecordTests {

TEST(GridRecord, CellOffsetsLanesAndPinCountsFollowTheLayout) {
    GridStructure record{};
    // The computed offset has to match the address the compiler gives the same cell, so changed
    // field sizes or padding show up here.
    EXPECT_EQ(QV_GridRecord::cellOffset(2, 3), 144u);
    EXPECT_EQ(reinterpret_cast<const char*>(&record.cells[2][3]) - reinterpret_cast<const char*>(&record), 144);

    // A lane is the position of a single set bit: 0x100 gives lane A 0 and 0x400 gives 2, but
    // 0x300 sets two bits and gives -1. The value 3 at bit 24 means four outputs, unless 0x20 is
    // set too, which leaves none.
    const struct {
        uint32_t flags;
        int laneA;
        int laneB;
        int inputs;
        int outputs;
    } cases[] = {{0x100, 0, -1, 1, 1},
                 {0x400, 2, -1, 1, 1},
                 {0x300, -1, -1, 1, 1},
                 {0x10, -1, -1, 0, 1},
                 {0x200000 | 0x8000, -1, 1, 2, 1},
                 {0x800000, -1, -1, 4, 1},
                 {0x20000, -1, 3, 1, 1},
                 {3u << 24, -1, -1, 1, 4},
                 {0x20 | (3u << 24), -1, -1, 1, 0}};
    for (const auto& c : cases) {
        GridObject cell{};
        cell.flags = c.flags;
        EXPECT_EQ(cell.laneA(), c.laneA) << std::hex << c.flags;
        EXPECT_EQ(cell.laneB(), c.laneB) << std::hex << c.flags;
        EXPECT_EQ(cell.numInputs(), c.inputs) << std::hex << c.flags;
        EXPECT_EQ(cell.numOutputs(), c.outputs) << std::hex << c.flags;
    }
}

TEST(GridRecord, PseudoRowsAndUnterminatedNames) {
    const GridObject out = QV_GridRecord::outputRowCell(1);
    EXPECT_EQ(out.shortName(), "Out 1");
    EXPECT_EQ(out.flags, 0x1221u);
    const GridObject in = QV_GridRecord::inputRowCell(3);
    EXPECT_EQ(in.shortName(), "Input 3");
    EXPECT_EQ(in.flags, 0x11u);

    // A name filling all eight bytes is read up to the eighth byte, never beyond.
    GridObject full{};
    std::memcpy(full.name, "ABCDEFGH", 8);
    // With all bits set, a read running on into the flags would add characters instead of meeting
    // a zero byte.
    full.flags = 0xFFFFFFFFu;
    EXPECT_EQ(full.shortName(), "ABCDEFGH");

    // The raw counts stay as they are and fail the range check, while the used counts are clamped:
    // 9 columns to 4, 0 rows to 1.
    GridStructure odd{};
    odd.columns = 9;
    odd.rows = 0;
    EXPECT_FALSE(odd.countsInRange());
    EXPECT_EQ(odd.usedColumns(), 4);
    EXPECT_EQ(odd.usedRows(), 1);
}

}  // namespace GridRecordTests
