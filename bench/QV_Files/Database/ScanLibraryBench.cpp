// A new library of 30,000 native presets of about 4 KB, each with a meta block and three tags, built by the preset
// database's own first scan (open, initialize, walk, parse, insert). The reference is the same work done plainly:
// every file read once and the same tables, indexes, settings and rows written in one transaction.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "bench/ReferenceRatio.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ScanLibraryBenches {

namespace {

namespace fs = std::filesystem;

// Compares the product's first scan of a new library with a hand-written load of the same data.
// LibraryWorld writes the tag database and the preset files once and keeps in rows what a scan
// should find. scanNewLibrary and plainLibrary each delete their own database file and build it
// again, so every pass starts from nothing. Both return the number of presets stored, which the
// benchmark checks after timing.
constexpr int kPresets = 30000;
// Gives 300 bank folders. The meta block and PlainRow::bank divide by a literal 100, which has to
// change together with this.
constexpr int kPresetsPerBank = 100;

// What one file should yield in the database. The insert binds these strings without copying, so a
// row must stay unchanged while it is being written.
struct PlainRow {
    std::string name, path, author, bank;
    int64_t modified = 0;
    int64_t tags[3] = {};
};

struct LibraryWorld {
    LibraryWorld() : folder(fs::temp_directory_path() / ("scan-library-bench-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(root());
        {
            // The block closes this connection before the product opens the tags. initialize() is
            // given the same path without the final "db".
            QV_Sqlite::Database tags((folder / "Bench_Presets.tagsdb").c_str());
            QV_Tags::createTagTables(tags, "Bench");
            QV_Tags::addFavouriteTags(tags, 10);
            std::string sql = "INSERT INTO tagGroups VALUES(1,'Categories',0,NULL,NULL),(2,'Bass',0,1,NULL),"
                              "(3,'Lead',0,1,NULL);";
            // Makes B0 to B19 with ids 20000 to 20019 and L0 to L19 with ids 30000 to 30019, the
            // names that the meta blocks use.
            for (int tag = 0; tag < 20; ++tag) {
                sql += "INSERT INTO tags VALUES(" + std::to_string(20000 + tag) + ",'B" + std::to_string(tag) +
                       "',2,NULL);";
                sql += "INSERT INTO tags VALUES(" + std::to_string(30000 + tag) + ",'L" + std::to_string(tag) +
                       "',3,NULL);";
            }
            QV_Sqlite::execute(tags, sql.c_str());
        }
        const std::string body(4000, 'x');
        rows.reserve(kPresets);
        for (int i = 0; i < kPresets; ++i) {
            const std::string bank = "Bank" + std::to_string(i / kPresetsPerBank);
            const fs::path file = root() / bank / ("Preset " + std::to_string(i) + ".kfp");
            fs::create_directories(file.parent_path());
            // For i = 119 this writes Author 19, Bank 1 and the categories Bass:B19, B0 and
            // Lead:L19. The stream closes at the end of the statement, so the stat below sees the
            // finished file.
            std::ofstream(file) << "/*@Meta\nAuthor:\n'Author " << i % 50 << "'\nBank:\n'Bank " << i / 100
                                << "'\nDescription:\n'A sound for the bench'\nCategories:\n'Bass:B" << i % 20
                                << ", B" << (i + 1) % 20 << ", Lead:L" << i % 20 << "'\n*/\n"
                                << body;
            PlainRow row;
            row.name = "Preset " + std::to_string(i);
            // The folder name has no space but the bank in the meta block has one: preset 119 lies
            // in "/User/Bank1" and belongs to "Bank 1".
            row.path = "/User/" + bank;
            row.author = "Author " + std::to_string(i % 50);
            row.bank = "Bank " + std::to_string(i / 100);
            struct stat status {};
            ::stat(file.c_str(), &status);
            row.modified = int64_t(status.st_mtime);
            // Must follow the categories written above. The second tag wraps round, so i = 119
            // gives 20019, 20000 and 30019.
            row.tags[0] = 20000 + i % 20;
            row.tags[1] = 20000 + (i + 1) % 20;
            row.tags[2] = 30000 + i % 20;
            rows.push_back(std::move(row));
        }
    }
    ~LibraryWorld() { fs::remove_all(folder); }

    fs::path root() const { return folder / "Presets"; }
    std::string databasePath() const { return (folder / "Bench_Presets.presetsdb").string(); }
    void removeDatabase(const std::string& path) const {
        // The write-ahead log and shared-memory files belong to the old database and must go with
        // it. Removing a file that does not exist is no error.
        for (const char* suffix : {"", "-wal", "-shm", ".lock"}) fs::remove(path + suffix);
    }

    // The product's first scan of a new library, to the end of its thread.
    int64_t scanNewLibrary() {
        removeDatabase(databasePath());
        QV_Presets::Database database(databasePath());
        // The root has to be known before initialize() starts the scan thread, or the scan would
        // have no folder to walk.
        database.addRootFolder("/User", root().string());
        database.initialize((folder / "Bench_Presets.tags").string(), (folder / "none.nksmap").string(), false,
                            false, false);
        QV_Presets::Database::Impl& impl = database.getImpl();
        // Joining a thread that is not joinable throws, hence the test. The count below is
        // complete only once the scan has ended.
        if (impl.scanThread.joinable()) impl.scanThread.join();
        return QV_Sqlite::queryInteger(impl.connection, "SELECT COUNT(*) FROM main.presets;");
    }

    // Every file read once, then the same rows written plainly.
    int64_t plainLibrary() {
        // At 64 KB the buffer holds a whole preset of about 4 KB, so a file normally takes one
        // read for its data and one that returns 0.
        std::vector<char> buffer(1 << 16);
        size_t bytes = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root())) {
            if (!entry.is_regular_file()) continue;
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += size_t(n);
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);

        removeDatabase((folder / "plain.db").string());
        QV_Sqlite::Database db((folder / "plain.db").c_str());
        // These settings come before BEGIN because SQLite does not change them inside a
        // transaction. Synchronous 3 is EXTRA.
        QV_Sqlite::setForeignKeys(db, false);
        QV_Sqlite::setSynchronous(db, 3);
        QV_Sqlite::setJournalMode(db, QV_Sqlite::JournalMode::Wal);
        QV_Sqlite::execute(db, "BEGIN TRANSACTION;");
        // The indexes exist before the first row, so each insert pays for their upkeep.
        QV_Sqlite::execute(
            db,
            "CREATE TABLE main.globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp INT,"
            "count INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL);"
            "INSERT INTO main.globals VALUES(9,'plain',0,0,1,0,1,0);"
            "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT NULL,"
            "path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);"
            "CREATE TABLE main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);"
            "CREATE UNIQUE INDEX idi ON presets(presetID);CREATE INDEX idb ON presets(bank);"
            "CREATE INDEX idx ON presets(name, format, path);CREATE INDEX idp ON tagMap(presetID);"
            "CREATE INDEX idt ON tagMap(tagID);");
        {
            QV_Sqlite::Statement preset(db, "INSERT INTO main.presets VALUES(?,?,?,?,?,?,?,?,?);");
            QV_Sqlite::Statement tag(db, "INSERT INTO main.tagMap VALUES(?,?);");
            sqlite3_stmt* p = preset.handle();
            sqlite3_stmt* t = tag.handle();
            // Ids run from 0 to 29999, and the tag rows of a preset reuse its id.
            int64_t id = 0;
            for (const PlainRow& row : rows) {
                sqlite3_bind_int64(p, 1, id);
                // SQLITE_STATIC makes SQLite read the string in place, which holds because rows
                // outlives the statement.
                sqlite3_bind_text(p, 2, row.name.data(), int(row.name.size()), SQLITE_STATIC);
                sqlite3_bind_int(p, 3, 1);
                sqlite3_bind_text(p, 4, row.path.data(), int(row.path.size()), SQLITE_STATIC);
                sqlite3_bind_int64(p, 5, row.modified);
                sqlite3_bind_text(p, 6, row.author.data(), int(row.author.size()), SQLITE_STATIC);
                sqlite3_bind_text(p, 7, "A sound for the bench", -1, SQLITE_STATIC);
                sqlite3_bind_text(p, 8, "", 0, SQLITE_STATIC);
                sqlite3_bind_text(p, 9, row.bank.data(), int(row.bank.size()), SQLITE_STATIC);
                sqlite3_step(p);
                // A stepped statement must be reset before it can be bound again.
                sqlite3_reset(p);
                for (int64_t tagID : row.tags) {
                    sqlite3_bind_int64(t, 1, id);
                    sqlite3_bind_int64(t, 2, tagID);
                    sqlite3_step(t);
                    sqlite3_reset(t);
                }
                ++id;
            }
        }
        // Runs inside the transaction, so the statistics are committed together with the rows.
        QV_Sqlite::execute(db, "ANALYZE idt;");
        QV_Sqlite::execute(db, "END TRANSACTION;");
        return QV_Sqlite::queryInteger(db, "SELECT COUNT(*) FROM main.presets;");
    }

    fs::path folder;
    std::vector<PlainRow> rows;
};

void BM_ScanLibrary30k(benchmark::State& state) {
    LibraryWorld world;
    int64_t scanned = 0, plain = 0;
    // The world is built beforehand, so writing some 120 MB of presets is in neither time. Each
    // run overwrites its count, so the check below sees the last pass.
    runAgainstReference(state, [&] { scanned = world.scanNewLibrary(); }, [&] { plain = world.plainLibrary(); });
    if (scanned != kPresets || plain != kPresets) state.SkipWithError("not every preset was written");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPresets);
    state.SetLabel("target: ratio_to_reference <= 2");
}
// Manual time means the figure is the one reported to the library for each pass, not its own clock
// around the loop.
BENCHMARK(BM_ScanLibrary30k)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace ScanLibraryBenches
