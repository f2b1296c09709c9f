// Pasting 1,000 presets into an empty folder of a list over a real preset library (files copied, one new row and
// a favourite look-up each), and judging a clipboard of 10,000 preset files before a drop, as a folder does on
// every pointer move of a drag.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_DropInfo.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "bench/QV_View/Controls/Base/BenchViewMan.h"

namespace {

namespace fs = boost::filesystem;

// Sets up a throwaway preset library on disk and times two clipboard operations of a preset list
// against it. The world holds an empty "Local" folder as the destination and a "Source" folder
// filled with small preset files, and removes both at the end. The paste benchmark opens a real
// database over "Local", lets its first scan finish, and then pastes the source files into a new
// folder each run. The analysis benchmark needs no database: it fills one clipboard and judges it
// again and again.
struct PasteWorld {
    explicit PasteWorld(int presets)
        : folder(fs::temp_directory_path() / ("preset-paste-bench-" + std::to_string(getpid()))) {
        // Clears what an earlier process with the same ID may have left behind.
        fs::remove_all(folder);
        fs::create_directories(local());
        fs::create_directories(source());
        {
            // The inner block closes this connection before the library is opened on the same
            // folder.
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Tags::addFavouriteTags(tags, 10);
        }
        // Each file is 2,012 bytes: a 12-byte product line and 2,000 bytes of filler.
        for (int i = 0; i < presets; ++i)
            std::ofstream((source() / ("Preset " + std::to_string(i) + ".kfp")).string()) << "#QV=Pindra3\n"
                                                                                           << std::string(2000, 'x');
    }
    ~PasteWorld() { fs::remove_all(folder); }

    // A library of the empty "Local" folder after its first scan: ready for changes.
    std::shared_ptr<QV_Presets::Database> openLibrary() {
        auto database = std::make_shared<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        database->addRootFolder("/Local", local().string());
        database->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false,
                             false, false);
        // Waits for the scan thread to end. A scan still running over the empty folder could
        // otherwise overlap with the paste and disturb the rows it writes.
        if (database->getImpl().scanThread.joinable()) database->getImpl().scanThread.join();
        return database;
    }
    fs::path local() const { return folder / "Local"; }
    fs::path source() const { return folder / "Source"; }

    fs::path folder;
};

// The world is declared first and so destroyed last, after the list and the library that use its
// files.
void BM_Paste1000PresetsWithLibrary(benchmark::State& state) {
    PasteWorld world(1000);
    BenchViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    // Folders of a tree over a library, as the browser builds them.
    auto* local = root->addChild(std::make_unique<PresetDBFolder>("Local", world.local().string()));
    auto library = world.openLibrary();
    list.setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));
    std::vector<fs::path> presets;
    for (const auto& entry : fs::directory_iterator(world.source())) presets.push_back(entry.path());
    size_t pasted = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each run, "Run 1", "Run 2" and so on, so that no pasted file meets one
        // of the same name. It must exist on disk and in the tree before the paste.
        const fs::path target = world.local() / ("Run " + std::to_string(++run));
        fs::create_directories(target);
        auto* folder = local->addChild(std::make_unique<PresetDBFolder>(target.filename().string(), target.string()));
        QV_Clipboard::Clipboard clipboard;
        // Filling the clipboard is setup; the timer runs for copyFromClipboard alone.
        list.copyToClipboard(presets, &clipboard);
        state.ResumeTiming();
        pasted = list.copyFromClipboard(folder, &clipboard).size();
    }
    // The last run's count stands for all runs: 1,000 pasted in each of 3 runs over 1.5 measured
    // seconds would give 2,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(double(pasted) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Counts the rows in the database itself, over all runs together, as a check beside the
    // paste's own result.
    state.counters["rows"] = double(QV_Sqlite::queryInteger(library->getImpl().connection,
                                                            "SELECT COUNT(*) FROM main.presets;"));
    list.setDatabase(nullptr);
}
// Earlier runs' rows stay in the library, so it grows as the benchmark goes on. A fixed count
// keeps that growth the same each time.
BENCHMARK(BM_Paste1000PresetsWithLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnalyseClipboardOf10000(benchmark::State& state) {
    PasteWorld world(10000);
    BenchViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    auto* folder = root->addChild(std::make_unique<PresetFSFolder>("Local", world.local().string()));
    QV_Clipboard::Clipboard clipboard;
    // The files are listed once, before the loop, so the timing holds no directory reading by the
    // benchmark itself.
    for (const auto& entry : fs::directory_iterator(world.source())) {
        QV_Clipboard::Item item;
        item.addPath(entry.path(), QV_Clipboard::kKFPPreset);
        clipboard.addItem(std::move(item));
    }
    int64_t counted = 0;
    for (auto _ : state) {
        counted = list.analyseClipboard(folder, &clipboard).itemCount;
        benchmark::DoNotOptimize(counted);
    }
    state.counters["items"] = double(counted);
}
BENCHMARK(BM_AnalyseClipboardOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
