// A start of the library while another process holds what the start needs and does not let go: the tags
// database's build lock, a new preset database's set-up lock, the tags database itself (a write), or the tags
// database's in-use lock (a rebuild putting its file in place). The holder is stopped (SIGSTOP), as a host suspended
// from its terminal or in a debugger. And a tags database another instance has open is never replaced under it.
// Each instance runs in a process of its own, as in two hosts, over real files.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Tags/QV_TagsDatabaseFile.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace other_process_holds_test {

namespace fs = std::filesystem;
using child_process::Child;
using preset_database_test::RecordingDelegate;
using preset_database_test::TimerOnlyViewMan;

namespace {

// Far above what an opening and its scan take on a loaded machine (two minutes and more of ticks); only a start
// that never opens runs into it.
constexpr int kTicksForAnOpening = 120000;
// The same for a process that is to say where it stands: a wait without end shows as a failure.
constexpr int kSecondsForAWord = 120;

ino_t inodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A pipe between the test and one of its processes: one side says a word, the other waits for it.
struct Signal {
    Signal() {
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    }
    ~Signal() {
        for (int fd : fds) ::close(fd);
    }
    void give() const {
        if (::write(fds[1], "s", 1) != 1) throw std::runtime_error("pipe");
    }
    // False when no word came within the time.
    bool await() const {
        pollfd entry{fds[0], POLLIN, 0};
        if (::poll(&entry, 1, kSecondsForAWord * 1000) != 1) return false;
        char word = 0;
        return ::read(fds[0], &word, 1) == 1;
    }
    int fds[2] = {-1, -1};
};

// A process that takes what it is given to take and then stops itself; gone when the object goes.
class StoppedHolder {
public:
    explicit StoppedHolder(const std::function<void()>& take) {
        pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            take();
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        if (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
            throw std::runtime_error("the holder did not stop");
    }
    ~StoppedHolder() { end(); }
    void end() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
};

struct Library : preset_database_test::LibraryFiles {
    // A start as the preset world makes it, with an editor whose timer the caller ticks.
    struct Start {
        explicit Start(const Library& library) : database(library.databasePath), list(&editor) {
            database.addRootFolder("/User", library.presets);
            database.initialize(library.definition, library.mapping, false, false, false, library.tagsPath);
            database.addDelegate(&list);
        }
        ~Start() { database.removeDelegate(&list); }
        // Ticks until the library can be read, or gives up far beyond any opening.
        bool tickUntilReadable() {
            for (int tick = 0; tick < kTicksForAnOpening; ++tick) {
                const int state = database.getState();
                if (state == 2 || state == 3 || state == 6) return true;
                editor.tickTimerClients();
                ::usleep(1000);
            }
            return false;
        }
        long groups() { return long(database.getTagDescription().getGroups().size()); }

        QV_Presets::Database database;
        TimerOnlyViewMan editor;
        RecordingDelegate list;
    };
    // What a whole start finds, in a process of its own.
    std::string vocabularyOfAStart() const {
        return Child([&] {
                   Start start(*this);
                   return start.tickUntilReadable() ? std::to_string(start.groups()) + " groups" : "not readable";
               })
            .end()
            .answer;
    }
};

}  // namespace

// The start gives up within its bound (shortened here: the holder never lets go), the library waits for the other
// program and says so once in the log however often it tries again, and once the holder is gone it opens by
// itself, with the whole vocabulary.
TEST(AnotherProcessHolds, TheLibraryWaitsForItAndOpensOnceItIsFree) {
    struct Case {
        const char* what;
        bool afterAFirstStart;
        std::function<void(const Library&)> take;
    };
    const Case cases[] = {
        {"the tags database's build lock", false,
         [](const Library& library) { QV_WaitingFileLock held(library.tagsPath + ".lock"); ::raise(SIGSTOP); }},
        {"a new preset database's set-up lock", false,
         [](const Library& library) { QV_WaitingFileLock held(library.databasePath + ".setup"); ::raise(SIGSTOP); }},
        {"the tags database, locked by a write", true,
         [](const Library& library) {
             QV_Sqlite::Database other(library.tagsPath.c_str());
             QV_Sqlite::execute(other, "BEGIN EXCLUSIVE;");
             ::raise(SIGSTOP);
         }},
        {"the tags database's in-use lock, taken by a rebuild", true,
         [](const Library& library) {
             QV_WaitingFileLock held(QV_Tags::tagsInUsePath(library.tagsPath));
             ::raise(SIGSTOP);
         }},
    };
    const std::string whole = Library().vocabularyOfAStart();
    ASSERT_NE(whole, "not readable");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Library library;
        if (c.afterAFirstStart) ASSERT_EQ(library.vocabularyOfAStart(), whole);
        const ino_t tagsFile = inodeOf(library.tagsPath);
        std::optional<StoppedHolder> holder(std::in_place, [&] { c.take(library); });
        Signal waiting, freed;
        Child start([&] {
            QV_LockWait::setBoundForTesting(std::chrono::milliseconds(200));
            LogCapture log;
            Library::Start start(library);
            std::string answer = start.database.waitsForAnotherProgram() ? "waits" : "does not wait";
            answer += ", state " + std::to_string(start.database.getState());
            // It tries again as the editor ticks, and says nothing more.
            for (int tick = 0; tick < 100; ++tick) start.editor.tickTimerClients();
            answer += ", said " + std::to_string(log.count("waits for another program")) + " time(s)";
            if (log.contains("damaged")) answer += ", said damaged";
            waiting.give();
            if (!freed.await()) return answer + "; never told that the holder is gone";
            if (!start.tickUntilReadable()) return answer + "; never opened";
            return answer + "; then " + std::to_string(start.groups()) + " groups" +
                   (start.database.waitsForAnotherProgram() ? ", still waiting" : "") +
                   (start.database.getFailure().empty() ? "" : ", failed: " + start.database.getFailure());
        });
        if (!waiting.await()) {
            start.endsWithin(std::chrono::seconds(0));
            FAIL() << "the start did not return";
        }
        EXPECT_EQ(inodeOf(library.tagsPath), tagsFile) << "the tags database was replaced";
        holder.reset();
        freed.give();
        EXPECT_EQ(start.end().answer, "waits, state 0, said 1 time(s); then " + whole);
    }
}

// A start whose definitions are newer than the tags database keeps it while another instance has it open, and says
// so once: a rename over it would leave that instance on a file of its own, and its new creation time would set
// off a full rescan. The first start once that instance has gone builds it again. A file that is not whole is not
// replaced under the other instance either: the start waits for it, and opens once it has gone.
TEST(AnotherProcessHolds, ATagsDatabaseAnotherInstanceHasOpenIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& tagsPath)> change;
        const char* startWhileOpen;
    };
    const Case cases[] = {
        {"older than its definitions", [](const std::string&) {}, "kept, said 1 time(s)"},
        {"not whole", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
         "kept, waits"},
    };
    const std::string newer = std::string(preset_database_test::kLibraryDefinition) + "Mood:\n'Dark, Bright'\n";
    const std::string older = Library().vocabularyOfAStart();
    Library fresh;
    std::ofstream(fresh.definition) << newer;
    const std::string built = fresh.vocabularyOfAStart();
    ASSERT_NE(older, built);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Library library;
        ASSERT_EQ(library.vocabularyOfAStart(), older);
        Signal open, go;
        Child running([&] {
            Library::Start start(library);
            open.give();
            return go.await() ? std::string() : std::string("never told to go");
        });
        if (!open.await()) {
            running.endsWithin(std::chrono::seconds(0));
            FAIL() << "the running instance did not open";
        }
        // A newer definition with a group more, the file older than it.
        std::ofstream(library.definition) << newer;
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(library.tagsPath, now - std::chrono::hours(2));
        fs::last_write_time(library.definition, now - std::chrono::hours(1));
        c.change(library.tagsPath);
        const ino_t tagsFile = inodeOf(library.tagsPath);

        Signal asked, gone;
        Child start([&] {
            QV_LockWait::setBoundForTesting(std::chrono::milliseconds(200));
            LogCapture log;
            Library::Start start(library);
            std::string answer = inodeOf(library.tagsPath) == tagsFile ? "kept" : "replaced";
            if (start.database.waitsForAnotherProgram()) answer += ", waits";
            else answer += ", said " + std::to_string(log.count("another instance has it open")) + " time(s)";
            asked.give();
            if (!gone.await()) return answer + "; never told that the other instance has gone";
            // The one that waits opens once the other instance has gone; the other goes on with what it has.
            if (!start.tickUntilReadable()) return answer + "; never opened";
            return answer + "; then " + std::to_string(start.groups()) + " groups";
        });
        if (!asked.await()) {
            start.endsWithin(std::chrono::seconds(0));
            running.endsWithin(std::chrono::seconds(0));
            FAIL() << "the start did not return";
        }
        go.give();
        EXPECT_EQ(running.end().answer, "");
        gone.give();
        const bool waits = c.startWhileOpen == std::string("kept, waits");
        EXPECT_EQ(start.end().answer, std::string(c.startWhileOpen) + "; then " + (waits ? built : older));
        EXPECT_EQ(library.vocabularyOfAStart(), built) << "the first start with no other instance builds it";
    }
}

}  // namespace other_process_holds_test
