#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Platform/Foundation/DesktopFolder.h"
#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"
#include "VoxarumFrame/Base/QV_STD_LogDestination.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace LogDestinationTests {

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Sets an environment variable for one test, or clears it; the old value comes back.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A fresh log state whose desktop and state folders are temporary; stderr is captured while a message is logged.
class LogDestination : public testing::Test {
protected:
    void SetUp() override {
        Platform::Foundation::setDesktopFolderForTesting(desktop.path().c_str());
        QV_STD::resetLogForTesting();
    }
    void TearDown() override {
        QV_STD::resetLogForTesting();
        Platform::Foundation::setDesktopFolderForTesting(nullptr);
    }
    std::string logAndCaptureStderr(const char* message) {
        testing::internal::CaptureStderr();
        QV_STD::printMessage(message);
        return testing::internal::GetCapturedStderr();
    }
    std::string stateLog() const { return state.file("Pindra3/Pindra3.log"); }
    std::string reports(bool found) const {
        const std::string path = desktop.file("Pindra3.log");
        return "log path:'" + path + "'\nchecking deskTopFile at: " + path + "\n" +
               (found ? "deskTopFile found at: " + path + "\n" : "");
    }

    TempFolder desktop, state;
    Environment root{"VOXARUM_ROOT", nullptr};
    Environment stateHome{"XDG_STATE_HOME", state.path().c_str()};
    Environment asked{"PINDRA3_LOG_TO_STDERR", nullptr};
};
}  // namespace

// Where the first message goes, by what the user set up: the desktop's file or marker folder first, then the
// terminal when asked for, else the state folder. The steps that look for the desktop file are reported on the
// terminal only when the user asked for the log there.
TEST_F(LogDestination, TheUsersSetUpChoosesThePlace) {
    enum Place { DesktopFile, MarkerFile, Terminal, StateFile };
    const struct {
        const char* what;
        bool desktopFile, marker;
        const char* asked;
        Place place;
    } cases[] = {
        {"nothing set up", false, false, nullptr, StateFile},
        {"asked with 0", false, false, "0", StateFile},
        {"asked", false, false, "1", Terminal},
        {"marker folder", false, true, nullptr, MarkerFile},
        {"marker folder, asked", false, true, "yes", MarkerFile},
        {"desktop file and marker", true, true, nullptr, DesktopFile},
        {"desktop file, asked", true, false, "1", DesktopFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(desktop.file("vost-log"));
        std::filesystem::remove_all(state.file("Pindra3"));
        std::filesystem::remove(desktop.file("Pindra3.log"));
        if (c.marker) std::filesystem::create_directory(desktop.file("vost-log"));
        if (c.desktopFile) std::ofstream(desktop.file("Pindra3.log")) << "old run\n";
        const Environment request("PINDRA3_LOG_TO_STDERR", c.asked);
        QV_STD::resetLogForTesting();

        const std::string err = logAndCaptureStderr("hello");
        const bool reported = c.asked && std::string(c.asked) != "0";
        const std::string inside = desktop.file("vost-log/Pindra3.log");
        switch (c.place) {
            case DesktopFile:
                EXPECT_EQ(readFile(desktop.file("Pindra3.log")), "hello\n");
                EXPECT_EQ(err, reported ? reports(true) : "");
                break;
            case MarkerFile:
                EXPECT_EQ(readFile(inside), "hello\n");
                EXPECT_EQ(err, reported ? reports(false) + "log path:'" + inside + "'\nno deskTopFile found\n" : "");
                break;
            case Terminal: EXPECT_EQ(err, reports(false) + "hello\n"); break;
            case StateFile:
                EXPECT_EQ(readFile(stateLog()), "hello\n");
                EXPECT_EQ(err, "");
                break;
        }
        EXPECT_EQ(std::filesystem::exists(stateLog()), c.place == StateFile);
    }
}

TEST_F(LogDestination, TheChoiceIsKeptForTheProcess) {
    const Environment request("PINDRA3_LOG_TO_STDERR", "1");
    logAndCaptureStderr("first");
    std::ofstream(desktop.file("Pindra3.log")) << "";
    EXPECT_EQ(logAndCaptureStderr("second"), "second\n");
}

TEST_F(LogDestination, NoDesktopAskedMeansStandardErrorWithoutReports) {
    const Environment request("PINDRA3_LOG_TO_STDERR", "1");
    Platform::Foundation::setDesktopFolderForTesting("");
    EXPECT_EQ(logAndCaptureStderr("plain"), "plain\n");
}

// Every process appends to the state folder's log; without any folder to hold it the log goes nowhere, and never to
// the terminal unasked.
TEST_F(LogDestination, TheStateFileIsSharedByProcessesAndNothingGoesToTheTerminalUnasked) {
    EXPECT_EQ(logAndCaptureStderr("first process"), "");
    QV_STD::resetLogForTesting();
    EXPECT_EQ(logAndCaptureStderr("second process"), "");
    EXPECT_EQ(readFile(stateLog()), "first process\nsecond process\n");

    const Environment noState("XDG_STATE_HOME", nullptr);
    const Environment noHome("HOME", nullptr);
    QV_STD::resetLogForTesting();
    EXPECT_EQ(logAndCaptureStderr("nowhere"), "");
    EXPECT_EQ(readFile(stateLog()), "first process\nsecond process\n");
}

// A trace goes where the log goes only when that is a file: the terminal gets none.
TEST_F(LogDestination, TracesGoToTheLogFileAndNeverToStandardError) {
    {
        const Environment request("PINDRA3_LOG_TO_STDERR", "1");
        testing::internal::CaptureStderr();
        QV_STD::printTrace("traced %d", 1);
        QV_STD::printMessage("logged %d", 2);
        QV_STD::printTrace("traced %d", 3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), reports(false) + "logged 2\n");
    }
    QV_STD::resetLogForTesting();
    testing::internal::CaptureStderr();
    QV_STD::printTrace("traced %d", 4);
    QV_STD::printMessage("logged %d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readFile(stateLog()), "traced 4\nlogged 5\n");
}

// What an audio thread logs is not written by it: it waits until another thread logs or the engine idles, and then
// comes first, in the order it was logged.
TEST_F(LogDestination, TheAudioThreadsMessagesAreWrittenByTheNextOtherThread) {
    QV_STD::printMessage("before");
    {
        const QV_STD::AudioThreadLogScope audio;
        QV_STD::printMessage("audio %d", 1);
        QV_STD::printMessage("audio %d", 2);
        QV_STD::flushAudioThreadLog();  // not on the audio thread itself
    }
    EXPECT_EQ(readFile(stateLog()), "before\n");
    QV_STD::printMessage("after");
    EXPECT_EQ(readFile(stateLog()), "before\naudio 1\naudio 2\nafter\n");

    {
        const QV_STD::AudioThreadLogScope audio;
        for (int i = 0; i < 40; ++i) QV_STD::printMessage("burst %d", i);
    }
    QV_STD::flushAudioThreadLog();
    const std::string log = readFile(stateLog());
    EXPECT_NE(log.find("burst 31\nNOTE: 8 log lines of the audio thread were left out\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("burst 32"), std::string::npos);
}

// The state folder's log keeps its bound whatever the folder holds. A long session (about three times the limit)
// logs in a process of its own, as a host does.
class LogBound : public LogDestination {
protected:
    static constexpr uint64_t kLimit = QV_STD::logging::kStateLogLimit;
    // A message is written in pieces of at most 251 bytes, the size checked after each; a note may follow.
    static constexpr uint64_t kBound = kLimit + 1024;

    std::string folder() const { return state.file("Pindra3"); }
    std::string log() const { return folder() + "/Pindra3.log"; }
    // "" once logged; what stood in the way otherwise.
    std::string logLongSession(bool asAnotherUser = false) {
        return child_process::Child([asAnotherUser] {
                   if (asAnotherUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                       return std::string("could not become another user");
                   QV_STD::resetLogForTesting();
                   for (int i = 0; i < 30000; ++i)
                       QV_STD::printMessage("message %d of a long session, %s", i,
                                            "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz");
                   return std::string();
               })
            .end()
            .answer;
    }
    static uint64_t sizeOf(const std::string& path) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : uint64_t(size);
    }
};

// Where the log cannot become "Pindra3.log.1" it starts afresh in place and says why; a link at either name is
// never written through, nor is what it points at changed.
TEST_F(LogBound, TheLogStaysWithinItsBoundWhateverTheFolderHolds) {
    enum Holds { NothingElse, AFolderNamedAsTheOlderLog, ALinkAtItsName, ALinkAtTheOlderName };
    const struct {
        const char* what;
        Holds holds;
    } cases[] = {
        {"the folder as made", NothingElse},
        {"a folder named Pindra3.log.1", AFolderNamedAsTheOlderLog},
        {"a link named Pindra3.log", ALinkAtItsName},
        {"a link named Pindra3.log.1", ALinkAtTheOlderName},
    };
    const std::string outside = state.file("outside.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        std::ofstream(outside) << "not the log's\n";
        if (c.holds == AFolderNamedAsTheOlderLog) {
            std::filesystem::create_directory(log() + ".1");
            std::ofstream(log() + ".1/kept.txt") << "kept\n";
        }
        if (c.holds == ALinkAtItsName) std::filesystem::create_symlink(outside, log());
        if (c.holds == ALinkAtTheOlderName) std::filesystem::create_symlink(outside, log() + ".1");

        ASSERT_EQ(logLongSession(), "");
        EXPECT_EQ(readFile(outside), "not the log's\n");
        if (c.holds == ALinkAtItsName) {
            EXPECT_TRUE(std::filesystem::is_symlink(log()));
            continue;
        }
        EXPECT_GT(sizeOf(log()), 0u);
        EXPECT_LE(sizeOf(log()), kBound);
        const std::string text = readFile(log());
        EXPECT_NE(text.find("message 29999 of a long session"), std::string::npos) << "the last message is kept";
        if (c.holds == AFolderNamedAsTheOlderLog) {
            EXPECT_EQ(readFile(log() + ".1/kept.txt"), "kept\n");
            EXPECT_NE(text.find("NOTE: the log could not be renamed to Pindra3.log.1 ("), std::string::npos) << "says why";
        } else {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log() + ".1")));
            EXPECT_LE(sizeOf(log() + ".1"), kBound);
        }
    }
}

// A state folder the user may not write (the log file in it writable) cannot take the older log either. As root the
// session runs as another user, who owns the folder and its log.
TEST_F(LogBound, ALogInAFolderItMayNotWriteStaysWithinItsBound) {
    std::filesystem::create_directories(folder());
    std::ofstream(log()) << "an earlier session\n";
    if (::geteuid() == 0) {
        // The other user must reach the folder through the temporary folders above it.
        ::chmod(state.path().c_str(), 0755);
        for (std::filesystem::path up = state.path(); up != up.root_path(); up = up.parent_path()) {
            struct stat status {};
            if (::stat(up.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
                GTEST_SKIP() << up << " is closed to other users";
        }
        ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(log().c_str(), 65534, 65534), 0);
    }
    ::chmod(folder().c_str(), 0555);
    const std::string answer = logLongSession(true);
    ::chmod(folder().c_str(), 0755);
    ASSERT_EQ(answer, "");
    EXPECT_GT(sizeOf(log()), sizeof "an earlier session") << "the session reached its log";
    EXPECT_LE(sizeOf(log()), kBound);
    EXPECT_NE(readFile(log()).find("NOTE: the log could not be renamed to Pindra3.log.1 ("), std::string::npos);
}

}  // namespace LogDestinationTests
