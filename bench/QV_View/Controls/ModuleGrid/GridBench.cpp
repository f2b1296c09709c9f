// The module grid's steady costs: painting a full 16 x 4 grid of two-input modules joined by curves at scale 2;
// taking a record of 64 modules in mode All, client feed and a reference walk over 200 parameters included; and a
// timer tick with nothing to apply.
#include <benchmark/benchmark.h>
// The editor fixtures shared with the tests check their set-up with gtest's assertions.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

using namespace GridFixtures;

// Every cell active with two inputs from the lanes on either side, so every connection but the first row's is a
// curve.
GridStructure fullRecord() {
    GridStructure record = makeRecord(4, 16);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 4; ++column) {
            const std::string name = "M" + std::to_string(row * 4 + column + 1);
            const uint32_t laneA = 0x100u << ((column + 1) % 4);
            const uint32_t laneB = 0x4000u << ((column + 3) % 4);
            putCell(record, row, column, name.c_str(), QV_Grid_Active | QV_Grid_TwoInputs | laneA | laneB);
        }
    return record;
}

struct FullGrid : GridScene {
    FullGrid() {
        for (int i = 1; i <= 64; ++i) editor.engine.addModule("M" + std::to_string(i));
        grid->setBounds({0, 0, 196, 484});
        useEditGeometry(*grid);
        grid->pinDistance = 10;
        const uint32_t colours[] = {0x1B1E24FFu, 0x5A6270FFu, 0, 0x8FA3BFFFu, 0xE8ECF2FFu, 0x34495EFFu, 0x9AB0CCFFu};
        for (int slot = 0; slot < 7; ++slot)
            if (colours[slot]) grid->setColour(editor.colour(("grid" + std::to_string(slot)).c_str(), colours[slot]), slot);
        record = fullRecord();
    }
    GridStructure record;
};

void BM_GridDraw16x4TwoInputCurvesScale2(benchmark::State& state) {
    FullGrid scene;
    scene.apply(scene.record);
    SoftwareContext context;
    const QV_Rect& b = scene.grid->getBounds();
    context.setScale(2.0f, b.w * 2.0f, b.h * 2.0f);
    context.setSize(int(b.w) * 2, int(b.h) * 2);
    for (auto _ : state) {
        scene.grid->draw(&context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridDraw16x4TwoInputCurvesScale2)->Unit(benchmark::kMillisecond);

// The record reaches port 0 and the tick applies it: rack units, engine module enable, clients of mode All and
// the modulator rack fed by a walk over 200 referencing parameters.
void BM_GridApplyAllMode64Modules200References(benchmark::State& state) {
    FullGrid scene;
    for (int i = 1; i <= 8; ++i) scene.editor.engine.addModule("LFO" + std::to_string(i));
    for (int k = 0; k < 200; ++k)
        scene.editor.engine.addReference(2000 + k, "M" + std::to_string(k % 64 + 1), "LFO" + std::to_string(k % 8 + 1));
    auto* stack = scene.editor.make<QV_View_StackedRack>("StackedRack", {300, 0, 50, 50});
    stack->setName("Stack");
    auto* mods = scene.editor.make<QV_View_StackedRack>("StackedRack", {300, 100, 50, 50});
    mods->setName("Mods");
    scene.grid->setProperty("clientRack", 1, "Stack");
    scene.grid->setProperty("clientModRack", 1, "Mods");
    scene.grid->gridMode = QV_View_Grid::kAll;
    scene.grid->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    for (auto _ : state) {
        scene.grid->setParameterValue(0, &scene.record);
        scene.grid->timer();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridApplyAllMode64Modules200References)->Unit(benchmark::kMicrosecond);

void BM_GridTimerWithNothingToApply(benchmark::State& state) {
    FullGrid scene;
    scene.apply(scene.record);
    for (auto _ : state) scene.grid->timer();
}
BENCHMARK(BM_GridTimerWithNothingToApply);

}  // namespace
