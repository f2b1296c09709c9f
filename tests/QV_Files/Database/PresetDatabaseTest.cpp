/*
 * Runs the preset database against real SQLite files in a temporary folder and checks what it
 * stores, logs and announces. A test usually prepares the file through PresetWorld, whose
 * statements go over a connection of their own, then opens and initializes a Database and compares
 * the stored rows, the captured log and what a RecordingDelegate heard. Reopening matters in many
 * tests: the stored globals row decides whether the next start scans, rebuilds or does nothing, so
 * that row is edited between two sessions. The lock tests use forked processes or two instances on
 * one file. The PresetRows tests begin with a ready database, because writes are refused in other
 * states.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "VoxarumFrame/Filesystem/QV_FileLock.h"
#include "tests/QV_Files/Database/SqliteTestSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_database_test {

namespace fs = std::filesystem;

namespace {

// Sorted as the query below sorts them, because the comparison is of whole vectors: an extra index
// fails a test just as a missing one does.
const Rows kAllIndexes = {"idb", "idi", "idm", "idp", "idt", "idx"};
const char* const kIndexNames = "SELECT name FROM sqlite_master WHERE type='index' ORDER BY name;";

// A database file as an earlier version left it: its globals row, one preset with a tag, and the old tag tables.
// It is in sync with the tags database, so a file that is kept starts no scan that could change its rows.
void writeOldFile(PresetWorld& world, int version) {
    // No Database has touched the file yet, so this connection creates it; call this before the
    // library initializes the world. The count of 4 lets a kept file show its next start as 5, and
    // no index is made, so that a kept file has to get its indexes from the repair.
    world.run("CREATE TABLE main.globals(version INT NOT NULL,product TEXT NOT NULL,creation INT NOT NULL,lastUp "
              "INT,count INT,dbcc INT NOT NULL,scan INT NOT NULL,tagCreate INT NO NULL);"
              "INSERT INTO main.globals VALUES(" + std::to_string(version) +
              ", 'old', 1, 1, 4, 7, 0, (SELECT creation FROM tagsDB.tagGlobals));"
              "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT "
              "NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);"
              "CREATE TABLE main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);"
              "INSERT INTO main.presets VALUES(1, 'Lead', 1, '/User', 0, NULL, NULL, NULL, NULL);"
              "INSERT INTO main.tagMap VALUES(1, 10001);"
              "CREATE TABLE main.tags(id INT); CREATE TABLE main.tagGroups(id INT);");
}

// Writes behind the library's back: no tag limit is applied, the change counter stays as it was
// and no delegate hears of it. Tests rely on the fixed values, such as the path /User/Pads, the
// author Ann and the bank Old. The name goes into the statement unescaped, so it must not contain
// a single quote.
void addPresetRow(PresetWorld& world, int64_t id, const std::string& name, const std::vector<int64_t>& tags = {}) {
    world.run("INSERT INTO main.presets VALUES(" + std::to_string(id) + ", '" + name +
              "', 1, '/User/Pads', 0, 'Ann', NULL, NULL, 'Old');");
    // The tag rows are plain inserts without a check against the vocabulary or for duplicates, so
    // a preset can be brought right up to a limit before the library is asked to add more.
    for (int64_t tag : tags)
        world.run("INSERT INTO main.tagMap VALUES(" + std::to_string(id) + ", " + std::to_string(tag) + ");");
}

// Reads the stored counter, not the value the library remembers in knownChangeCounter. It needs an
// initialized file, since it takes the first row of globals without asking whether there is one.
int64_t changeCounter(PresetWorld& world) { return std::stoll(world.query("SELECT dbcc FROM main.globals;")[0]); }

}  // namespace

TEST(PresetDatabaseFiles, NewFileGetsTheCurrentSchemaAndQuotedNames) {
    // A quote in the folder is part of both the database name and the tags database path.
    PresetWorld world("Ann's presets");
    auto database = world.open();
    // True goes with a start that sets off a build or scan; a database in sync and a second
    // instance without the lock get false in the tests below.
    EXPECT_TRUE(world.initialize(*database));
    EXPECT_EQ(database->getState(), Database::Rebuilding);
    // Columns come back joined by '|' in the order selected: version 9, the file path as product,
    // count 1, dbcc 0, scan 1, tagCreate 0, and a final 1 because creation equals lastUp.
    EXPECT_EQ(world.query("SELECT version, product, count, dbcc, scan, tagCreate, creation = lastUp FROM "
                          "main.globals;"),
              Rows{"9|" + database->getDatabaseFilePath() + "|1|0|1|0|1"});
    EXPECT_NE(database->getDatabaseFilePath().find("Ann's presets"), std::string::npos);
    EXPECT_EQ(world.query(kIndexNames), kAllIndexes);
    EXPECT_EQ(world.query("PRAGMA journal_mode;"), Rows{"wal"});
    // The vocabulary came through the attached tags database.
    EXPECT_NE(database->getTagDescription().findGroupByID(2), nullptr);
    // The lock file sits beside the database and lives as long as the Database object that owns
    // it: it is there after initialize and gone after the reset.
    EXPECT_TRUE(fs::exists(world.databasePath + ".lock"));
    database.reset();
    EXPECT_FALSE(fs::exists(world.databasePath + ".lock"));
}

TEST(PresetDatabaseFiles, AnInMemoryLibraryOwnsItselfWithoutALockFile) {
    PresetWorld world;
    // The name that appending the lock suffix to the database name would give, resolved against
    // the working folder. A leftover there would mean that the in-memory case had been treated
    // like a file.
    const fs::path lockInWorkingFolder = fs::current_path() / ":memory:.lock";
    Database database(":memory:");
    EXPECT_EQ(database.getDatabaseFilePath(), "");
    EXPECT_TRUE(world.initialize(database));
    EXPECT_TRUE(database.ensureLock());
    EXPECT_FALSE(fs::exists(lockInWorkingFolder));
    // Asked over the library's own connection, because an in-memory database belongs to the
    // connection that opened it; world.query would look at the world's file instead. The product
    // between the two bars is empty, as the file path is.
    EXPECT_EQ(tags_test_support::rows(database.getSqliteDatabase(), "SELECT version, product, scan FROM main.globals;"),
              Rows{"9||1"});
}

TEST(PresetDatabaseFiles, OutdatedFilesAreRebuiltAndCurrentOnesKept) {
    struct Case {
        int version;
        bool rebuilt;
        bool oldTagTablesKept;
    };
    // The borders of the version check: 2 is rebuilt and loses its old tags and tagGroups tables,
    // 3 and 8 are rebuilt but keep them, 9 is current, and 10, newer than the current version, is
    // kept as it is.
    const Case cases[] = {{2, true, false}, {3, true, true}, {8, true, true}, {9, false, true}, {10, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PresetWorld world;
        writeOldFile(world, c.version);
        auto database = world.open();
        LogCapture log;
        world.initialize(*database);
        // The pattern also matches tagMap, which is there in every case: kept with the file, or
        // present again after a rebuild. The other two names therefore tell whether the old tag
        // tables were dropped.
        const Rows tables = world.query("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'tag%' "
                                        "ORDER BY name;");
        EXPECT_EQ(tables, c.oldTagTablesKept ? (Rows{"tagGroups", "tagMap", "tags"}) : (Rows{"tagMap"}));
        if (c.rebuilt) {
            // The count starts over at 1 instead of going from the stored 4 to 5, which shows that
            // the globals row was made anew and not updated.
            EXPECT_EQ(world.query("SELECT version, count FROM main.globals;"), Rows{"9|1"});
            // The rebuild's scan runs on its own thread; once it is through, the stored state is idle again.
            for (int i = 0; i < 2000 && !database->isScanIdle(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The wait above gives up after 2000 rounds of 5 ms, about 10 seconds, so a scan that
            // never gets idle ends in a failed check here and not in a hanging test.
            EXPECT_EQ(world.query("SELECT scan FROM main.globals;"), Rows{"0"});
            EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.presets;"), Rows{"0"});
            EXPECT_EQ(world.query(kIndexNames), kAllIndexes);
            EXPECT_TRUE(log.contains("clean old scan tables in "));
            EXPECT_TRUE(log.contains("database setup in "));
        } else {
            // Kept: count bumped, rows and version untouched, the missing indexes repaired except idb; the list's
            // marks index added without a warning.
            EXPECT_EQ(world.query("SELECT version, count FROM main.globals;"),
                      Rows{std::to_string(c.version) + "|5"});
            EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.presets;"), Rows{"1"});
            EXPECT_EQ(world.query(kIndexNames), (Rows{"idi", "idm", "idp", "idt", "idx"}));
            // Five indexes come back, but idm is added silently, which leaves four warnings: idi,
            // idp, idt and idx.
            EXPECT_EQ(log.count("didn't exist. Trying to create."), 4u);
            EXPECT_FALSE(log.contains("idm"));
            EXPECT_TRUE(log.contains("WARNING: index idt didn't exist. Trying to create."));
            EXPECT_FALSE(log.contains("index idb"));
            EXPECT_FALSE(log.contains("Requires scanning"));
        }
    }
}

TEST(PresetDatabaseFiles, ACurrentFileOnlyGetsItsMissingIndexBack) {
    PresetWorld world;
    // The temporary Database lives until the end of this statement, so the first session is closed
    // and its lock released before the indexes are dropped.
    world.initialize(*world.open());
    world.run("DROP INDEX idt; DROP INDEX idb;");
    LogCapture log;
    world.initialize(*world.open());
    // Two indexes were dropped but one warning is expected: idt is repaired, while idb is neither
    // reported nor made again, as the list of five names below confirms.
    EXPECT_EQ(log.count("didn't exist"), 1u);
    EXPECT_TRUE(log.contains("WARNING: index idt didn't exist. Trying to create."));
    EXPECT_EQ(world.query(kIndexNames), (Rows{"idi", "idm", "idp", "idt", "idx"}));
}

TEST(PresetDatabaseLock, TheSecondInstanceFollowsTheOwner) {
    PresetWorld world;
    auto owner = world.open();
    auto follower = world.open();
    {
        // The owner's first build waits at its start, so that the follower meets it still running.
        std::lock_guard<std::mutex> holdBuild(owner->getImpl().mutex);
        // The mutex is a plain std::mutex held by this very thread, so initialize must not take it
        // on the calling thread; it would then wait for itself. The build has to take it on its
        // own thread.
        EXPECT_TRUE(world.initialize(*owner));
        EXPECT_FALSE(world.initialize(*follower));
    }
    // The owner wrote scan 1 for its first build: the follower waits for the rebuild.
    EXPECT_EQ(follower->getState(), Database::Rebuilding);
    // ensureLock reports ownership and also tries to gain it: the follower is refused while the
    // owner object exists, and gets the lock after the owner is destroyed, without being
    // initialized again.
    EXPECT_TRUE(owner->ensureLock());
    EXPECT_FALSE(follower->ensureLock());
    owner.reset();
    EXPECT_TRUE(follower->ensureLock());
}

TEST(PresetDatabaseLock, ALockFileOpenedReadOnlyStillLocks) {
    TempFolder temp;
    const std::string path = temp.file("db.lock");
    std::ofstream(path).close();
    ::chmod(path.c_str(), 0444);
    // Only someone else than the owner of the file is refused writing; root gives up its rights in a child.
    ::chmod(temp.path().c_str(), 0777);
    // The rights are dropped in a child because a process that has given up root cannot take it
    // back, and the tests after this one would run without it. The child leaves through _exit, so
    // it neither runs destructors of objects copied from the parent nor goes on with further
    // tests.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change its group. The
        // exit code carries the result to the parent: 2 rights not dropped, 3 file still writable,
        // 1 lock check failed, 0 passed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        if (::open(path.c_str(), O_RDWR) >= 0) ::_exit(3);  // the case cannot be made here
        QV_FileLock lock(path);
        const bool locked = lock.tryLock() && lock.isLocked();
        // A second open gets a file description of its own, and flock locks belong to descriptions
        // and not to processes. The request below therefore conflicts with the lock taken above
        // even though both are in the same child.
        const int holder = ::open(path.c_str(), O_RDONLY);
        const bool exclusive = ::flock(holder, LOCK_EX | LOCK_NB) != 0;
        ::_exit(locked && exclusive ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child ended by a signal has to
    // stop the test here, before its code is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the lock file stays writable for this user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PresetDatabaseLock, ALockLeftByAKilledProcessIsTakenOver) {
    TempFolder temp;
    const std::string path = temp.file("db.lock");
    // Carries one byte from child to parent, ready[0] being the end to read and ready[1] the end
    // to write. It tells the parent that the lock is held, so no sleep has to guess when that is.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        // The byte is 1 only if both the open and the lock succeeded, so a child that failed
        // reports 0 and the parent stops at its check instead of testing against no lock at all.
        const char locked = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
        (void)!::write(ready[1], &locked, 1);
        // pause returns when a signal handler has run, hence the loop: the child must stay alive
        // and hold the lock until it is killed.
        for (;;) ::pause();
    }
    char locked = 0;
    // Blocks until the child has tried for the lock. Without this the parent could call tryLock
    // first, get the lock itself and fail the test for the wrong reason.
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);
    // Made after the fork, so that the child has no inherited copy of this object or of a
    // descriptor it may open.
    QV_FileLock lock(path);
    EXPECT_FALSE(lock.tryLock());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL leaves the child no chance to clean up, so the file stays, while the kernel drops
    // the flock with the process. The file's existence alone must therefore never count as a held
    // lock. The waitpid above makes sure that the process is gone before the next attempt.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(lock.tryLock());
}

TEST(PresetDatabaseObject, ACurrentInSyncDatabaseIsReadyWithoutAScan) {
    PresetWorld world;
    auto database = world.openReady();
    EXPECT_EQ(database->getState(), Database::Ready);
    // A thread object that is not joinable here was never started, which is stronger evidence than
    // the Ready state, since a quick scan could also have ended in that state.
    EXPECT_FALSE(database->getImpl().scanThread.joinable());
    EXPECT_EQ(world.query("SELECT scan, dbcc FROM main.globals;"), Rows{"0|0"});

    // Declared after the database and so destroyed before it; it has to be removed at the end of
    // the test, or the database would still hold a pointer to it.
    RecordingDelegate listener;
    database->addDelegate(&listener);
    const Rows globals = world.query("SELECT * FROM main.globals;");
    // Adding a delegate already gives it the current announcement, which must not be mixed up with
    // what the second initialize sends.
    listener.heard.clear();
    EXPECT_FALSE(world.initialize(*database));
    // Each of the two lists announces its reload, then the database once more.
    EXPECT_EQ(listener.heard, (Rows{"searches", "searches", "searches"}));
    EXPECT_EQ(database->getState(), Database::Ready);
    // The whole row is compared, count included: initializing an object that is already open is
    // not counted as another start and writes nothing to globals.
    EXPECT_EQ(world.query("SELECT * FROM main.globals;"), globals);
    database->removeDelegate(&listener);
}

TEST(PresetDatabaseObject, ScanOnStartupOrChangedTagsStartAScan) {
    struct Case {
        const char* name;
        bool scanOnStartup;
        const char* stored;
        int state;
        const char* logged;
    };
    // Each stored value is the SET part of an update made between two sessions. Scan values 1 and
    // 2 lead to the crash message and 3 to the milder one about quitting, while 0 starts a scan
    // only for another reason: the startup flag, or a tagCreate that differs from the creation
    // value of the tags database.
    const Case cases[] = {
        {"scan on startup", true, "scan=0, tagCreate=(SELECT creation FROM tagsDB.tagGlobals)", Database::Scanning,
         nullptr},
        {"tags changed", false, "scan=0, tagCreate=1", Database::Rebuilding,
         "TagsDB and PresetDB out of sync (tag creation changed). Requires scanning..."},
        {"crash", false, "scan=2", Database::Scanning, "ALERT! Recovering database from crash or misbehaving host..."},
        {"first build cut short", false, "scan=1", Database::Scanning,
         "ALERT! Recovering database from crash or misbehaving host..."},
        {"quit while scanning", false, "scan=3", Database::Scanning,
         "Recovering database from quitting while scanning..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetWorld world;
        world.initialize(*world.open());
        world.run(std::string("UPDATE main.globals SET ") + c.stored + ";");
        auto database = world.open();
        LogCapture log;
        // A slow scan waits after its walk until the database closes, so the stored value stays to be seen; the
        // walk itself may already have moved the state on to Parsing.
        EXPECT_TRUE(database->initialize(world.tagsDefinitionPath, world.base + "/none.nksmap", false,
                                         c.scanOnStartup, true));
        // Read once into a variable: the scan thread may change the state at any moment, and two
        // reads within one condition could see two different values.
        const int state = database->getState();
        EXPECT_TRUE(state == c.state || (c.state == Database::Scanning && state == Database::Parsing)) << state;
        EXPECT_TRUE(database->getImpl().scanThread.joinable());
        // Whatever was stored before, a running scan is marked with 2. If the process died now,
        // the next start would find that 2 and take the path of the crash case above.
        EXPECT_EQ(world.query("SELECT scan FROM main.globals;"), Rows{"2"});
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
}

// The first build of a new or outdated file stores its own scan value 1 before it starts: no crash to recover from.
TEST(PresetDatabaseObject, AFirstBuildRaisesNoCrashAlarm) {
    // With no statement the file does not exist at all before the start. With one, a first session
    // has to create the globals row that the statement then changes; version 8 makes it outdated
    // and scan 0 rules out a leftover scan mark.
    const std::pair<const char*, const char*> cases[] = {
        {"new file", nullptr},
        {"outdated file", "UPDATE main.globals SET version=8, scan=0;"},
    };
    for (auto [name, before] : cases) {
        SCOPED_TRACE(name);
        PresetWorld world;
        if (before) {
            world.initialize(*world.open());
            world.run(before);
        }
        auto database = world.open();
        LogCapture log;
        EXPECT_TRUE(world.initialize(*database));
        EXPECT_FALSE(log.contains("ALERT!")) << log.text();
    }
}

// A start whose definitions are newer keeps the tags database a running library has attached, two instances of one
// process as of two: a rename over it would leave the running one on a file of its own. Once the running one is
// closed, the next start builds it again and reads the new vocabulary.
TEST(PresetDatabaseObject, ATagsDatabaseARunningLibraryHasAttachedIsKeptUntilItCloses) {
    PresetWorld world;
    const std::string definition = world.base + "/Built_Presets.tags", mapping = world.base + "/Built.nksmap";
    const std::string tags = world.base + "/Built_Presets.tagsdb";
    std::ofstream(definition) << "Favourites: 2\nMood:\n'Dark'\n";
    std::ofstream(mapping) << "";
    // Both times are set from one clock value: the tags database two hours back, its definition
    // one hour back. The definition is then newer by a full hour, whatever the resolution of the
    // file system's time stamps and however quickly the two files were written.
    const auto now = fs::file_time_type::clock::now();
    auto running = world.open();
    running->initialize(definition, mapping, false, false, false, tags);
    std::ofstream(definition) << "Favourites: 2\nMood:\n'Dark, Bright'\n";
    fs::last_write_time(tags, now - std::chrono::hours(2));
    fs::last_write_time(definition, now - std::chrono::hours(1));

    const std::string moods = "SELECT name FROM tagsDB.tags WHERE tagID >= 10000 ORDER BY tagID;";
    auto next = world.open();
    LogCapture log;
    next->initialize(definition, mapping, false, false, false, tags);
    // The vocabulary is read over each instance's own connection, as that is where its tagsDB is
    // attached. Both must still see the old file with Dark alone.
    EXPECT_EQ(tags_test_support::rows(next->getSqliteDatabase(), moods), Rows{"Dark"});
    EXPECT_EQ(log.count("another instance has it open"), 1u) << log.text();
    EXPECT_EQ(tags_test_support::rows(running->getSqliteDatabase(), moods), Rows{"Dark"});

    // Both instances go, because next has attached the same tags database; either one left open
    // would keep the file from being built again.
    running.reset();
    next.reset();
    auto later = world.open();
    later->initialize(definition, mapping, false, false, false, tags);
    EXPECT_EQ(tags_test_support::rows(later->getSqliteDatabase(), moods), (Rows{"Dark", "Bright"}));
    // Tag numbers start at 10000 times the group number. Favourites is group 0 and Mood group 1,
    // so Dark is 10000 and Bright, the second name, 10001.
    EXPECT_EQ(later->getTagDescription().findTagsByName("Mood:Bright", std::strcmp), std::vector<int64_t>{10001});
}

TEST(PresetDatabaseObject, DelegatesHearTheAnnouncedStateAndRegisterTheTimer) {
    PresetWorld world;
    auto database = world.openReady();
    TimerOnlyViewMan viewMan;
    RecordingDelegate first(&viewMan);
    RecordingDelegate second(&viewMan);
    database->addDelegate(&first);
    // Nothing announced yet: a new delegate starts from the initial announcement, not from the current state.
    EXPECT_EQ(first.heard, Rows{"state 5"});
    EXPECT_TRUE(viewMan.hasTimerClient(&database->getImpl()));

    // A delegate reacting to the announcement keeps its own notification to itself.
    first.onStateChanged = [&] { database->notifyDatabaseChanged(&first); };
    // Announces the state Ready, which shows as 6. openReady had already reached it, but an editor
    // hears of it only through an announcement, as the 5 above shows.
    database->getImpl().broadcastState();
    database->addDelegate(&second);
    // The first delegate gets back the change it reported from within the announcement, once. The
    // second joins after the broadcast and is given the last announced state, but nothing of that
    // earlier change.
    EXPECT_EQ(first.heard, (Rows{"state 5", "state 6", "changed"}));
    EXPECT_EQ(second.heard, Rows{"state 6"});
    first.onStateChanged = nullptr;
    database->notifyDatabaseChanged(&first);
    // The same call made outside an announcement does reach the other delegate.
    EXPECT_EQ(second.heard, (Rows{"state 6", "changed"}));

    database->removeDelegate(&first);
    EXPECT_TRUE(viewMan.hasTimerClient(&database->getImpl()));  // the second list of that editor still needs it
    RecordingDelegate stranger;
    // Removing a delegate that was never added must do nothing; this one has no editor either, so
    // there is no timer list to look it up in.
    database->removeDelegate(&stranger);
    // The listener removes itself from within its closing callback, so the database must cope with
    // its list of delegates shrinking while it notifies them.
    database->notifyDatabaseClosing();
    EXPECT_EQ(second.heard.back(), "closing");
    // With the last delegate of this editor gone, the timer registration goes too; otherwise the
    // editor would go on ticking an object that may soon be destroyed.
    EXPECT_FALSE(viewMan.hasTimerClient(&database->getImpl()));
    database->notifyPresetTagChanged();
    // Both delegates have been removed, so the tag notification reaches neither, and the last
    // entry is still the earlier change and not a tag.
    EXPECT_EQ(first.heard.back(), "changed");
}

TEST(TimerClientList, RemovalDuringATickWaitsForItsEnd) {
    struct Client : QV_TimerClient {
        QV_TimerClientList* list = nullptr;
        QV_TimerClient* removes = nullptr;
        bool keep = true;
        int ticks = 0;
        bool timerTick() override {
            ++ticks;
            if (removes) list->removeTimerClient(removes);
            return keep;
        }
    };
    QV_TimerClientList list;
    Client first, second, third;
    first.list = &list;
    first.removes = &second;
    third.keep = false;
    // The first client is put in twice on purpose: a duplicate is ignored, so two ticks of the
    // list give it two calls and not four.
    for (Client* client : {&first, &second, &third, &first}) list.addTimerClient(client);
    list.tickTimerClients();
    list.tickTimerClients();
    EXPECT_EQ(first.ticks, 2);
    // The first client removes the second during the tick, before its turn, so it is never called.
    // In the next tick the same removal finds nothing to remove and has no effect.
    EXPECT_EQ(second.ticks, 0);
    // Returning false from timerTick signs a client off: the third is called once and is no longer
    // in the list for the second tick.
    EXPECT_EQ(third.ticks, 1);
    EXPECT_TRUE(list.hasTimerClient(&first));
    EXPECT_FALSE(list.hasTimerClient(&second));
    EXPECT_FALSE(list.hasTimerClient(&third));
}

// Gives each test a fresh ready database with two root folders. The order of the members matters:
// they are destroyed in reverse, so the database closes before the world removes its folder.
class PresetRows : public ::testing::Test {
protected:
    void SetUp() override {
        database = world.openReady();
        // Ties a path as stored in the database to a folder on disk, so a preset under /User/Pads
        // is found at /A/User/Pads. These tests need just the mapping, not the folder itself. The
        // listener is added afterwards and cleared, so it starts without any trace of the setup.
        database->addRootFolder("/User", "/A/User");
        database->addRootFolder("/Local", "/A/Local");
        database->addDelegate(&listener);
        listener.heard.clear();
    }
    // The listener is the last member and is destroyed before the database, so it has to leave the
    // list of delegates first.
    void TearDown() override { database->removeDelegate(&listener); }

    PresetWorld world;
    std::unique_ptr<Database> database;
    RecordingDelegate listener;
};

TEST_F(PresetRows, AddTagKeepsTheCategoryLimit) {
    std::vector<int64_t> tags;
    for (int64_t tag = 20000; tag < 20010; ++tag) tags.push_back(tag);
    addPresetRow(world, 1, "Full", tags);
    addPresetRow(world, 2, "Empty");
    struct Case {
        int64_t preset;
        int64_t tag;
        bool added;
        bool written;
    };
    // The rows run in order on the same two presets and build on each other: the sixth finds the
    // tag that the fifth wrote. True means that the preset has the tag afterwards, not that
    // something was written; false can also come back for a tag the preset already has, as in the
    // fourth.
    const Case cases[] = {
        {1, 20010, false, false},  // an eleventh tag of a category sub-group
        {1, 30001, false, false},  // the limit holds for any sub-group
        {1, 10003, true, true},    // a top-level group has no limit
        {1, 20005, false, false},  // the limit refuses before the existing tag is found
        {2, 20005, true, true},
        {2, 20005, true, false},  // already there: no write, no change count
        {2, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.preset) + ":" + std::to_string(c.tag));
        const int64_t counter = changeCounter(world);
        const size_t rows = world.query("SELECT * FROM main.tagMap;").size();
        EXPECT_EQ(database->addTag(c.preset, c.tag), c.added);
        EXPECT_EQ(changeCounter(world), counter + (c.written ? 1 : 0));
        EXPECT_EQ(world.query("SELECT * FROM main.tagMap;").size(), rows + (c.written ? 1 : 0));
    }
    // The ten Bass tags plus 10003 from the third case: a tag of a top-level group is counted here
    // although it is not limited. Both ends of the range removed below are included, so 20000 to
    // 20004 takes five away and 11 - 5 leaves 6.
    EXPECT_EQ(database->countCategoryTags(1), 11);
    EXPECT_TRUE(database->hasTag(2, 20005));
    EXPECT_TRUE(database->removeTag(2, 20005));
    EXPECT_FALSE(database->hasTag(2, 20005));
    EXPECT_TRUE(database->removeTagsInRange(1, 20000, 20004));
    EXPECT_EQ(database->countCategoryTags(1), 6);
}

TEST_F(PresetRows, RemovingWithMarksKeptLetsTheReaddedPresetKeepItsFavourite) {
    addPresetRow(world, 5, "Lead", {3, 10005, 20001});
    addPresetRow(world, 6, "Pad", {0, 20002});
    EXPECT_TRUE(database->removePreset(5, true));
    // Of the three tags just the mark, below 10000, stays. Its row now belongs to no preset, and
    // adding the preset again under the same number picks it up.
    EXPECT_EQ(world.query("SELECT tagID FROM main.tagMap WHERE presetID=5;"), Rows{"3"});
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.presets WHERE presetID=5;"), Rows{"0"});
    database->addPreset("/A/User/Pads/Lead.kfp", 5, true);
    EXPECT_EQ(world.query("SELECT tagID FROM main.tagMap WHERE presetID=5;"), Rows{"3"});
    EXPECT_EQ(listener.heard, (Rows{"changed", "list"}));

    EXPECT_TRUE(database->removePreset(6, false));
    // Without keeping marks, the junk mark 0 goes along with the ordinary tag.
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.tagMap WHERE presetID=6;"), Rows{"0"});

    // A resource-fork file is refused without a trace.
    const int64_t counter = changeCounter(world);
    listener.heard.clear();
    EXPECT_FALSE(database->addPreset("/A/User/Pads/._Lead.kfp", 0, false).second);
    EXPECT_EQ(changeCounter(world), counter);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(PresetRows, RecordsAndMetaData) {
    addPresetRow(world, 7, "Lead", {0, 3, 10005, 20001});
    addPresetRow(world, 8, "Plain");
    // Inserted by hand because addPresetRow fixes format and path, and this row needs another
    // format and a path below neither root.
    world.run("INSERT INTO main.presets VALUES(9, 'Far', 4, '/Elsewhere', 0, NULL, NULL, NULL, NULL);");
    const auto meta = database->getMetaData(7);
    // Tags are grouped by their group number, and marks are left out: 0 and 3 do not appear under
    // a group 0.
    EXPECT_EQ(meta->tags, (std::map<int64_t, std::vector<int64_t>>{{1, {10005}}, {2, {20001}}}));
    EXPECT_EQ(meta->author, "Ann");
    EXPECT_EQ(meta->bank, "Old");
    // For an unknown preset the metadata is an empty object that can be used right away, whereas
    // the record below is null and has to be checked.
    EXPECT_TRUE(database->getMetaData(99)->author.empty());

    EXPECT_EQ(database->getPresetRecord(99), nullptr);
    const auto plain = database->getPresetRecord(8);
    ASSERT_NE(plain, nullptr);
    // -1 stands for no mark at all, because 0 is already taken by junk.
    EXPECT_EQ(plain->favourite, -1);
    EXPECT_EQ(plain->extension, ".kfp");
    EXPECT_EQ(plain->fsPath, "/A/User/Pads");
    const auto far = database->getPresetRecord(9);
    EXPECT_EQ(far->extension, ".fxp");
    EXPECT_EQ(far->fsPath, "");

    world.run("DELETE FROM main.tagMap WHERE presetID=7 AND tagID=3;");
    // Two marks were set; with 3 deleted the junk mark remains, and it must come out as 0 and not
    // as the -1 of an unmarked preset.
    EXPECT_EQ(database->getPresetRecord(7)->favourite, 0);
    EXPECT_EQ(database->getPresetPath(7), "/User/Pads");
}

TEST_F(PresetRows, FieldAndBankUpdates) {
    addPresetRow(world, 1, "Lead");
    addPresetRow(world, 2, "Pad");
    struct Case {
        int field;
        const char* column;
    };
    const Case cases[] = {{1, "author"}, {2, "desc"}, {3, "use"}, {4, "name"}, {7, "bank"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        database->updatePresetField(1, QV_PresetMetaDataType(c.field), "Set");
        EXPECT_EQ(world.query(std::string("SELECT ") + c.column + " FROM main.presets WHERE presetID=1;"),
                  Rows{"Set"});
    }
    const Rows before = world.query("SELECT * FROM main.presets;");
    const int64_t counter = changeCounter(world);
    LogCapture log;
    // Type 5 has no column of its own, so the field name in the message is empty, which explains
    // the two spaces in it. Neither the rows nor the change counter may move.
    database->updatePresetField(1, QV_PresetMetaDataType(5), "x");
    EXPECT_TRUE(log.contains("could not change field  to 'x' for presetID 1, error: "));
    EXPECT_EQ(world.query("SELECT * FROM main.presets;"), before);
    EXPECT_EQ(changeCounter(world), counter);

    // Changes the presets whose bank is exactly Old. The loop above has already set the bank of
    // preset 1 to Set, so only preset 2 is renamed. A type other than the bank is refused below,
    // although a preset named Pad exists.
    EXPECT_TRUE(database->updateBankName(QV_PresetMetaBank, "Old", "New"));
    EXPECT_FALSE(database->updateBankName(QV_PresetMetaName, "Pad", "Other"));
    EXPECT_EQ(world.query("SELECT name, bank FROM main.presets ORDER BY presetID;"), (Rows{"Set|Set", "Pad|New"}));
    database->renamePreset(2, "Warm");
    database->updatePresetPath(2, "/Local");
    EXPECT_EQ(world.query("SELECT name, path FROM main.presets WHERE presetID=2;"), Rows{"Warm|/Local"});
    EXPECT_EQ(database->selectStrings("SELECT DISTINCT bank FROM main.presets ORDER BY bank;"), (Rows{"New", "Set"}));
}

TEST_F(PresetRows, LookUpsByNameAndPath) {
    addPresetRow(world, 3, "Lead");
    // The two lookups differ: this one takes the extension with its dot and ignores the case of
    // the name, while findPresetIDs takes it without the dot and matches the case exactly.
    EXPECT_EQ(database->findPresetID("lead", ".kfp", "/User/Pads"), (QV_Presets::OptionalPresetID{3, true}));
    EXPECT_TRUE(database->findPresetIDs("lead", "kfp").empty());
    EXPECT_EQ(database->findPresetIDs("Lead", "kfp"), std::vector<int64_t>{3});
    EXPECT_EQ(database->findPresetIDByPath("/A/User/Pads/Lead.kfp"), (QV_Presets::OptionalPresetID{3, true}));
    // Started after the lookups that succeed, so that it records the last one alone. A path below
    // no root has no database path and must be turned down before any statement runs.
    StatementTrace trace(database->getSqliteDatabase().handle());
    EXPECT_FALSE(database->findPresetIDByPath("/Elsewhere/Lead.kfp").second);
    EXPECT_TRUE(trace.statements().empty());
}

// A folder's list in the browser's order by name takes its keys as the rows come: it must give the rows, ties
// between equal names included, in the order sorting the read rows by name gives. Twins in case, digit runs, a
// preset joined twice for two marks, junk left out; then a name past ASCII among them, which orders by comparisons.
TEST_F(PresetRows, AFolderListInNameOrderIsItsRowsSortedByName) {
    const char* const names[] = {"Pad 2", "pad 2", "Pad 10", "Bass", "Lead", "lead", "Pad 010"};
    // Three numbers up to 40 are divisible by 13 (13, 26, 39) and become junk. Six are divisible
    // by 6 and get two marks; none of them is among the three, as the first common multiple is 78.
    for (int64_t id = 1; id <= 40; ++id)
        addPresetRow(world, id, names[id % 7], id % 13 == 0 ? std::vector<int64_t>{0}
                                               : id % 6 == 0 ? std::vector<int64_t>{1, 3}
                                                             : std::vector<int64_t>{});
    const std::string list = QV_Presets::sqlSelectPresetsInPath("", false, std::string("/User"), false);
    // The mark is part of the text because a preset with two marks gives two rows with the same
    // number and name, which could not be told apart otherwise.
    auto rows = [](const QV_Presets::PresetRecordList& records) {
        Rows result;
        for (const auto& record : records)
            result.push_back(std::to_string(record->id) + " " + record->name + " " + std::to_string(record->favourite));
        return result;
    };
    auto expectNameOrder = [&](size_t count) {
        // An empty comparator leaves the rows in the order of the query. Checking their count
        // first keeps the comparison below from passing on two lists that are equally incomplete.
        QV_Presets::PresetRecordList expected = database->getPresetsInFolder(list, {});
        EXPECT_EQ(expected.size(), count);
        std::sort(expected.begin(), expected.end(), QV_Presets::byLocalizedName);
        EXPECT_EQ(rows(database->getPresetsInFolder(list, QV_Presets::byLocalizedName)), rows(expected));
    };
    expectNameOrder(40 - 3 + 6);  // junk left out, a second row for each preset with two marks
    // One name of this kind among the rows is enough to change how the whole list is ordered. It
    // is spelled as UTF-8 bytes; the last escape ends by itself because s is not a hexadecimal
    // digit.
    addPresetRow(world, 41, "B\xC3\xA4ss");
    expectNameOrder(40 - 3 + 6 + 1);
}

TEST_F(PresetRows, DatabasePathsBecomeFilePathsThroughTheRoots) {
    // A root must match as a whole folder name: /Userland begins with /User but does not lie below
    // it, so it has no file path, whereas /Local is itself a root and maps to its folder.
    const std::pair<const char*, const char*> cases[] = {
        {"/User/Pads", "/A/User/Pads"}, {"/Userland", ""}, {"/Local", "/A/Local"}, {"/Other", ""}};
    for (const auto& [dbPath, fsPath] : cases) EXPECT_EQ(database->getImpl().toFSPath(dbPath), fsPath) << dbPath;
    EXPECT_EQ(database->toDBPath("/A/User/Pads"), "/User/Pads");
}

TEST_F(PresetRows, FavouriteMarksGoFromEveryPresetButJunkStays) {
    addPresetRow(world, 1, "Lead", {0, 1, 3});
    addPresetRow(world, 2, "Pad", {2, 10001});
    // No tag given means all favourite marks but junk: 1 and 3 go from the first preset and 2 from
    // the second, while 10001 is an ordinary tag and stays.
    database->removeTagFromAll(std::nullopt);
    EXPECT_EQ(world.query("SELECT presetID, tagID FROM main.tagMap ORDER BY presetID, tagID;"),
              (Rows{"1|0", "2|10001"}));
}

TEST_F(PresetRows, WritesWaitForTheReadyState) {
    addPresetRow(world, 1, "Lead");
    // Set directly, without a scan, so the refusals below depend on the state alone and no scan
    // thread can interfere.
    database->getImpl().state = Database::Scanning;
    LogCapture log;
    EXPECT_FALSE(database->addTag(1, 10001));
    EXPECT_FALSE(database->removePreset(1, false));
    database->renamePreset(1, "Other");
    // One message for each of the three calls. renamePreset returns nothing, so the log and the
    // unchanged name are the only signs that it was refused.
    EXPECT_EQ(log.count("refused, the preset database is not ready (state Scanning)"), 3u);
    EXPECT_EQ(world.query("SELECT name FROM main.presets;"), Rows{"Lead"});
    EXPECT_TRUE(world.query("SELECT * FROM main.tagMap;").empty());
    // Reading goes on.
    EXPECT_EQ(database->getPresetPath(1), "/User/Pads");
    database->getImpl().state = Database::Ready;
}

TEST_F(PresetRows, AFailingChangeCounterGivesUpAfterTenAttempts) {
    const int64_t known = database->getImpl().knownChangeCounter;
    // Makes SQLite refuse writes on the library's own connection, so that each attempt to raise
    // the counter fails. The test's other connections are not affected.
    QV_Sqlite::execute(database->getSqliteDatabase(), "PRAGMA query_only=1;");
    const auto start = std::chrono::steady_clock::now();
    database->incrementChangeCounter();
    // Ten attempts in at least 100 ms make 10 ms each on average, so the retries must be spaced
    // out and not follow at once. The steady clock keeps a change of the system time out of the
    // measurement.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // The remembered counter may move only with a write that succeeded; had it run ahead, it would
    // no longer agree with the value stored in the file.
    EXPECT_EQ(database->getImpl().knownChangeCounter, known);
    QV_Sqlite::execute(database->getSqliteDatabase(), "PRAGMA query_only=0;");
    database->incrementChangeCounter();
    EXPECT_EQ(database->getImpl().knownChangeCounter, known + 1);
    // One successful raise from 0: neither the failed attempts nor the root folders added in the
    // setup have left a count behind.
    EXPECT_EQ(changeCounter(world), 1);
}

}  // namespace preset_database_test
