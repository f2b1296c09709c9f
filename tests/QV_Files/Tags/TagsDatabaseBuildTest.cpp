// The tags database as starts meet it on disk: a start killed at any statement of its build, a build that runs out
// of room, a file damaged from outside and two first starts at once. Each start runs in a process of its own, as
// in two hosts, over real SQLite files; SQLite's statement trace (installed in the child only) tells where a start
// is killed or held.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "tests/QV_Files/Sqlite/SqliteFaultVfs.h"
#include "tests/QV_Files/Tags/TagsSourceFiles.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace tags_database_build_test {

namespace fs = std::filesystem;
using child_process::Child;
using child_process::Ended;
using child_process::holdsOpen;
using tags_source_files::kDefinition;
using tags_source_files::kMapping;
using tags_source_files::writeFile;

namespace {

// What the child's statement trace does: counts the statements of a build, kills the process at the n-th, or
// holds it at the third tag row until the parent lets it go.
struct Trace {
    bool counting = false;
    int seen = 0;
    int killAt = 0;
    int holdFd = -1;     // written to when held
    int releaseFd = -1;  // read from to go on
    int tagRows = 0;
} trace;

int onStatement(unsigned, void*, void*, void* sql) {
    if (!trace.counting) return 0;
    ++trace.seen;
    if (trace.killAt == trace.seen) ::raise(SIGKILL);
    if (trace.holdFd >= 0 && std::string_view(static_cast<const char*>(sql)).rfind("INSERT INTO tags(", 0) == 0 &&
        ++trace.tagRows == 3) {
        char signal = 'h';
        if (::write(trace.holdFd, &signal, 1) != 1 || ::read(trace.releaseFd, &signal, 1) != 1) ::_exit(5);
    }
    return 0;
}

int installTrace(sqlite3* database, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(database, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

// In a start: told to the test the first time one of its connections waits for another's lock.
int waitingFd = -1;
void tellOfAWait() {
    if (waitingFd < 0) return;
    char signal = 'w';
    if (::write(waitingFd, &signal, 1) != 1) ::_exit(6);
    waitingFd = -1;
}

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Another process with the whole tags file locked (as another instance's writes hold it, and longer): it locks,
// says so, and lets go when told; killed, it lets go too.
struct LockHolder {
    explicit LockHolder(const std::string& path) {
        if (::pipe(locked) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
        process.emplace([&] {
            QV_Sqlite::Database other(path.c_str());
            QV_Sqlite::execute(other, "BEGIN EXCLUSIVE;");
            char signal = 'l';
            if (::write(locked[1], &signal, 1) != 1 || ::read(release[0], &signal, 1) != 1) return std::string("pipe");
            QV_Sqlite::execute(other, "COMMIT;");
            return std::string();
        });
        char signal = 0;
        if (::read(locked[0], &signal, 1) != 1) throw std::runtime_error("the holder did not lock");
    }
    ~LockHolder() {
        for (int fd : {locked[0], locked[1], release[0], release[1]}) ::close(fd);
    }
    void letGo() {
        if (::write(release[1], "g", 1) != 1) throw std::runtime_error("pipe");
    }
    int locked[2] = {-1, -1}, release[2] = {-1, -1};
    std::optional<Child> process;
};

class Library {
public:
    Library() {
        writeFile(definitionPath, kDefinition);
        writeFile(mappingPath, kMapping);
        // Well before any build, so that a file left by one counts as newer than the definitions.
        fs::last_write_time(definitionPath, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // A first start: the tags database built or kept, then read as a reader of the finished file sees it.
    std::string start() {
        try {
            trace.counting = true;
            const int result = QV_Tags::createTagsDatabase(tagsPath, definitionPath, mappingPath);
            trace.counting = false;
            return std::to_string(result) + ": " + contents();
        } catch (const std::exception& e) {
            return std::string("exception: ") + e.what();
        }
    }
    // Every row of the vocabulary, but the creation time.
    std::string contents() {
        if (!fs::exists(tagsPath)) return "no tags database";
        QV_Sqlite::Database database(tagsPath.c_str());
        std::string text;
        for (const char* sql : {"SELECT version, product, displaysGroups, NKSKind, NKSVersion FROM tagGlobals;",
                                "SELECT * FROM tagGroups;", "SELECT * FROM tags;", "SELECT * FROM NKSTypes;",
                                "SELECT * FROM NKSCharacterModes;"})
            for (const std::string& row : tags_test_support::rows(database, sql)) text += row + ";";
        return text;
    }
    // A start in a child process with the statement trace; prepare runs first in the child.
    Ended startInChild(const std::function<void()>& prepare = [] {}) {
        return Child([&] {
                   prepare();
                   sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installTrace));
                   return start();
               })
            .end();
    }
    // How many statements a first start runs (in a child, whose file is then removed).
    int countStatements() {
        const Ended counted = Child([&] {
                                  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installTrace));
                                  start();
                                  return std::to_string(trace.seen);
                              }).end();
        removeTagsFiles();
        return std::stoi(counted.answer);
    }
    void removeTagsFiles() {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("MySynth_Presets.tagsdb", 0) == 0) fs::remove(entry.path());
    }

    tags_test_support::SmallNKSVocabulary nks;
    TempFolder folder;
    std::string tagsPath = folder.file("MySynth_Presets.tagsdb");
    std::string definitionPath = folder.file("MySynth_Presets.tags");
    std::string mappingPath = folder.file("MySynth_Presets.nksmap");
};

}  // namespace

TEST(TagsDatabaseStarts, AStartKilledAtAnyStatementOfItsBuildLeavesTheNextOneTheWholeVocabulary) {
    Library library;
    const Ended clean = library.startInChild();
    ASSERT_EQ(clean.status, 0);
    ASSERT_EQ(clean.answer.substr(0, 3), "1: ") << clean.answer;
    const std::string vocabulary = clean.answer.substr(3);
    library.removeTagsFiles();
    const int statements = library.countStatements();
    ASSERT_GT(statements, 20);
    std::string cut;
    for (int at = 1; at <= statements; ++at) {
        library.removeTagsFiles();
        const Ended killed = library.startInChild([at] { trace.killAt = at; });
        ASSERT_TRUE(killed.killedBy(SIGKILL)) << at;
        // Built where no reader looks: until it is whole there is nothing there.
        EXPECT_FALSE(fs::exists(library.tagsPath)) << "killed at statement " << at;
        const std::string next = library.startInChild().answer;
        if (next != "1: " + vocabulary)
            cut += "killed at statement " + std::to_string(at) + ", the next start: " + next + "\n";
    }
    EXPECT_EQ(cut, "") << "of " << statements << " statements";
}

TEST(TagsDatabaseStarts, ABuildThatRunsOutOfRoomFailsAndTheNextStartBuildsTheWholeVocabulary) {
    Library library;
    const std::string vocabulary = library.startInChild().answer.substr(3);
    const auto size = rlim_t(fs::file_size(library.tagsPath));
    for (rlim_t room : {rlim_t(0), size / 4, size / 2, size * 3 / 4}) {
        library.removeTagsFiles();
        const Ended full = library.startInChild([room] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_EQ(full.answer.rfind("exception: ", 0), 0u) << room << " bytes: " << full.answer;
        EXPECT_EQ(library.startInChild().answer, "1: " + vocabulary) << room << " bytes";
    }
}

TEST(TagsDatabaseStarts, ADamagedFileIsBuiltAgainAndSaidOnce) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const Case cases[] = {
        {"empty", [](const std::string& path) { fs::resize_file(path, 0); }},
        {"cut in half", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
        {"not a database",
         [](const std::string& path) {
             std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << std::string(100, 'x');
         }},
        {"a table missing",
         [](const std::string& path) {
             QV_Sqlite::Database database(path.c_str());
             QV_Sqlite::execute(database, "DROP TABLE NKSTypes;");
         }},
        {"no tagGlobals row",
         [](const std::string& path) {
             QV_Sqlite::Database database(path.c_str());
             QV_Sqlite::execute(database, "DELETE FROM tagGlobals;");
         }},
    };
    for (const bool mapping : {true, false}) {
        Library library;
        if (!mapping) fs::remove(library.mappingPath);
        const std::string whole = library.start();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mapping ? "" : ", no mapping"));
            library.removeTagsFiles();
            library.start();
            c.damage(library.tagsPath);
            LogCapture log;
            EXPECT_EQ(library.start(), whole);
            EXPECT_EQ(log.count("WARNING: the tags database " + library.tagsPath + " is damaged ("), 1u) << log.text();
            EXPECT_EQ(library.start(), "2: " + whole.substr(3));
        }
    }
}

// A build of an earlier version wrote in place and could be killed in a transaction: its journal, beside the file,
// must not be played back into the file a later build puts there.
TEST(TagsDatabaseStarts, AJournalLeftBesideTheOldFileStaysOutOfTheNewOne) {
    Library library;
    ASSERT_EQ(library.start().substr(0, 3), "1: ");
    const Ended killed = Child([&] {
                             QV_Sqlite::Database database(library.tagsPath.c_str());
                             QV_Sqlite::execute(database, "BEGIN; UPDATE tags SET name = name || ' old';");
                             // Written into the file, the journal made hot first, then killed before the commit.
                             sqlite3_db_cacheflush(database.handle());
                             ::raise(SIGKILL);
                             return std::string();
                         }).end();
    ASSERT_TRUE(killed.killedBy(SIGKILL));
    ASSERT_GT(fs::file_size(library.tagsPath + "-journal"), 0u);

    // New definitions: the next start builds anew, and reads what a build of them in an empty folder gives.
    const std::string definition = std::string(kDefinition) + "Mood:\n'Dark, Bright'\n";
    Library fresh;
    writeFile(fresh.definitionPath, definition);
    writeFile(library.definitionPath, definition);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(library.tagsPath, now - std::chrono::hours(2));
    fs::last_write_time(library.definitionPath, now - std::chrono::hours(1));
    EXPECT_EQ(library.start(), fresh.start());
}

// Another instance's writes hold the file's lock for a moment, many times a second. A start that meets it waits for
// it and keeps the whole file it finds (the same file, no word of damage); here the holder lets go only once the
// start waits for it.
TEST(TagsDatabaseStarts, AWholeFileAnotherProcessHoldsLockedIsWaitedForAndKept) {
    Library library;
    const std::string vocabulary = library.startInChild().answer.substr(3);
    const ino_t built = inodeOf(library.tagsPath);
    LockHolder holder(library.tagsPath);
    int waiting[2];
    ASSERT_EQ(::pipe(waiting), 0);
    Child start([&] {
        // Far above the holder's letting go on a loaded machine: this start is to wait and keep the file.
        QV_LockWait::setBoundForTesting(std::chrono::minutes(10));
        waitingFd = waiting[1];
        static SqliteFaultVfs vfs;
        vfs.beforeSleep = tellOfAWait;
        LogCapture log;
        const std::string answer = library.start();
        return answer + (log.contains("damaged") ? " (said damaged)" : "");
    });
    ::close(waiting[1]);
    // Until the start waits for the lock, or (as a fault) has ended without waiting for it.
    while (!readable(waiting[0]) && !start.ended()) ::usleep(1000);
    holder.letGo();
    EXPECT_EQ(start.end().answer, "2: " + vocabulary);
    EXPECT_EQ(holder.process->end().answer, "");
    EXPECT_EQ(inodeOf(library.tagsPath), built) << "the file was replaced";
    ::close(waiting[0]);
}

TEST(TagsDatabaseStarts, TwoFirstStartsAtOnceBuildOnceAndNeitherReadsAPart) {
    Library library;
    const std::string vocabulary = library.startInChild().answer.substr(3);
    library.removeTagsFiles();
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    Child first([&] {
        trace.holdFd = held[1];
        trace.releaseFd = release[0];
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&installTrace));
        return library.start();
    });
    ::close(held[1]);
    char signal = 0;
    ASSERT_EQ(::read(held[0], &signal, 1), 1) << "the first start was not held in its build";
    // The second start meets the first in the middle of its build: it waits for it, or (as a fault) goes on.
    Child second([&] {
        // Far above the first start's build on a loaded machine: this start is to wait for it.
        QV_LockWait::setBoundForTesting(std::chrono::minutes(10));
        return library.start();
    });
    while (!holdsOpen(second.pid, library.tagsPath + ".lock") && !second.ended()) ::usleep(1000);
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    const Ended builder = first.end(), waiter = second.end();
    EXPECT_EQ(builder.answer, "1: " + vocabulary);
    EXPECT_EQ(waiter.answer, "2: " + vocabulary);
    EXPECT_EQ(library.startInChild().answer, "2: " + vocabulary);
    for (int fd : {held[0], release[0], release[1]}) ::close(fd);
}

}  // namespace tags_database_build_test
