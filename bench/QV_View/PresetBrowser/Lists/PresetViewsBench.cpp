// The preset views over a real library: drawing a list of 10,000 presets at scale 2 (only the window's rows), a
// Shift range over the whole list, drawing a tree of 5,000 folders, and packing 100 presets into the archive a drag
// promises.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetZipExport.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "bench/QV_View/PresetBrowser/Lists/PresetBenchEditor.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

namespace fs = boost::filesystem;

using PresetBenchEditor::ListEditor;
using PresetBenchEditor::ListEngine;

// "Local" with the presets and folders given, scanned by a real library, as the patch list's selected folder.
struct World {
    // The process id keeps two runs at the same time apart, and the constructor clears whatever an
    // earlier run left under the same name.
    fs::path folder = fs::temp_directory_path() / ("preset-views-bench-" + std::to_string(getpid()));
    // Declared before the editor, which takes its address: members are destroyed in reverse order,
    // so the engine outlives the editor.
    ListEngine engine;
    ListEditor editor{&engine};
    std::shared_ptr<QV_Presets::Database> library;
    // Not owned here: the engine holds the list once addPresetList has taken it.
    ModulePresetList* list = nullptr;
    PresetFolder* local = nullptr;

    // The order matters: the files and the tag database must be on disk before the library is
    // initialised and scans, and the folder "Local" must hang in the list's tree before it can be
    // selected.
    World(int presets, const std::vector<std::string>& folders) {
        fs::remove_all(folder);
        fs::create_directories(folder / "Local");
        for (const std::string& sub : folders) fs::create_directories(folder / "Local" / sub);
        for (int i = 0; i < presets; ++i) {
            char name[16];
            // Zero padding makes the order by name the same as the order by number, from P00000
            // on; the six characters and the terminator fit the buffer.
            std::snprintf(name, sizeof name, "P%05d", i);
            // Each file is 2,012 bytes: a header line of 12 and 2,000 of filler, which gives the
            // archive benchmark about 200 kB to pack.
            std::ofstream((folder / "Local" / (std::string(name) + ".kfp")).string()) << "#QV=Pindra3\n"
                                                                                     << std::string(2000, 'x');
        }
        {
            // The inner block closes this connection before the library is initialised on the same
            // folder.
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Tags::addFavouriteTags(tags, 4);
        }
        library = std::make_shared<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        library->addRootFolder("/Local", (folder / "Local").string());
        library->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false, false,
                            false);
        // A scan thread that initialize may have started has to finish first, so that it doesn't
        // run alongside the explicit scan below or into the timing. The test is needed because
        // joining a thread that isn't joinable throws.
        if (library->getImpl().scanThread.joinable()) library->getImpl().scanThread.join();
        library->getImpl().scanAllPresets(2, false, false, 0);
        auto owned = std::make_unique<ModulePresetList>(&editor, "Pindra3", "Presets", "main", 0);
        // Taken before the move, which leaves the unique_ptr null.
        list = owned.get();
        engine.addPresetList(std::move(owned));
        PresetFolder* root = list->createRootFolder();
        local = root->addChild(std::make_unique<PresetDBFolder>("Local", (folder / "Local").string()));
        list->setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
        list->setSelectedFolder(local, false);
    }
    // The list lets go of the library while the engine still keeps the list alive; the files are
    // deleted last.
    ~World() {
        list->setDatabase(nullptr);
        engine.releaseAttachments();
        fs::remove_all(folder);
    }
    // The view is bound to this world's editor, so the caller must destroy it before the world.
    // The benchmarks do so by declaring it after the world.
    std::unique_ptr<QV_View_PresetSelector> selector(const QV_Rect& bounds) {
        auto made = std::make_unique<QV_View_PresetSelector>(&editor, bounds);
        made->setPresetSaver("Presets", nullptr);
        return made;
    }
};

void BM_DrawListOf10000AtScale2(benchmark::State& state) {
    World world(10000, {});
    auto list = world.selector({0, 0, 400, 400});
    SoftwareContext context;
    // The view of 400 by 400 units takes 800 by 800 pixels at scale 2.
    context.setScale(2.0f, 800.0f, 800.0f);
    context.setSize(800, 800);
    // Scrolled once, before the timing, so every pass draws the list from the same position.
    list->mouseWheel({10, 10}, 0.0f, -5000.0f, 0, 0);
    for (auto _ : state) {
        list->draw(&context);
        benchmark::DoNotOptimize(list->getFirstRow());
    }
}
BENCHMARK(BM_DrawListOf10000AtScale2)->Unit(benchmark::kMillisecond);

void BM_ShiftRangeOver10000(benchmark::State& state) {
    World world(10000, {});
    auto list = world.selector({0, 0, 400, 400});
    // The loaded preset is the anchor; the press on the last row selects the whole list.
    world.list->setCurrentPreset("P00000", ".kfp", "/Local", std::nullopt);
    list->mouseWheel({10, 10}, 0.0f, -20000.0f, 0, 0);
    SoftwareContext context;
    list->draw(&context);
    for (auto _ : state) {
        // Each press leaves the range selected, so the selection is cut back to the first item
        // outside the timing; otherwise later passes would start with the work already done.
        state.PauseTiming();
        world.list->clearSelection(0);
        world.list->addToSelection(world.list->getItem(0), 0);
        state.ResumeTiming();
        // The press lands at y = 392, eight units above the bottom edge of the view.
        list->mouseDown({20.0f, 400.0f - 8.0f}, 1);
        benchmark::DoNotOptimize(world.list->getSelectedPaths().size());
    }
}
// A fixed count of three passes, in place of one the library works out from a minimum running
// time.
BENCHMARK(BM_ShiftRangeOver10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawTreeOf5000Folders(benchmark::State& state) {
    std::vector<std::string> folders;
    // A hundred folders to each parent: 0 gives F0/G0 and 4999 gives F49/G4999, so there are 50
    // parents on top of the 5,000.
    for (int i = 0; i < 5000; ++i) folders.push_back("F" + std::to_string(i / 100) + "/G" + std::to_string(i));
    World world(0, folders);
    // The subfolders must be read in before the loop below, which can expand only folders already
    // in the tree. The cast relies on the world having made this folder as a PresetDBFolder.
    static_cast<PresetFileFolder*>(world.local)->scanSubfolders();
    world.list->setDisplayRootFolder(world.list->getRootFolder(), false);
    // Every folder is opened, so the nested ones count as rows too and not just the top level.
    PresetFolder::forEachFolder(world.local, [](PresetFolder* folder) { folder->setExpanded(true); });
    auto tree = std::make_unique<QV_View_PresetManager>(&world.editor, QV_Rect{0, 0, 300, 600});
    tree->setModuleName("Presets");
    SoftwareContext context;
    context.setScale(2.0f, 600.0f, 1200.0f);
    context.setSize(600, 1200);
    for (auto _ : state) {
        tree->draw(&context);
        benchmark::DoNotOptimize(tree->getRowCount());
    }
}
BENCHMARK(BM_DrawTreeOf5000Folders)->Unit(benchmark::kMillisecond);

void BM_ZipOf100Presets(benchmark::State& state) {
    World world(100, {});
    std::vector<std::string> paths;
    // The paths are collected once, so reading them from the list is not part of the figure.
    for (const PresetListItem& item : world.list->getItems()) paths.push_back(item.getFilePath());
    // Inside the world's folder, so its destructor removes the last archive as well.
    const fs::path destination = world.folder / "Out";
    for (auto _ : state) {
        // Every pass writes into an empty folder and never meets the archive of the pass before;
        // the clean-up is not timed.
        state.PauseTiming();
        fs::remove_all(destination);
        fs::create_directories(destination);
        state.ResumeTiming();
        benchmark::DoNotOptimize(QV_PresetZipExport::writeArchive(destination, paths));
    }
}
BENCHMARK(BM_ZipOf100Presets)->Unit(benchmark::kMillisecond);

}  // namespace
