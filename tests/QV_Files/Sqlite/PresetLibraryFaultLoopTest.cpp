// The SQLite fault loop over the preset library's own write paths (a preset removed, alone and in a write batch, a
// tag added and removed): the n-th file call of the library's connection fails, once or from then on, with an I/O
// error or a full disk.
// A failed write must come back as false (nothing thrown into the host) and leave the old rows, a reported
// success must have written the new ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/Sqlite/SqliteFaultVfs.h"
#include "support/LogCapture.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

namespace preset_library_fault_loop {
namespace {

using namespace preset_database_test;

std::string libraryRow(int64_t id, const std::string& name, const std::vector<int64_t>& tags) {
    std::string sql = "INSERT INTO main.presets VALUES(" + std::to_string(id) + ", '" + name +
                      "', 1, '/User/Pads', 0, 'Ann', NULL, NULL, 'Old');";
    for (int64_t tag : tags)
        sql += "INSERT INTO main.tagMap VALUES(" + std::to_string(id) + ", " + std::to_string(tag) + ");";
    return sql;
}

struct Operation {
    const char* name;
    std::function<bool(Database&)> write;
    Rows written;  // presets and tag rows after a write that went through
};

Rows rowsOf(PresetWorld& world) {
    Rows rows = world.query("SELECT presetID || ':' || name FROM main.presets ORDER BY presetID;");
    for (const std::string& row :
         world.query("SELECT presetID || '/' || tagID FROM main.tagMap ORDER BY presetID, tagID;"))
        rows.push_back(row);
    return rows;
}

// Every fault point starts from the same library: made once, its files are copied back before each point. Making
// it anew takes dozens of synced writes per point; copying takes none, and the bytes are the same.
class LibrarySnapshot {
public:
    explicit LibrarySnapshot(PresetWorld& world) : world_(world), copy_(world.folder.file("Snapshot")) {
        copyWhole(world_.base, copy_);
    }
    void restore() {
        std::filesystem::remove_all(world_.base);
        copyWhole(copy_, world_.base);
    }

private:
    static void copyWhole(const std::string& from, const std::string& to) {
        std::string failure;
        if (!QV_FilesystemSupport::copyInto(from, to, failure)) throw std::runtime_error(failure);
    }

    PresetWorld& world_;
    std::string copy_;
};

TEST(PresetLibraryFaultLoop, AFailedWriteReturnsFalseAndKeepsTheOldRows) {
    const Rows before = {"5:Lead", "6:Pad", "5/3", "5/10005", "6/0"};
    const Operation operations[] = {
        {"remove a preset", [](Database& d) { return d.removePreset(5, false); }, {"6:Pad", "6/0"}},
        {"add a tag", [](Database& d) { return d.addTag(6, 10003); },
         {"5:Lead", "6:Pad", "5/3", "5/10005", "6/0", "6/10003"}},
        {"remove a tag", [](Database& d) { return d.removeTag(5, 10005); }, {"5:Lead", "6:Pad", "5/3", "6/0"}},
        // The same removal as a savepoint of a batch: reported only when the batch's commit stored it.
        {"remove a preset in a batch",
         [](Database& d) {
             if (!d.beginBatch()) return false;
             const bool removed = d.removePreset(5, false);
             const bool stored = d.endBatch();
             return removed && stored;
         },
         {"6:Pad", "6/0"}},
    };
    const struct {
        const char* name;
        int error;
        bool persistent;
        bool writesOnly;
    } modes[] = {
        {"I/O error once", SQLITE_IOERR, false, false},
        {"I/O error from then on", SQLITE_IOERR, true, false},
        {"disk full once", SQLITE_FULL, false, true},
        {"disk full from then on", SQLITE_FULL, true, true},
    };
    PresetWorld world;
    world.openReady().reset();
    LibrarySnapshot library(world);
    int points = 0, escaped = 0, lost = 0;
    for (const Operation& operation : operations) {
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string(operation.name) + ", " + mode.name);
            for (int failAt = 1;; ++failAt) {
                SCOPED_TRACE(failAt);
                ASSERT_LT(failAt, 1000) << "the write never ran without reaching its fault";
                library.restore();
                LogCapture quiet;
                bool fired = false, done = false, threw = false;
                {
                    SqliteFaultVfs faults;
                    // The library of an earlier session, opened again; the rows come in beside it, so the
                    // write finds its connection's pages stale as another instance would leave them.
                    std::unique_ptr<Database> database = world.open();
                    world.initialize(*database);
                    world.run("BEGIN;" + libraryRow(5, "Lead", {3, 10005}) + libraryRow(6, "Pad", {0}) + "COMMIT;");
                    ASSERT_EQ(rowsOf(world), before);
                    faults.arm(failAt, mode.error, mode.persistent, mode.writesOnly);
                    try {
                        done = operation.write(*database);
                    } catch (...) {
                        threw = true;
                    }
                    faults.disarm();
                    fired = faults.fired();
                    database.reset();
                }
                const Rows after = rowsOf(world);
                if (!fired) {
                    EXPECT_TRUE(done);
                    EXPECT_EQ(after, operation.written);
                    break;
                }
                ++points;
                escaped += threw;
                const bool intact = after == (done ? operation.written : before);
                lost += !intact;
                EXPECT_FALSE(threw) << "a failed write threw into the host";
                EXPECT_TRUE(intact) << "reported " << done << ", " << after.size() << " rows";
            }
        }
    }
    std::printf("preset library fault loops: %d injection points, %d threw, %d lost or corrupted data\n", points,
                escaped, lost);
}

}  // namespace
}  // namespace preset_library_fault_loop
