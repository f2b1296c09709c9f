// Searches and favourite marks on a library of 30k presets and 150k tag rows, on a real database file as the preset
// database sets it up. Targets: building a statement in microseconds; the tag-filter list query < 100 ms; a
// two-word all-columns search with a word whose composed and decomposed forms differ < 300 ms; dumping or
// restoring 5k marks < 200 ms (the restore inside the transaction of the scan that runs it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Searches/QV_SearchItem.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace SearchesBenches {

namespace {

namespace fs = std::filesystem;

// Measures search statements, list queries and favourite marks against one database that library()
// builds on first use and keeps until the process exits. A search passes from user input to a
// SearchItem, then to SQL, and the list benchmarks hand that SQL to getPresetsInFolder. Those
// benchmarks only read, whereas the two favourites benchmarks write to the shared database: one
// fills the dump table, the other deletes the marks and restores them from a dump.
constexpr int kPresets = 30000;

// Favourites (junk and five marks), the categories 10000-10019 and the features 20000-20009.
class SearchLibrary {
public:
    // The process id keeps simultaneous runs apart, and anything left under the same name is
    // removed before the tables are created.
    SearchLibrary() : folder(fs::temp_directory_path() / ("searches-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            // The inner scope closes this connection before the preset database is opened on the
            // same folder.
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            // The groups come first because each tag row names its group: 1 for categories, 2 for
            // features.
            std::string sql = "INSERT INTO tagGroups VALUES(1,'Categories',0,NULL,NULL),(2,'Features',0,NULL,NULL);";
            for (int tag = 0; tag < 20; ++tag)
                sql += "INSERT INTO tags VALUES(" + std::to_string(10000 + tag) + ",'C" + std::to_string(tag) + "',1,NULL);";
            for (int tag = 0; tag < 10; ++tag)
                sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + tag) + ",'F" + std::to_string(tag) + "',2,NULL);";
            QV_Sqlite::execute(tags, sql.c_str());
            QV_Tags::addFavouriteTags(tags, 6);
        }
        database = std::make_unique<QV_Presets::Database>((folder / "Bench_Presets.presetsdb").string());
        // The none.nksmap file is never created here.
        database->initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false, false,
                             false);
        // Five tag rows a preset: two or three categories, two features and, for every sixth preset, a mark.
        QV_Sqlite::writeTransaction(
            database->getImpl().connection,
            [&] {
                // The number modulo 3 picks the name's ending: 3 is Warm, 4 is Pad, 5 has the
                // accented word. Integer division spreads the tags: preset 445 gets categories
                // 10005 and 10002, features 20005 and 20004, and, as 445 % 6 = 1, mark 1. Preset
                // 446 gets a third category, 10001, in place of a mark. That makes 150,000 tag
                // rows, 5,000 of them marks.
                QV_Sqlite::execute(
                    database->getSqliteDatabase(),
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                    "INSERT INTO main.presets SELECT i, 'Preset ' || i || CASE i % 3 WHEN 0 THEN ' Warm' WHEN 1 THEN "
                    "' Pad' ELSE ' Caf\xC3\xA9' END, 1, '/Factory/Bank' || (i % 40), 1700000000, 'Author ' || (i % 50), "
                    "'A pad with a slow attack.', 'Pads', 'Factory' FROM n;"
                    "INSERT INTO main.tagMap SELECT presetID, 10000 + presetID % 20 FROM main.presets;"
                    "INSERT INTO main.tagMap SELECT presetID, 10000 + (presetID / 20) % 20 FROM main.presets;"
                    "INSERT INTO main.tagMap SELECT presetID, 20000 + presetID % 10 FROM main.presets;"
                    "INSERT INTO main.tagMap SELECT presetID, 20000 + (presetID / 10) % 10 FROM main.presets;"
                    "INSERT INTO main.tagMap SELECT presetID, 10000 + (presetID / 400) % 20 FROM main.presets "
                    "WHERE presetID % 6 <> 1;"
                    "INSERT INTO main.tagMap SELECT presetID, 1 + presetID % 5 FROM main.presets WHERE presetID % 6 = 1;");
            },
            [](const char* what) { std::fprintf(stderr, "filling failed: %s\n", what); });
    }
    // The database is closed first, because its files lie in the folder being deleted; left to
    // itself, the member would be destroyed only after this body.
    ~SearchLibrary() {
        database.reset();
        fs::remove_all(folder);
    }

    // Included tags are passed by id and the excluded list stays empty. The tag description comes
    // from the same database that select uses to build the SQL.
    QV_Presets::SearchItem search(const std::string& input, const std::vector<int64_t>& included) {
        QV_Presets::SearchItem item;
        item.setFromUserInput(input, included, {}, database->getTagDescription());
        return item;
    }
    std::string select(const QV_Presets::SearchItem& item) {
        return QV_Presets::SearchItem::sqlSelectPresets(item, database->getTagDescription(), 0, false, std::nullopt,
                                                        false);
    }

    fs::path folder;
    std::unique_ptr<QV_Presets::Database> database;
};

// Built once, on the first call. Each benchmark calls it before its timed loop, so the filling is
// never measured, and running a single benchmark on its own still works.
SearchLibrary& library() {
    static SearchLibrary shared;
    return shared;
}

}  // namespace

static void BM_BuildSearchStatement(benchmark::State& state) {
    // Mixes a field prefix, a plain word, OR, a quoted phrase and an accented word with one mark,
    // one category and one feature. The input is parsed outside the loop, so only the generation
    // of the SQL is timed; the statement is not run.
    const QV_Presets::SearchItem item = library().search("author:smith warm OR \"soft pad\" caf\xC3\xA9", {3, 10004, 20001});
    for (auto _ : state) benchmark::DoNotOptimize(library().select(item));
    state.SetLabel("target: microseconds");
}
BENCHMARK(BM_BuildSearchStatement)->Unit(benchmark::kMicrosecond);

static void BM_TagFilterListQuery(benchmark::State& state) {
    const std::string sql = library().select(library().search("", {10003, 10007, 20001, 20002}));
    size_t rows = 0;
    // The statement is built once beforehand, so this times running it plus creating and freeing
    // the records.
    for (auto _ : state) rows = library().database->getPresetsInFolder(sql, nullptr).size();
    state.counters["rows"] = double(rows);
    state.SetLabel("target < 100 ms");
}
BENCHMARK(BM_TagFilterListQuery)->Unit(benchmark::kMillisecond);

static void BM_TwoWordTwoFormSearch(benchmark::State& state) {
    // The bytes C3 A9 are the composed form of the accented letter, as stored in every third
    // preset name, while the word "preset" occurs in all 30,000.
    const std::string sql = library().select(library().search("caf\xC3\xA9 preset", {}));
    size_t rows = 0;
    for (auto _ : state) rows = library().database->getPresetsInFolder(sql, nullptr).size();
    state.counters["rows"] = double(rows);
    state.SetLabel("target < 300 ms");
}
BENCHMARK(BM_TwoWordTwoFormSearch)->Unit(benchmark::kMillisecond);

static void BM_DumpFavourites(benchmark::State& state) {
    QV_Presets::Database::Impl& impl = library().database->getImpl();
    for (auto _ : state)
        if (!impl.dumpFavourites(false)) state.SkipWithError("dump failed");
    // Read after the loop to show how much was dumped; the library is filled with 5,000 marks.
    state.counters["marks"] = double(QV_Sqlite::queryInteger(impl.connection, "SELECT COUNT(*) FROM main.favDump;"));
    state.SetLabel("target < 200 ms");
}
BENCHMARK(BM_DumpFavourites)->Unit(benchmark::kMillisecond);

static void BM_RestoreFavourites(benchmark::State& state) {
    QV_Presets::Database::Impl& impl = library().database->getImpl();
    // Dumps the marks before the loop deletes them, so there is something to restore even when the
    // dump benchmark has not run.
    impl.dumpFavourites(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Marks have ids below 10000, so categories and features stay untouched. Without this
        // deletion, rounds would restore marks that are still there. It runs with the clock
        // stopped and outside the measured transaction.
        QV_Sqlite::execute(impl.connection, "DELETE FROM main.tagMap WHERE tagID < 10000;");
        state.ResumeTiming();
        // The commit is part of the measured time, and a failure is reported as the benchmark's
        // error.
        QV_Sqlite::writeTransaction(
            impl.connection, [&] { impl.restoreFavourites(false); },
            [&](const char* what) { state.SkipWithError(what); });
    }
    // Counted after the last restore, for comparison with the 5,000 marks the library was filled
    // with.
    state.counters["marks"] =
        double(QV_Sqlite::queryInteger(impl.connection, "SELECT COUNT(*) FROM main.tagMap WHERE tagID < 10000;"));
    state.SetLabel("target < 200 ms");
}
BENCHMARK(BM_RestoreFavourites)->Unit(benchmark::kMillisecond);

}  // namespace SearchesBenches
