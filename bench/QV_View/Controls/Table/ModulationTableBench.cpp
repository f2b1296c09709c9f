// The modulation table's row update over an engine of 300 source selectors (30 modules of 10 slots, a depth each),
// a third of them on the watched source: a tick where nothing changed, and one where a selector leaves and comes
// back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "QV_View/Controls/Table/QV_View_ModulationTable.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace {

// Fills a test engine with selector and depth parameters in pairs, puts a table on a headless host
// and lets it find its rows before any timing. Both benchmarks then time only the row update. One
// leaves the engine alone, and the other changes a single selector's value before each update. The
// counts here also fix the numbers that the first benchmark checks for.
constexpr int kModTableModules = 30;
constexpr int kModTableSlotsPerModule = 10;
constexpr float kModTableWatched = 3.0f;

void dropModTableLog(void*, const char*) {}

struct ModTableScene {
    // The log sink is shared by the whole process, so it is replaced before anything is built and
    // reset in the destructor.
    ModTableScene() {
        // The rows' log lines would flood the benchmark's output.
        QV_STD::setLogSink(dropModTableLog, nullptr);
        root = new ControlFixtures::TableControl(&host, {0, 0, 600, 400});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        int32_t id = 0;
        for (int m = 0; m < kModTableModules; ++m) {
            const std::string module = "Mod" + std::to_string(m);
            engine.moduleNames.push_back(module);
            for (int i = 0; i < kModTableSlotsPerModule; ++i) {
                // The selector's second short name (after its first one's end) names its depth.
                const std::string name = "S" + std::to_string(i);
                QV_ParameterInfo selector = ControlFixtures::parameter(id, "", (name + " Src").c_str(), 0, 0, 5);
                // Clearing the field first supplies the zero after each name. For slot 3, "S3S"
                // fills bytes 0 to 2, byte 3 ends it, and "S3D" starts at byte 4, which is the
                // name's length plus 2.
                std::memset(selector.shortName, 0, sizeof selector.shortName);
                std::memcpy(selector.shortName, (name + "S").c_str(), name.size() + 1);
                std::memcpy(selector.shortName + name.size() + 2, (name + "D").c_str(), name.size() + 1);
                selector.flags |= QV_ParamFlag::k_modSource;
                selector.moduleID = m;
                engine.add(module, selector);
                // Selectors are counted across modules, so slot 2 of module 1 is number 12 and is
                // watched. Of the 300, exactly 100 divide by 3.
                engine.values[id] = (m * kModTableSlotsPerModule + i) % 3 == 0 ? kModTableWatched : 1.0f;
                ++id;
                // Selectors get even IDs and each depth the odd one after its selector. The
                // depth's name must match the second name packed above.
                QV_ParameterInfo depth = ControlFixtures::parameter(id++, (name + "D").c_str(), "Depth", 1, -100, 100);
                depth.moduleID = m;
                engine.add(module, depth);
            }
        }
        table = static_cast<QV_View_ModulationTable*>(QV_View_ModulationTable::create(&host, {0, 0, 430, 12}));
        table->setName("Routes");
        root->addControl(table, QV_ViewControl::kAllLayers, false);
        table->setEditMode(false);
        table->watchedModSource = int(kModTableWatched);
        // The parameter list is read before the first row update, so timing starts from a table
        // that is already filled.
        table->parseParameterList(nullptr);
        table->updateRows();
    }
    ~ModTableScene() { QV_STD::setLogSink(nullptr, nullptr); }

    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    QV_View_ModulationTable* table = nullptr;
};

void BM_ModulationTableUpdateRows300SelectorsUnchanged(benchmark::State& state) {
    ModTableScene scene;
    // 30 modules of 10 slots give 300 candidates, a third of them rows. With any other count the
    // timing would mean something else, so the run is reported as an error and the loop is
    // skipped.
    if (scene.table->candidates.size() != 300u || scene.table->getNumRows() != 100)
        state.SkipWithError("unexpected scene");
    for (auto _ : state) {
        scene.table->updateRows();
        benchmark::DoNotOptimize(scene.table->getNumRows());
    }
}
BENCHMARK(BM_ModulationTableUpdateRows300SelectorsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ModulationTableUpdateRows300SelectorsOneMoves(benchmark::State& state) {
    ModTableScene scene;
    // ID 0 is the first selector, which starts on the watched source. The first pass therefore
    // takes it away, the second brings it back, and so on in turn.
    float& moving = scene.engine.values[0];
    for (auto _ : state) {
        moving = moving == kModTableWatched ? 1.0f : kModTableWatched;
        scene.table->updateRows();
        benchmark::DoNotOptimize(scene.table->getNumRows());
    }
}
BENCHMARK(BM_ModulationTableUpdateRows300SelectorsOneMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
