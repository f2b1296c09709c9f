// "Discover" drawing its 50 presets from a library of 100,000 on a real preset database file: a count and one
// statement in which the library draws the IDs. Target: under 50 ms a draw.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/QV_Files/ComputedFolders/LibraryBackedDatabase.h"
#include "QV_Files/ComputedFolders/QV_DiscoverFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace DiscoverBenches {

namespace {

namespace fs = std::filesystem;

class LargeLibrary {
public:
    explicit LargeLibrary(int presets)
        : folder(fs::temp_directory_path() / ("discover-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Sqlite::execute(tags, "INSERT INTO tagGroups VALUES(1,'Categories',0,NULL,NULL);");
            QV_Tags::addFavouriteTags(tags, 6);
        }
        database = std::make_unique<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        database->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false, false,
                             false);
        // A new library scans its (empty) folders first; rows written before that scan ends would be removed by it.
        for (int wait = 0; wait < 600 && !database->isScanIdle(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QV_Sqlite::writeTransaction(
            database->getImpl().connection,
            [&] {
                QV_Sqlite::execute(
                    database->getSqliteDatabase(),
                    ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(presets) +
                     ") INSERT INTO main.presets SELECT i * 3, 'Preset ' || i, 1, '/Factory/Bank' || (i % "
                     "40), 1700000000, 'Author', '', '', 'Factory' FROM n;")
                        .c_str());
            },
            [](const char* what) { std::fprintf(stderr, "filling failed: %s\n", what); });
    }
    ~LargeLibrary() {
        database.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    std::unique_ptr<QV_Presets::Database> database;
};

void BM_DiscoverDrawFrom100000(benchmark::State& state) {
    LargeLibrary library(100000);
    PresetListFixtures::ListViewMan host;
    ModulePresetList list(&host, "Pindra3", "Presets", "main", 0);
    PresetFolder* root = list.createRootFolder();
    auto db = std::make_shared<PresetListFixtures::LibraryBackedDatabase>(*library.database);
    list.setDatabase(db);
    auto* discover = root->addChild(std::make_unique<DiscoverFolder>());
    for (auto _ : state) {
        discover->rebuild();
        benchmark::DoNotOptimize(discover->getDrawnPresetIDs().data());
        db->queries.clear();
        db->calls.clear();
    }
    state.counters["drawn"] = double(discover->getDrawnPresetIDs().size());
    list.setDatabase(nullptr);
}
BENCHMARK(BM_DiscoverDrawFrom100000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace DiscoverBenches
