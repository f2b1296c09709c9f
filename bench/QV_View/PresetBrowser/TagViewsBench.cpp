// The tag views and the search road over a real library: the tag filter rebuilt over 500 tags in 40 sub-groups and
// its button states refreshed, the inspector refreshed with 30 tags, and a new search started over 10,000 presets.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_View/PresetBrowser/QV_View_PresetInspector.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "bench/QV_View/PresetBrowser/BenchLibrary.h"

namespace {

constexpr int kSubGroups = 40;
constexpr int kTagsPerGroup = 12;  // and 20 groups with one more: 500 tags

// Ids follow a fixed scheme that the benchmarks below rely on: group g has id 100 + g, and its tag
// t has id 20000 + g * 100 + t. So 'T1.2' is tag 20102 in group 101. With at most 13 tags to a
// group, the step of 100 keeps the ids of two groups apart.
std::string fiveHundredCategoryTags() {
    std::string sql = "INSERT INTO tagGroups VALUES(4,'Categories',0,NULL,NULL);";
    for (int g = 0; g < kSubGroups; ++g) {
        const int id = 100 + g;
        sql += "INSERT INTO tagGroups VALUES(" + std::to_string(id) + ",'Group " + std::to_string(g) + "',0,4,NULL);";
        // The first 20 groups get 13 tags and the other 20 get 12, so 260 + 240 = 500.
        for (int t = 0; t < kTagsPerGroup + (g < 20 ? 1 : 0); ++t)
            sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + g * 100 + t) + ",'T" + std::to_string(g) + "." +
                   std::to_string(t) + "'," + std::to_string(id) + ",NULL);";
    }
    return sql;
}

// "Categories" with 40 sub-groups of 500 tags, over a "Local" folder of `presets` patch files and the search
// history in the tree.
struct CategoryWorld : BenchLibrary::World {
    // With the default of 0 presets the world holds just the vocabulary, which is enough for the
    // tag filter; the inspector and search benchmarks ask for files.
    explicit CategoryWorld(int presets = 0) : World("tag-views-bench", fiveHundredCategoryTags(), presets) {
        PresetFolder* root = list->getRootFolder();
        root->addChild(std::make_unique<PresetDBFolder>("Local", (folder / "Local").string()));
        root->addChild(std::make_unique<PresetSearchFolder>(library->getSearchHistory(), PresetSearchFolder::kSearchHistory))
            ->rebuildChildren();
        attach();
    }
};

void BM_TagFilterRebuildOf500TagsIn40Groups(benchmark::State& state) {
    CategoryWorld world;
    QV_View_TagFilter filter(&world.editor, {0, 0, 300, 600});
    // The view is not opened in a window here, so the message is sent by hand before the filter is
    // used.
    filter.receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    // No return is needed after the error: a range-for over a state that was skipped beforehand
    // runs no iterations.
    if (!filter.categoriesFlow()) state.SkipWithError("the vocabulary is missing");
    for (auto _ : state) {
        filter.rebuild();
        benchmark::DoNotOptimize(filter.contentStack());
    }
}
BENCHMARK(BM_TagFilterRebuildOf500TagsIn40Groups)->Unit(benchmark::kMillisecond);

void BM_TagFilterUpdateButtons(benchmark::State& state) {
    CategoryWorld world;
    QV_View_TagFilter filter(&world.editor, {0, 0, 300, 600});
    filter.receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    // Selects the tags T0.1, T1.2 and T39.5, and passes 105, the id of 'Group 5'. The selection is
    // made once, outside the timing, so each pass refreshes the same states.
    filter.setSelection({20001, 20102, 23905}, {105});
    for (auto _ : state) filter.updateButtons();
}
BENCHMARK(BM_TagFilterUpdateButtons)->Unit(benchmark::kMicrosecond);

void BM_InspectorRefreshWith30Tags(benchmark::State& state) {
    CategoryWorld world(1);
    world.list->setSelectedFolder(world.list->getRootFolder()->find("Local", true), true);
    if (world.list->getItems().empty()) {
        state.SkipWithError("the preset is missing");
        // Unlike in the filter benchmark, the return is needed: the set-up below takes item 0,
        // which an empty list does not have.
        return;
    }
    world.list->loadPreset(world.list->getItem(0));
    QV_View_PresetInspector inspector(&world.editor, {0, 0, 300, 800});
    inspector.receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    std::vector<int64_t> thirty;
    // Takes the first tag of each of the first 30 groups: 20000, 20100 and so on up to 22900.
    for (int g = 0; g < 30; ++g) thirty.push_back(20000 + g * 100);
    QV_Tags::Description& tags = *world.list->getTagDescription();
    for (auto _ : state) {
        inspector.createButtonsInGroup(inspector.getCategoriesHeader(), thirty, tags, 1, 4);
        inspector.updateContents();
    }
}
BENCHMARK(BM_InspectorRefreshWith30Tags)->Unit(benchmark::kMillisecond);

void BM_StartNewSearchOver10000Presets(benchmark::State& state) {
    CategoryWorld world(10000);
    QV_View_PresetBrowser browser(&world.editor, {0, 0, 600, 400});
    int n = 0;
    // Consecutive searches get different texts, P0, P1, P2 and so on, so no search repeats the one
    // before it.
    for (auto _ : state) browser.startNewSearch("P" + std::to_string(n++ % 1000), {}, {}, std::nullopt);
}
BENCHMARK(BM_StartNewSearchOver10000Presets)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
