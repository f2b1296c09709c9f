// Two first starts of one library at once, each in a process of its own as in two hosts. The first is held where
// the second would meet its half-made file (in SQLite's file lock or at a statement); the second starts, and the
// first goes on once the second waits for it or has ended. Both come up with the whole library, and so does a
// start after them.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/Sqlite/SqliteFaultVfs.h"
#include "support/ChildProcess.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace first_starts_test {

namespace fs = std::filesystem;
using child_process::Child;

namespace {

// In the held start: where it is held, and the pipes to the test.
bool holding = false;
const char* holdAtStatement = nullptr;
int heldFd = -1;
int releaseFd = -1;
// In the second start: told to the test when it comes to wait for the first's schema.
int waitingFd = -1;

void hold() {
    if (!holding) return;
    holding = false;
    char signal = 'h';
    if (::write(heldFd, &signal, 1) != 1 || ::read(releaseFd, &signal, 1) != 1) ::_exit(5);
}

void holdAtExclusiveLock(int level) {
    if (level == SQLITE_LOCK_EXCLUSIVE) hold();
}

int onStatement(unsigned, void*, void*, void* sql) {
    const std::string_view text(static_cast<const char*>(sql));
    if (holdAtStatement && text.rfind(holdAtStatement, 0) == 0) hold();
    if (waitingFd >= 0 && text.rfind("BEGIN IMMEDIATE", 0) == 0) {
        char signal = 'w';
        if (::write(waitingFd, &signal, 1) != 1) ::_exit(6);
        waitingFd = -1;
    }
    return 0;
}

int installTrace(sqlite3* database, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(database, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

struct Library : preset_database_test::LibraryFiles {
    void clear() {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("Test_Presets.", 0) == 0 && entry.path() != definition)
                fs::remove(entry.path());
    }
    // A start as the plug-in's preset world makes it: what it finds of the library once initialised.
    std::string start() const {
        QV_Presets::Database database(databasePath);
        database.addRootFolder("/User", presets);
        database.initialize(definition, mapping, false, false, false, tagsPath);
        QV_Sqlite::Database& connection = database.getSqliteDatabase();
        long groups = 0, tags = 0;
        const QV_Tags::Description& vocabulary = database.getTagDescription();
        for (const auto& group : vocabulary.getGroups()) ++groups, tags += long(vocabulary.getEntryCount(*group));
        return "version " + std::to_string(QV_Sqlite::queryInteger(connection, "SELECT version FROM main.globals;")) +
               ", presets " + std::to_string(QV_Sqlite::schemaEntryExists(connection, "main.presets", "table")) +
               ", tagMap " + std::to_string(QV_Sqlite::schemaEntryExists(connection, "main.tagMap", "table")) +
               ", " + std::to_string(groups) + " groups, " + std::to_string(tags) + " tags";
    }
};

}  // namespace

TEST(FirstStarts, TwoAtOnceBothComeUpWithTheWholeLibrary) {
    struct Case {
        const char* name;
        std::function<void()> holdFirst;  // in the first start's process, before it opens the library
    };
    const Case cases[] = {
        {"held while it switches the new file to its journal mode",
         [] {
             static SqliteFaultVfs vfs;
             vfs.beforeLock = holdAtExclusiveLock;
         }},
        {"held between the globals table and its row",
         [] {
             holdAtStatement = "INSERT INTO main.globals";
             sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installTrace));
         }},
    };
    Library library;
    const std::string clean = Child([&] { return library.start(); }).end().answer;
    ASSERT_EQ(clean.rfind("version 9, presets 1, tagMap 1, ", 0), 0u) << clean;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.clear();
        int held[2], release[2], waiting[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(release), 0);
        Child first([&] {
            heldFd = held[1];
            releaseFd = release[0];
            holding = true;
            c.holdFirst();
            return library.start();
        });
        ::close(held[1]);
        char signal = 0;
        ASSERT_EQ(::read(held[0], &signal, 1), 1) << "the first start was not held";
        ASSERT_EQ(::pipe(waiting), 0);
        Child second([&] {
            // Far above the first start's hold on a loaded machine: this start is to wait for it.
            QV_LockWait::setBoundForTesting(std::chrono::minutes(10));
            waitingFd = waiting[1];
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installTrace));
            return library.start();
        });
        ::close(waiting[1]);
        // Until the second waits for the first (on the set-up lock file, or at its schema's write transaction) or has
        // ended.
        const std::string setUpLock = library.databasePath + ".setup";
        while (!child_process::holdsOpen(second.pid, setUpLock) && !readable(waiting[0]) && !second.ended())
            ::usleep(1000);
        ASSERT_EQ(::write(release[1], "g", 1), 1);
        EXPECT_EQ(first.end().answer, clean);
        EXPECT_EQ(second.end().answer, clean);
        EXPECT_EQ(Child([&] { return library.start(); }).end().answer, clean);
        for (int fd : {held[0], release[0], release[1], waiting[0]}) ::close(fd);
    }
}

}  // namespace first_starts_test
