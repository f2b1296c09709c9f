// Editing the module grid: a move on a full 16 x 4 grid up to the structure sent on release; the groups block
// stored and read back with a document that fills it; and the groups following a selection among four groups of
// 16 names.
#include <benchmark/benchmark.h>
// The editor fixtures shared with the tests check their set-up with gtest's assertions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/ModuleGrid/QV_View_Groups.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"

namespace {

using namespace GridFixtures;

std::string moduleName(int index) { return "M" + std::to_string(index + 1); }

// Press, drag and release exchange two cells of a full grid; every other pass moves them back, so each pass is
// one move with its structure and order sends.
void BM_GridMoveRelease16x4(benchmark::State& state) {
    EditingScene scene({"M1"});
    GridStructure record = makeRecord(4, 16);
    for (int i = 0; i < 64; ++i) {
        if (i > 0) scene.editor.engine.addModule(moduleName(i));
        putCell(record, i / 4, i % 4, moduleName(i).c_str(), QV_Grid_Active | (0x100u << (i % 4)));
    }
    scene.apply(record);
    const vecT<float> a = EditingScene::centreOf(3, 1), b = EditingScene::centreOf(9, 2);
    bool forth = true;
    for (auto _ : state) {
        const vecT<float> from = forth ? a : b, to = forth ? b : a;
        scene.grid->mouseDown(from, 0);
        scene.grid->mouseDrag(to, 0);
        scene.grid->mouseUp(to, 0);
        forth = !forth;
        // The test engine keeps what it was sent; keep that bounded.
        if (scene.editor.engine.sentBytes[kGridId].size() > 4096) scene.editor.engine.sentBytes.clear();
    }
}
BENCHMARK(BM_GridMoveRelease16x4)->Unit(benchmark::kMicrosecond);

// Four groups whose names grow until one more would not fit the 512-byte block.
std::vector<QV_View_Groups::Group> fullDocument() {
    std::vector<QV_View_Groups::Group> groups(4);
    for (int g = 0; g < 4; ++g) groups[size_t(g)].name = "Group " + std::to_string(g + 1);
    for (int i = 0;; ++i) {
        std::vector<std::string>& elements = groups[size_t(i % 4)].elements;
        elements.push_back("MOD" + std::to_string(i));
        if (!QV_View_Groups::Control::encodeBlock(groups, 512)) {
            elements.pop_back();
            return groups;
        }
    }
}

void BM_GroupsStoreFullDocument(benchmark::State& state) {
    const std::vector<QV_View_Groups::Group> groups = fullDocument();
    uint32_t length = 0;
    for (auto _ : state) {
        std::optional<std::vector<uint8_t>> block = QV_View_Groups::Control::encodeBlock(groups, 512);
        benchmark::DoNotOptimize(block);
        for (int i = 0; i < 4; ++i) length |= uint32_t((*block)[size_t(508 + i)]) << (8 * i);
    }
    state.SetLabel(std::to_string(length) + " byte document");
}
BENCHMARK(BM_GroupsStoreFullDocument)->Unit(benchmark::kMicrosecond);

void BM_GroupsLoadFullDocument(benchmark::State& state) {
    const std::vector<uint8_t> block = *QV_View_Groups::Control::encodeBlock(fullDocument(), 512);
    for (auto _ : state) {
        std::vector<QV_View_Groups::Group> groups = QV_View_Groups::Control::decodeBlock(block.data(), block.size());
        benchmark::DoNotOptimize(groups);
    }
}
BENCHMARK(BM_GroupsLoadFullDocument)->Unit(benchmark::kMicrosecond);

// A groups rack with four group views and the temporary one, each with its button; the selection is group 3's.
void BM_GroupsUpdateToSelectionFourGroupsOf16(benchmark::State& state) {
    GridScene scene;
    auto* groups = scene.editor.make<QV_View_Groups::Control>("Groups", {300, 0, 200, 300});
    for (const char* name : {"Group1", "Group2", "Group3", "Group4", "GroupTmp"}) {
        auto* view = new ControlFixtures::TableControl(&scene.editor.host, {0, 0, 100, 20});
        view->setName((std::string(name) + " view").c_str());
        auto* button = new QV_View_Button(&scene.editor.host, {0, 0, 20, 20});
        button->setName((std::string(name) + " button").c_str());
        view->addControl(button, QV_ViewControl::kAllLayers, false);
        groups->addControl(view, QV_ViewControl::kAllLayers, false);
    }
    groups->connectSubViews();
    groups->groups.resize(4);
    for (int g = 0; g < 4; ++g) {
        groups->groups[size_t(g)].name = "Group " + std::to_string(g + 1);
        for (int i = 0; i < 16; ++i) groups->groups[size_t(g)].elements.push_back(moduleName(g * 16 + i));
    }
    const std::vector<std::string> selection = groups->groups[2].elements;
    for (auto _ : state) groups->updateToSelection(selection);
}
BENCHMARK(BM_GroupsUpdateToSelectionFourGroupsOf16)->Unit(benchmark::kMicrosecond);

}  // namespace
