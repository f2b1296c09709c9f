// The preset library when a write fails or another instance holds the database: failures come back as values,
// nothing is lost, and a scan that could not finish keeps the library as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/QV_Files/Database/PresetScanSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_library_failures_test {

using namespace preset_scan_test;

namespace {

// Every write of this statement kind ends as SQLite ends a transaction on a full disk: rolled back as a whole.
std::string fullDiskOn(const std::string& table, const std::string& event) {
    return "CREATE TRIGGER full BEFORE " + event + " ON " + table +
           " BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END;";
}

int64_t idOf(ScanWorld& w, const std::string& name) {
    return w.database->findPresetID(name, ".kfp", "/User").first;
}

// A second instance's connection on the same file.
struct OtherInstance {
    explicit OtherInstance(const std::string& path) { sqlite3_open(path.c_str(), &connection); }
    ~OtherInstance() { sqlite3_close(connection); }
    int run(const char* sql) { return sqlite3_exec(connection, sql, nullptr, nullptr, nullptr); }
    sqlite3* connection = nullptr;
};

// Leaves exactly one more file descriptor to the process while it lives, as in a host with many files open.
class OneDescriptorLeft {
public:
    OneDescriptorLeft() {
        // The undefined-behaviour checker needs descriptors of its own the first time it checks the type of an error
        // category; after that it remembers the type.
        boost::system::error_code error;
        boost::filesystem::directory_iterator(boost::filesystem::path("/nonexistent-folder"), error);
        (void)error.message();
        getrlimit(RLIMIT_NOFILE, &saved);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(lowestFree + 1);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~OneDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &saved); }

private:
    rlimit saved{};
};

}  // namespace

TEST(PresetLibraryFailures, AWriteSQLiteRolledBackComesBackAsAFailureWithTheRowsKept) {
    using Write = std::function<bool(Database&, int64_t, const std::string&)>;
    const struct {
        const char* name;
        std::string trigger;
        Write write;
    } cases[] = {
        {"rename", fullDiskOn("presets", "UPDATE"),
         [](Database& d, int64_t a, const std::string&) { return d.renamePreset(a, "Renamed"); }},
        {"field", fullDiskOn("presets", "UPDATE"),
         [](Database& d, int64_t a, const std::string&) { return d.updatePresetField(a, QV_PresetMetaAuthor, "Bob"); }},
        {"mark", fullDiskOn("tagMap", "UPDATE"),
         [](Database& d, int64_t a, const std::string&) { return d.setFavourite(a, 2); }},
        {"remove", fullDiskOn("presets", "DELETE"),
         [](Database& d, int64_t a, const std::string&) { return d.removePreset(a, true); }},
        {"replace", fullDiskOn("presets", "INSERT"),
         [](Database& d, int64_t a, const std::string& root) { return d.replacePreset(a, root + "/A.kfp", true).second; }},
    };
    for (const auto& c : cases) {
        ScanWorld w;
        w.write("A.kfp", kAuthorMeta + "patch");
        w.write("B.kfp", "patch");
        ASSERT_TRUE(w.scan());
        const int64_t a = idOf(w, "A");
        w.world.run("INSERT INTO main.tagMap VALUES(" + std::to_string(a) + ", 1);");
        const std::string everything = "presetID, name, path, author, desc, use, bank";
        const Rows rows = w.rows(everything);
        const Rows tags = w.world.query("SELECT * FROM main.tagMap ORDER BY presetID, tagID;");

        w.world.run(c.trigger);
        bool written = true;
        EXPECT_NO_THROW(written = c.write(*w.database, a, w.root)) << c.name;
        EXPECT_FALSE(written) << c.name;
        EXPECT_TRUE(sqlite3_get_autocommit(w.impl().connection.handle())) << c.name;
        EXPECT_EQ(w.rows(everything), rows) << c.name;
        EXPECT_EQ(w.world.query("SELECT * FROM main.tagMap ORDER BY presetID, tagID;"), tags) << c.name;
        w.world.run("DROP TRIGGER full;");
        EXPECT_TRUE(c.write(*w.database, a, w.root)) << c.name << ": works again once there is room";
    }
}

TEST(PresetLibraryFailures, StartingAScanThatCannotBeMarkedIsRefusedNotThrown) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    w.world.run("CREATE TRIGGER full BEFORE UPDATE OF scan ON globals WHEN NEW.scan=2 BEGIN SELECT RAISE(ABORT, "
                "'database or disk is full'); END;");
    LogCapture log;
    bool started = true;
    EXPECT_NO_THROW(started = w.database->startScan(false, false, 0));
    EXPECT_FALSE(started);
    EXPECT_FALSE(w.impl().scanThread.joinable());
    EXPECT_EQ(w.global("scan"), "0");
    EXPECT_EQ(w.impl().state, Database::Ready);
    EXPECT_TRUE(log.contains("ERROR: the preset scan did not start - "));
}

TEST(PresetLibraryFailures, AStopMarkThatCannotBeWrittenIsRepeatedAndNeverTakenForAForeignScan) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    // The scan fails at its end, and so does the first attempt to mark it stopped.
    w.world.run("CREATE TRIGGER refuse BEFORE UPDATE OF tagCreate ON globals BEGIN SELECT RAISE(ABORT, 'busy'); END;");
    w.world.run("CREATE TRIGGER busy BEFORE UPDATE OF scan ON globals WHEN NEW.scan=3 BEGIN SELECT RAISE(ABORT, "
                "'database is locked'); END;");
    Database::Impl& impl = w.impl();
    ASSERT_TRUE(w.database->startScan(false, false, 0));
    impl.scanThread.join();
    EXPECT_EQ(w.global("scan"), "2");

    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_TRUE(impl.timerTick());
        EXPECT_EQ(impl.state, Database::Ready) << "our own scan is no other instance's";
    }
    EXPECT_FALSE(w.database->startScan(false, false, 0)) << "no scan over a state not yet stored";

    w.world.run("DROP TRIGGER busy; DROP TRIGGER refuse;");
    EXPECT_TRUE(impl.timerTick());
    EXPECT_EQ(w.global("scan"), "3");
    EXPECT_EQ(impl.state, Database::Ready);
    ASSERT_TRUE(w.database->startScan(false, false, 0));
    impl.scanThread.join();
    EXPECT_EQ(w.global("scan"), "0");
}

TEST(PresetLibraryFailures, AWalkThatCannotOpenAFolderFailsAndKeepsTheRowsAndMarks) {
    ScanWorld w;
    for (const char* file : {"F1/A.kfp", "F2/B.kfp", "F3/C.kfp"}) w.write(file, "patch");
    ASSERT_TRUE(w.scan());
    w.world.run("INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets;");
    const Rows rows = w.rows("presetID, name, path");
    const Rows marks = w.world.query("SELECT * FROM main.tagMap ORDER BY presetID;");

    ASSERT_TRUE(w.impl().dumpFavourites(false));
    bool scanned = true;
    {
        OneDescriptorLeft limit;  // the root opens, its folders do not
        scanned = w.scan();
    }
    EXPECT_FALSE(scanned);
    EXPECT_EQ(w.rows("presetID, name, path"), rows);
    EXPECT_EQ(w.world.query("SELECT * FROM main.tagMap ORDER BY presetID;"), marks);
    EXPECT_EQ(w.global("scan"), "3");
    EXPECT_TRUE(w.database->hasUpdateFailed()) << "the browser tells the user";

    // The next scan that can read everything keeps every mark.
    ASSERT_TRUE(w.impl().dumpFavourites(false));
    ASSERT_TRUE(w.scan());
    EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.tagMap WHERE tagID=1;"), Rows{"3"});
}

TEST(PresetLibraryFailures, AMarkSetWhileAScanRenumbersTheRowsOutlivesTheScan) {
    ScanWorld w;
    for (const char* file : {"A.kfp", "B.kfp", "C.kfp"}) w.write(file, "patch");
    ASSERT_TRUE(w.scan());
    w.world.run("INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets;");
    w.write("0.kfp", "patch");  // comes first in the walk: every id moves
    Database::Impl& impl = w.impl();
    const int64_t b = idOf(w, "B");
    const int64_t c = idOf(w, "C");

    // The scan is started as startScan does, and held at its start while the user changes two marks.
    ASSERT_TRUE(impl.dumpFavourites(false));
    {
        std::lock_guard<std::mutex> holdScan(impl.mutex);
        impl.startScanThread(2, false, false, 0);
        EXPECT_TRUE(w.database->setFavourite(b, 3));
        EXPECT_TRUE(w.database->setFavourite(c, -1));
    }
    impl.scanThread.join();
    EXPECT_EQ(w.world.query("SELECT p.name, m.tagID FROM main.tagMap m JOIN main.presets p USING(presetID) ORDER BY "
                            "p.name;"),
              (Rows{"A|1", "B|3"}));
    EXPECT_TRUE(w.database->setFavourite(idOf(w, "0"), 2)) << "after the scan marks are written at once";
    EXPECT_EQ(impl.getFavourite(idOf(w, "0")), 2);
}

TEST(PresetLibraryFailures, ARenameCutOffBetweenFileAndRowIsFinishedWhenTheLibraryOpens) {
    const struct {
        const char* name;
        bool fileMoves, fileMovesBack, rowFollows;
        const char* rowAfterOpen;
    } cases[] = {
        {"killed after the file moved", true, false, false, "Renamed"},
        {"killed before the file moved", false, false, false, "A"},
        {"the file went back when the row could not follow", true, true, false, "A"},
        {"finished", true, false, true, "Renamed"},
    };
    for (const auto& c : cases) {
        ScanWorld w;
        const std::string from = w.write("A.kfp", "patch");
        const std::string to = w.root + "/Renamed.kfp";
        ASSERT_TRUE(w.scan());
        const int64_t a = idOf(w, "A");
        ASSERT_TRUE(w.database->setFavourite(a, 2));

        if (c.rowFollows) {
            std::string reason;
            const auto move = [&](std::string&) {
                fs::rename(from, to);
                return true;
            };
            ASSERT_EQ(w.database->renamePresetFile(a, from, to, move, reason), QV_Presets::PresetFileRename::Renamed);
        } else {
            // Killed inside the rename: written down, the file moved or not, the row not yet renamed.
            ASSERT_TRUE(w.impl().journalRename(a, from, to)) << c.name;
            if (c.fileMoves) fs::rename(from, to);
            if (c.fileMovesBack) fs::rename(to, from);
        }

        // What a plug-in start finds after the process ended there.
        w.database.reset();
        w.database = w.world.open();
        w.world.initialize(*w.database);
        w.database->addRootFolder("/User", w.root);
        EXPECT_EQ(w.rows("presetID, name"), Rows{std::to_string(a) + "|" + c.rowAfterOpen}) << c.name;
        EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.pendingRenames;"), Rows{"0"}) << c.name;
        // A rescan finds the file where the row says: the row and its mark stay.
        ASSERT_TRUE(w.impl().dumpFavourites(false));
        ASSERT_TRUE(w.scan()) << c.name;
        const int64_t after = idOf(w, c.rowAfterOpen);
        EXPECT_EQ(w.impl().getFavourite(after), std::optional<int32_t>(2)) << c.name;
    }
}

TEST(PresetLibraryFailures, TheLockOwnerRenamesAndMarksNothingWhileAnotherInstanceScans) {
    ScanWorld w;
    const std::string from = w.write("A.kfp", "patch");
    const std::string to = w.root + "/Renamed.kfp";
    ASSERT_TRUE(w.scan());
    const int64_t a = idOf(w, "A");
    ASSERT_TRUE(w.database->setFavourite(a, 2));
    ASSERT_TRUE(w.impl().holdsLock());
    const auto move = [&](std::string&) {
        fs::rename(from, to);
        return true;
    };
    std::string reason;
    OtherInstance other(w.world.databasePath);
    // Another instance has started a full scan: it restores the marks by file name when it rebuilds the rows. This
    // instance has not seen the stored state on a timer tick yet, so only the write itself can stop.
    ASSERT_EQ(other.run("UPDATE main.globals SET scan=2;"), SQLITE_OK);
    EXPECT_EQ(w.database->renamePresetFile(a, from, to, move, reason), QV_Presets::PresetFileRename::LibraryNotUpdated);
    EXPECT_TRUE(fs::exists(from));
    EXPECT_FALSE(w.database->setFavourite(a, 3));
    EXPECT_EQ(w.rows("name"), Rows{"A"});
    EXPECT_EQ(w.impl().getFavourite(a), std::optional<int32_t>(2));

    // Its scan over, the writes go through again.
    ASSERT_EQ(other.run("UPDATE main.globals SET scan=0;"), SQLITE_OK);
    EXPECT_EQ(w.database->renamePresetFile(a, from, to, move, reason), QV_Presets::PresetFileRename::Renamed);
    EXPECT_TRUE(w.database->setFavourite(a, 3));
    EXPECT_EQ(w.rows("name"), Rows{"Renamed"});
}

TEST(PresetLibraryFailures, AFileRenameTheLibraryCannotFollowPutsTheFileBack) {
    ScanWorld w;
    const std::string from = w.write("A.kfp", "patch");
    const std::string to = w.root + "/B.kfp";
    ASSERT_TRUE(w.scan());
    const int64_t a = idOf(w, "A");
    w.world.run(fullDiskOn("presets", "UPDATE"));
    std::string reason;
    const auto move = [&](std::string&) {
        fs::rename(from, to);
        return true;
    };
    EXPECT_EQ(w.database->renamePresetFile(a, from, to, move, reason), QV_Presets::PresetFileRename::LibraryNotUpdated);
    EXPECT_TRUE(fs::exists(from));
    EXPECT_FALSE(fs::exists(to));
    EXPECT_EQ(w.rows("name"), Rows{"A"});
    const auto refuse = [](std::string& why) {
        why = "Permission denied";
        return false;
    };
    w.world.run("DROP TRIGGER full;");
    EXPECT_EQ(w.database->renamePresetFile(a, from, to, refuse, reason), QV_Presets::PresetFileRename::FileNotMoved);
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(w.rows("name"), Rows{"A"});
}

// A file manager or a sync tool moves a preset folder away and back while a full scan walks the library: a walk
// that saw it under its passing name must not become the library's rows, or the marks, restored by name, are lost
// and the rows name files that are not there. The folder moves at fixed points of the walk, through its seam. Where
// no inotify instance can be had (the user's instances used up by other programs) the same holds.
TEST(PresetLibraryFailures, AFolderMovedAwayAndBackDuringAScanKeepsItsRowsAndMarks) {
    const struct {
        const char* name;
        int movesAway;  // walks that see the folder away, from the first
        bool stored;    // whether the scan ends with new rows
    } cases[] = {
        {"away while its parent is listed, back after the walk", 1, true},
        {"away and back in every walk", 3, false},
    };
    for (const bool inotify : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inotify ? ", watched" : ", without inotify"));
            ScanWorld w;
            for (const char* file : {"F1/A.kfp", "F7/B.kfp", "F7/C.kfp", "F9/D.kfp"}) w.write(file, "patch");
            ASSERT_TRUE(w.scan());
            w.world.run("INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets;");
            const Rows rows = w.rows("presetID, name, path");
            const std::string home = w.root + "/F7", away = w.root + "/F7x";
            int walks = 0;
            w.impl().scanWithoutInotifyForTesting = !inotify;
            w.impl().walkObserverForTesting = [&](const std::string& folder) {
                if (walks >= c.movesAway) return;
                // The root is watched and about to be listed; at the end of the walk the folder comes back.
                if (folder == fs::canonical(w.root).string()) fs::rename(home, away);
                if (folder.empty()) {
                    fs::rename(away, home);
                    ++walks;
                }
            };
            LogCapture log;
            ASSERT_TRUE(w.database->startScan(false, false, 0));
            w.impl().scanThread.join();
            w.impl().walkObserverForTesting = nullptr;
            EXPECT_EQ(walks, c.movesAway);
            EXPECT_EQ(w.global("scan"), c.stored ? "0" : "3");
            EXPECT_EQ(w.database->hasUpdateFailed(), !c.stored);
            EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.presets WHERE path='/User/F7';"), Rows{"2"});
            EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.tagMap WHERE tagID=1;"), Rows{"4"});
            if (!c.stored) {
                EXPECT_EQ(w.rows("presetID, name, path"), rows) << "the library stays as it was";
                EXPECT_TRUE(log.contains("ERROR: preset folders kept changing during the scan."));
            }
        }
}

// The same move made before the walk watches anything (a mover held up by a busy machine), and undone only after
// the scan: no event tells of it, and the walks see the folder at its passing place alone. The look at the
// library's folders as the scan starts does; the scan fails and keeps the library, watched or not.
TEST(PresetLibraryFailures, AFolderAwayFromBeforeTheWalkUntilAfterTheScanKeepsItsRowsAndMarks) {
    for (const bool inotify : {true, false}) {
        SCOPED_TRACE(inotify ? "watched" : "without inotify");
        ScanWorld w;
        for (const char* file : {"F1/A.kfp", "F7/B.kfp", "F7/C.kfp"}) w.write(file, "patch");
        ASSERT_TRUE(w.scan());
        w.world.run("INSERT INTO main.tagMap SELECT presetID, 1 FROM main.presets;");
        const Rows rows = w.rows("presetID, name, path");
        const std::string home = w.root + "/F7", away = w.root + "/F7x";
        w.impl().scanWithoutInotifyForTesting = !inotify;
        w.impl().scanStartObserverForTesting = [&] { fs::rename(home, away); };
        LogCapture log;
        ASSERT_TRUE(w.database->startScan(false, false, 0));
        w.impl().scanThread.join();
        fs::rename(away, home);
        EXPECT_EQ(w.global("scan"), "3");
        EXPECT_TRUE(w.database->hasUpdateFailed());
        EXPECT_EQ(w.rows("presetID, name, path"), rows) << "the library stays as it was";
        EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.tagMap WHERE tagID=1;"), Rows{"3"});
        EXPECT_TRUE(log.contains("ERROR: preset folders kept changing during the scan."));
    }
}

TEST(PresetLibraryFailures, AWriteWaitsForAnotherInstancesWriteInsteadOfFailing) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    const int64_t a = idOf(w, "A");
    OtherInstance other(w.world.databasePath);
    const struct {
        const char* name;
        std::function<bool()> write;
    } cases[] = {
        {"mark", [&] { return w.database->setFavourite(a, 2); }},
        {"rename", [&] { return w.database->renamePreset(a, "A"); }},
        {"replace", [&] { return w.database->replacePreset(a, w.root + "/A.kfp", true).second; }},
        {"scan", [&] { return w.scan(1); }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(other.run("BEGIN IMMEDIATE; UPDATE main.globals SET dbcc=dbcc+1;"), SQLITE_OK);
        std::atomic<bool> started{false};
        std::atomic<bool> written{false};
        std::thread writer([&] {
            started = true;
            written = c.write();
        });
        while (!started) std::this_thread::yield();
        // Whether the write came before or after this commit, it must not fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(other.run("COMMIT;"), SQLITE_OK);
        writer.join();
        EXPECT_TRUE(written) << c.name;
    }
}

}  // namespace preset_library_failures_test
