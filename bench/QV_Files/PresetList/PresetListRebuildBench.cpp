// Rebuilding a module world's folder tree from disk: 2,000 directories read through the file-system folders,
// with the directory entries warm in the kernel's cache.
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"

namespace fs = boost::filesystem;

namespace {

// 20 top folders of 10 folders of 9 leaves: 20 + 200 + 1,800 = 2,020 directories, and a preset in every leaf.
fs::path makeTree() {
    fs::path local = fs::temp_directory_path() / fs::unique_path("preset-rebuild-%%%%%%%%") / "Local";
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 10; ++b) {
            for (int c = 0; c < 9; ++c) {
                fs::path leaf = local / ("Bank " + std::to_string(a)) / ("Group " + std::to_string(b)) /
                                ("Set " + std::to_string(c));
                fs::create_directories(leaf);
                fs::ofstream(leaf / "Preset.kfp") << "#QV=Pindra3\n";
            }
        }
    }
    return local;
}

void BM_RebuildFileSystemTree(benchmark::State& state) {
    const fs::path local = makeTree();
    ModulePresetList list(nullptr, "Pindra3", "LFO 1", "LFO1", 2);
    PresetFolder* root = list.createRootFolder();
    auto* domain = root->addChild(std::make_unique<PresetFSFolder>("Local", local.string(), false));
    domain->find("Bank 3", true)->setExpanded(true);
    int folders = 0;
    for (auto _ : state) {
        list.rebuildFolderTree();
        folders = root->countRows(true);
    }
    state.counters["folders"] = folders;
    fs::remove_all(local.parent_path());
}
BENCHMARK(BM_RebuildFileSystemTree)->Unit(benchmark::kMillisecond);

}  // namespace
