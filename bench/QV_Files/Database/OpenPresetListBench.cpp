// The preset list of a library of 30,000 presets in 300 folders opened cold: a new connection to the library file
// lists the domain folder as the browser does (marks joined, junk left out, ordered by name as the user's language
// sorts names). The reference is a plain query of the same rows on a new connection: no join, no sub-query, no
// order. The list's time is wall time (wall_s), beside the CPU time of all the process's threads (process_cpu_s):
// a connection that waits without working (for the kernel, for another thread) shows only in the first.
// A connection opened and closed on its own shows what opening and closing cost in wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "bench/ReferenceRatio.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace OpenPresetListBenches {

namespace {

namespace fs = std::filesystem;

constexpr int kPresets = 30000;

struct ListWorld {
    ListWorld() : folder(fs::temp_directory_path() / ("open-list-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        QV_Presets::Database database(path());
        QV_Presets::Database::Impl& impl = database.getImpl();
        impl.checkGlobals();
        impl.createPresetTables();
        static const char* const first[] = {"Warm", "cold", "Bright", "dark", "Soft", "HARD", "Deep", "airy",
                                            "Glass", "metal", "Wide", "thin", "Big", "small", "Old", "new"};
        static const char* const second[] = {"Pad", "lead", "Bass", "keys", "Pluck", "arp", "Drone", "fx", "Bell",
                                             "string", "Brass", "choir", "Organ"};
        QV_Sqlite::writeTransaction(
            impl.connection,
            [&] {
                QV_Sqlite::Statement preset(impl.connection, "INSERT INTO main.presets VALUES(?,?,1,?,0,'','','','');");
                QV_Sqlite::Statement tag(impl.connection, "INSERT INTO main.tagMap VALUES(?,?);");
                for (int id = 0; id < kPresets; ++id) {
                    char name[64], path[32];
                    std::snprintf(name, sizeof name, "%s %s %d", first[id % 16], second[(id / 16) % 13], id % 97);
                    std::snprintf(path, sizeof path, "/User/Bank %d", id % 300);
                    sqlite3_bind_int64(preset.handle(), 1, id);
                    sqlite3_bind_text(preset.handle(), 2, name, -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(preset.handle(), 3, path, -1, SQLITE_TRANSIENT);
                    sqlite3_step(preset.handle());
                    sqlite3_reset(preset.handle());
                    // Three vocabulary tags each, a favourite mark on one in twenty, junk on one in a hundred.
                    const int64_t tags[] = {20000 + id % 40, 30000 + id % 11, 40000 + id % 7,
                                            id % 20 == 0 ? 1 + id % 3 : -1, id % 100 == 7 ? 0 : -1};
                    for (int64_t tagID : tags) {
                        if (tagID < 0) continue;
                        sqlite3_bind_int64(tag.handle(), 1, id);
                        sqlite3_bind_int64(tag.handle(), 2, tagID);
                        sqlite3_step(tag.handle());
                        sqlite3_reset(tag.handle());
                    }
                }
            },
            [](const char* what) { std::fprintf(stderr, "library not written: %s\n", what); });
        QV_Sqlite::execute(impl.connection, "ANALYZE;");
    }
    ~ListWorld() { fs::remove_all(folder); }

    std::string path() const { return (folder / "Bench_Presets.presetsdb").string(); }

    fs::path folder;
};

void BM_OpenPresetListCold(benchmark::State& state) {
    ListWorld world;
    const std::string list = QV_Presets::sqlSelectPresetsInPath("", false, std::string("/User"), false);
    const std::string plain = QV_Presets::sqlSelectAllPresets();
    size_t listed = 0, read = 0;
    runAgainstReference(
        state,
        [&] {
            QV_Presets::Database database(world.path());
            database.addRootFolder("/User", world.folder.string());
            listed = database.getPresetsInFolder(list, QV_Presets::byLocalizedName).size();
        },
        [&] {
            QV_Presets::Database database(world.path());
            database.addRootFolder("/User", world.folder.string());
            read = database.getPresetsInFolder(plain, {}).size();
        });
    if (listed != size_t(kPresets - kPresets / 100) || read != size_t(kPresets))
        state.SkipWithError("the lists do not hold the library's presets");
    state.SetLabel("target: ratio_to_reference <= 1.5");
}
BENCHMARK(BM_OpenPresetListCold)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_OpenAndCloseConnection(benchmark::State& state) {
    ListWorld world;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        QV_Presets::Database database(world.path());
        database.addRootFolder("/User", world.folder.string());
    }
    state.counters["process_cpu_s"] = (processCpuSeconds() - cpuStart) / double(state.iterations());
}
BENCHMARK(BM_OpenAndCloseConnection)->UseRealTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace OpenPresetListBenches
