#include <gtest/gtest.h>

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

}  // namespace LogDestinationTests
