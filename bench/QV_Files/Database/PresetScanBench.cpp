// The full preset scan over 10,000 native presets of about 4 KB, each with a meta block and three tags: the walk
// plus the meta-block parse with a warm file cache (target < 3 s), the bulk insert of the rows (target < 1 s), and
// the main thread's timer tick while a scan runs (target < 5 ms each).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace PresetScanBenches {

namespace {

namespace fs = std::filesystem;

constexpr int kPresets = 10000;

// One world for every benchmark of the program: writing 40 MB of presets is not part of any figure.
struct ScanWorld {
    ScanWorld() : folder(fs::temp_directory_path() / ("preset-scan-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(root());
        {
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Tags::addFavouriteTags(tags, 10);
            std::string sql = "INSERT INTO tagGroups VALUES(1,'Categories',0,NULL,NULL),(2,'Bass',0,1,NULL),"
                              "(3,'Lead',0,1,NULL);";
            for (int tag = 0; tag < 20; ++tag) {
                sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + tag) + ",'B" + std::to_string(tag) +
                       "',2,NULL);";
                sql += "INSERT INTO tags VALUES(" + std::to_string(30000 + tag) + ",'L" + std::to_string(tag) +
                       "',3,NULL);";
            }
            QV_Sqlite::execute(tags, sql.c_str());
        }
        const std::string body(4000, 'x');
        for (int i = 0; i < kPresets; ++i) {
            const fs::path file = root() / ("Bank" + std::to_string(i / 100)) / ("Preset " + std::to_string(i) + ".kfp");
            fs::create_directories(file.parent_path());
            std::ofstream(file) << "/*@Meta\nAuthor:\n'Author " << i % 50 << "'\nBank:\n'Bank " << i / 100
                                << "'\nDescription:\n'A sound for the bench'\nCategories:\n'Bass:B" << i % 20
                                << ", B" << (i + 1) % 20 << ", Lead:L" << i % 20 << "'\n*/\n"
                                << body;
        }
        database = std::make_unique<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        database->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false,
                             false, false);
        impl().scanThread.join();
        database->addRootFolder("/User", root().string());
    }
    ~ScanWorld() {
        database.reset();
        fs::remove_all(folder);
    }
    fs::path root() const { return folder / "Presets"; }
    QV_Presets::Database::Impl& impl() { return database->getImpl(); }

    // The walk and the parse of a full scan, without the insert.
    std::vector<QV_Presets::ScannedPreset> walkAndParse() {
        QV_Presets::Database::Impl& d = impl();
        d.scanResults.clear();
        d.scanResults.reserve(30000);
        d.clearFolderNode(d.scanFolderCache);
        const std::string canonical = fs::canonical(root()).string();
        d.scanDirectory(d.scanFolderCache, false, canonical, "/User", canonical, "/User", true, d.scanFolderCache);
        d.scanNativePresets(d.scanResults, false);
        return std::move(d.scanResults);
    }

    fs::path folder;
    std::unique_ptr<QV_Presets::Database> database;
};

ScanWorld& world() {
    static ScanWorld instance;
    return instance;
}

}  // namespace

static void BM_PresetScanWalkAndParse(benchmark::State& state) {
    ScanWorld& w = world();
    w.walkAndParse();  // warms the file cache
    size_t found = 0;
    for (auto _ : state) found = w.walkAndParse().size();
    if (found != size_t(kPresets)) state.SkipWithError("not every preset was found");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPresets);
    state.SetLabel("target < 3 s");
}
BENCHMARK(BM_PresetScanWalkAndParse)->Iterations(3)->Unit(benchmark::kMillisecond);

static void BM_PresetScanInsert(benchmark::State& state) {
    ScanWorld& w = world();
    std::vector<QV_Presets::ScannedPreset> presets = w.walkAndParse();
    for (auto _ : state)
        if (!w.impl().insertPresets(presets, false, 0)) state.SkipWithError("insert failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPresets);
    state.SetLabel("target < 1 s");
}
BENCHMARK(BM_PresetScanInsert)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each iteration runs one whole scan on its thread and ticks the timer every millisecond meanwhile; the figures
// are the slowest and the mean tick.
static void BM_PresetScanTimerTickLatency(benchmark::State& state) {
    ScanWorld& w = world();
    QV_Presets::Database::Impl& impl = w.impl();
    double slowest = 0, slowestWhileScanning = 0, total = 0;
    int64_t ticks = 0;
    // The first announcement of Ready creates the file-system observer; that belongs to no scan.
    impl.timerTick();
    for (auto _ : state) {
        if (!w.database->startScan(false, false, 0)) {
            state.SkipWithError("scan not started");
            break;
        }
        while (impl.scanRunning || impl.notifiedState != QV_Presets::Database::Ready) {
            const bool scanning = impl.scanRunning;
            const auto start = std::chrono::steady_clock::now();
            impl.timerTick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, ms);
            if (scanning) slowestWhileScanning = std::max(slowestWhileScanning, ms);
            total += ms;
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.counters["tick_max_ms"] = slowest;
    state.counters["tick_max_scanning_ms"] = slowestWhileScanning;
    state.counters["tick_mean_ms"] = ticks ? total / double(ticks) : 0.0;
    state.counters["ticks"] = double(ticks);
    state.SetLabel("target: every tick < 5 ms");
}
BENCHMARK(BM_PresetScanTimerTickLatency)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace PresetScanBenches
