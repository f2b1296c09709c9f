// The structure port written from the engine's thread while the GUI thread ticks and draws the grid: the record
// reaches the grid only on the GUI thread, whole, and the latest one sent wins.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

using namespace GridFixtures;

namespace {

// Record k has k + 1 columns and k + 2 rows, and every cell it uses names its record, so a record torn between two
// sends shows as a name or a count that does not belong to the others.
GridStructure numberedRecord(int k) {
    GridStructure record = makeRecord(k + 1, k + 2);
    const std::string name = "R" + std::to_string(k);
    for (int row = 0; row < k + 2; ++row)
        for (int column = 0; column < k + 1; ++column) putCell(record, row, column, name.c_str(), QV_Grid_Active | 0x100);
    return record;
}

// Which record the grid holds, or -1 when its parts disagree.
int heldRecord(const QV_View_Grid& grid) {
    const int k = grid.columns - 1;
    if (k < 0 || k > 3 || grid.rows != k + 2 || grid.structure.columns != grid.columns || grid.structure.rows != grid.rows)
        return -1;
    const std::string name = "R" + std::to_string(k);
    for (int row = 0; row < k + 2; ++row)
        for (int column = 0; column < k + 1; ++column)
            if (!grid.structure.cells[row][column].nameEquals(name)) return -1;
    return k;
}

}  // namespace

TEST(GridThreads, StructureFromTheEngineThreadArrivesWholeOnTheGuiThread) {
    GridScene scene;
    for (const char* name : {"R0", "R1", "R2", "R3"}) scene.editor.engine.addModule(name);
    const GridStructure records[4] = {numberedRecord(0), numberedRecord(1), numberedRecord(2), numberedRecord(3)};
    scene.apply(records[0]);
    ASSERT_EQ(heldRecord(*scene.grid), 0);

    // Nothing changes before the GUI thread takes the value.
    std::thread first([&] { scene.grid->setParameterValue(0, &records[2]); });
    first.join();
    scene.grid->timer();
    EXPECT_EQ(heldRecord(*scene.grid), 0);
    scene.editor.host.drainParameterPortExecs();
    scene.grid->timer();
    EXPECT_EQ(heldRecord(*scene.grid), 2);

    constexpr int kSends = 2000;
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 0; i < kSends; ++i) scene.grid->setParameterValue(0, &records[i % 4]);
        done.store(true, std::memory_order_release);
    });
    SoftwareContext context;
    context.setSize(200, 400);
    int torn = 0;
    int ticks = 0;
    while (!done.load(std::memory_order_acquire) || ticks == 0) {
        scene.editor.host.drainParameterPortExecs();
        scene.grid->timer();
        if (heldRecord(*scene.grid) < 0) ++torn;
        if (ticks++ % 16 == 0) scene.grid->draw(&context);
    }
    engine.join();
    scene.editor.host.drainParameterPortExecs();
    scene.grid->timer();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(heldRecord(*scene.grid), (kSends - 1) % 4);
}
