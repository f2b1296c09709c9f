// The preset database on real files: opening and initializing a current database of 30k presets that needs no scan
// (target < 100 ms: it must not touch the rows), and the bulk insert of a full scan into a database file as the
// preset database sets it up (write-ahead log, synchronous EXTRA, all five indexes; target < 500 ms per 100k).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "bench/QV_Files/Database/PresetRowBench.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace PresetDatabaseBenches {

namespace {

namespace fs = std::filesystem;

struct World {
    World() : folder(fs::temp_directory_path() / ("preset-database-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        QV_Sqlite::Database tags(tagsDefinition().append("db").c_str());
        QV_Tags::createTagTables(tags, "Bench");
        QV_Tags::addFavouriteTags(tags, 10);
    }
    ~World() { fs::remove_all(folder); }

    std::string databasePath() const { return (folder / "Bench_Presets.presetsdb").string(); }
    std::string tagsDefinition() const { return (folder / "Bench_Presets.tags").string(); }
    bool initialize(QV_Presets::Database& database) const {
        return database.initialize(tagsDefinition(), (folder / "none.nksmap").string(), false, false, false);
    }

    fs::path folder;
};

// The rows of one scan, in one transaction through the database's own insert statement.
void insertPresets(QV_Presets::Database::Impl& impl, int rows) {
    QV_Sqlite::writeTransaction(
        impl.connection,
        [&] {
            for (int id = 1; id <= rows; ++id) insertSamplePresetRow(impl.insertPresetStatement, id);
        },
        [](const char* what) { std::fprintf(stderr, "insert failed: %s\n", what); });
}

}  // namespace

static void BM_InitializeCurrentDatabase(benchmark::State& state) {
    const int rows = int(state.range(0));
    World world;
    {
        QV_Presets::Database database(world.databasePath());
        world.initialize(database);
        insertPresets(database.getImpl(), rows);
        QV_Sqlite::execute(database.getSqliteDatabase(),
                           "INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets WHERE presetID % 10 = 0;"
                           "INSERT INTO main.tagMap SELECT presetID, 10000 + presetID % 7 FROM main.presets;"
                           "UPDATE main.globals SET scan=0, tagCreate=(SELECT creation FROM tagsDB.tagGlobals);");
    }
    for (auto _ : state) {
        auto database = std::make_unique<QV_Presets::Database>(world.databasePath());
        const bool owner = world.initialize(*database);
        if (!owner || database->getState() != QV_Presets::Database::Ready) state.SkipWithError("not ready");
        // Closing (lock file removed, connection closed) is not part of the figure.
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetLabel("target < 100 ms");
}
BENCHMARK(BM_InitializeCurrentDatabase)->Arg(30000)->Unit(benchmark::kMillisecond);

static void BM_InsertPresetsIntoPresetDatabase(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world;
        {
            QV_Presets::Database database(world.databasePath());
            QV_Presets::Database::Impl& impl = database.getImpl();
            impl.checkGlobals();
            impl.createPresetTables();
            state.ResumeTiming();
            insertPresets(impl, rows);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rows);
    state.SetLabel("target < 500 ms per pass");
}
BENCHMARK(BM_InsertPresetsIntoPresetDatabase)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace PresetDatabaseBenches
