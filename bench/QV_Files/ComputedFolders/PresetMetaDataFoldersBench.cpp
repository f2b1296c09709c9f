// Rebuilding the "Author" folder over a library of 5,000 distinct authors (20,000 presets): the first build makes
// every child; a later rebuild runs the same one query and keeps every child.
#include <benchmark/benchmark.h>

#include <string>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "tests/QV_Files/ComputedFolders/SqlPresetLibrary.h"

namespace {

// Times the "Author" folder over a fake library in which each author owns four presets. Ids run
// from 0 to 4 * authors - 1, so with 5000 authors the ids 0, 5000, 10000 and 15000 share "Author
// 0". One benchmark adds the folder anew each pass, the other rebuilds a folder that stays.
// Members initialise in declared order, since list takes the address of host and root comes from
// list.
struct AuthorLibrary {
    PresetListFixtures::ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<sql_preset_library::SqlPresetLibrary> db = std::make_shared<sql_preset_library::SqlPresetLibrary>();

    explicit AuthorLibrary(int authors) {
        list.setDatabase(db);
        for (int64_t id = 0; id < 4 * authors; ++id)
            db->addRow(id, "/Local/Set " + std::to_string(id % 7), "/presets", "Preset " + std::to_string(id),
                       "Author " + std::to_string(id % authors));
    }
};

void BM_AuthorFirstBuild(benchmark::State& state) {
    AuthorLibrary library(int(state.range(0)));
    for (auto _ : state) {
        auto* authors = library.root->addChild(std::make_unique<PresetAuthorParentFolder>("Author"));
        benchmark::DoNotOptimize(authors->getChildren().size());
        // Removal is untimed and leaves the root without the folder, so the next pass builds every
        // child again.
        state.PauseTiming();
        library.root->removeChild(authors);
        library.db->queries.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AuthorFirstBuild)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_AuthorRebuildKeepingChildren(benchmark::State& state) {
    AuthorLibrary library(int(state.range(0)));
    auto* authors = library.root->addChild(std::make_unique<PresetAuthorParentFolder>("Author"));
    // Keeps the address of the first child, because only the same address afterwards shows that
    // the object was kept and not made again.
    const PresetFolder* first = authors->getChildren().front().get();
    for (auto _ : state) {
        authors->rebuildMetaDataFolders();
        library.db->queries.clear();
    }
    // The folder holds one child more than there are authors, so 5000 authors give 5001.
    if (authors->getChildren().front().get() != first || authors->getChildren().size() != size_t(state.range(0)) + 1)
        state.SkipWithError("children were not kept");
}
BENCHMARK(BM_AuthorRebuildKeepingChildren)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
