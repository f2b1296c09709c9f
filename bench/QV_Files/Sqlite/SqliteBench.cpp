// 100k preset rows inserted through one cached statement inside one transaction, into a database file with the
// preset table and its indexes: the bulk write of a full scan. Target < 0.5 s per pass.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "bench/QV_Files/Database/PresetRowBench.h"

namespace {

const char* const presetTable =
    "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT NULL,path TEXT "
    "NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);";
const char* const presetIndexes =
    "CREATE UNIQUE INDEX idi ON presets(presetID);CREATE INDEX idb ON presets(bank);CREATE INDEX idx ON presets(name, "
    "format, path);";
const std::string insertPreset =
    "INSERT INTO main.presets (presetID, name, format, path, last, author, desc, use, bank) VALUES(?, ?, ?, ?, ?,  ?, "
    "?, ?,?);";

}  // namespace

static void BM_InsertPresetsThroughCachedStatement(benchmark::State& state) {
    const int rows = int(state.range(0));
    const bool withIndexes = state.range(1) != 0;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sqlite-bench-" + std::to_string(getpid()) + ".presetsdb")).string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        {
            QV_Sqlite::Database database(path.c_str());
            QV_Sqlite::execute(database, presetTable);
            if (state.range(1)) QV_Sqlite::execute(database, presetIndexes);
            QV_Sqlite::CachedStatement insert(&database, &insertPreset);
            state.ResumeTiming();
            bool written = QV_Sqlite::writeTransaction(
                database,
                [&] {
                    for (int id = 1; id <= rows; ++id) insertSamplePresetRow(insert, id);
                },
                [&](char const* what) { state.SkipWithError(what); });
            benchmark::DoNotOptimize(written);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(int64_t(state.iterations()) * rows);
    state.SetLabel(withIndexes ? "with the preset indexes" : "target < 500 ms per pass");
}
// Second argument: 0 the preset table alone, 1 also the three indexes the preset database keeps on it.
BENCHMARK(BM_InsertPresetsThroughCachedStatement)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
