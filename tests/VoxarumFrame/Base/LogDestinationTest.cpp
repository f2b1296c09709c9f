#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Foundation/DesktopFolder.h"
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

// A fresh log state whose desktop is a temporary folder; stderr is captured while a message is logged.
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

    TempFolder desktop;
};
}  // namespace

TEST_F(LogDestination, MarkerFolderReceivesTheLogFile) {
    std::filesystem::create_directory(desktop.file("vost-log"));
    std::string err = logAndCaptureStderr("hello");
    const std::string inside = desktop.file("vost-log/Pindra3.log");
    EXPECT_EQ(err, "log path:'" + desktop.file("Pindra3.log") + "'\nchecking deskTopFile at: " +
                       desktop.file("Pindra3.log") + "\nlog path:'" + inside + "'\nno deskTopFile found\n");
    EXPECT_EQ(readFile(inside), "hello\n");
}

TEST_F(LogDestination, DesktopFileWinsAndIsStartedAfresh) {
    std::filesystem::create_directory(desktop.file("vost-log"));
    std::ofstream(desktop.file("Pindra3.log")) << "old run\n";
    std::string err = logAndCaptureStderr("new run");
    EXPECT_NE(err.find("deskTopFile found at: " + desktop.file("Pindra3.log") + "\n"), std::string::npos);
    EXPECT_EQ(readFile(desktop.file("Pindra3.log")), "new run\n");
    EXPECT_FALSE(std::filesystem::exists(desktop.file("vost-log/Pindra3.log")));
}

TEST_F(LogDestination, WithoutEitherTheLogGoesToStandardErrorAndTheChoiceIsKept) {
    std::string err = logAndCaptureStderr("first");
    EXPECT_EQ(err, "log path:'" + desktop.file("Pindra3.log") + "'\nchecking deskTopFile at: " +
                       desktop.file("Pindra3.log") + "\nfirst\n");
    std::ofstream(desktop.file("Pindra3.log")) << "";
    EXPECT_EQ(logAndCaptureStderr("second"), "second\n");
}

TEST_F(LogDestination, NoDesktopMeansStandardErrorWithoutReports) {
    Platform::Foundation::setDesktopFolderForTesting("");
    EXPECT_EQ(logAndCaptureStderr("plain"), "plain\n");
}

// A trace goes where the log goes only when that is a file the user asked for: the terminal gets none.
TEST_F(LogDestination, TracesGoToTheLogFileAndNeverToStandardError) {
    testing::internal::CaptureStderr();
    QV_STD::printTrace("traced %d", 1);
    QV_STD::printMessage("logged %d", 2);
    QV_STD::printTrace("traced %d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "log path:'" + desktop.file("Pindra3.log") +
                                                          "'\nchecking deskTopFile at: " + desktop.file("Pindra3.log") +
                                                          "\nlogged 2\n");

    QV_STD::resetLogForTesting();
    std::ofstream(desktop.file("Pindra3.log")) << "";
    testing::internal::CaptureStderr();
    QV_STD::printTrace("traced %d", 4);
    QV_STD::printMessage("logged %d", 5);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(desktop.file("Pindra3.log")), "traced 4\nlogged 5\n");
}

}  // namespace LogDestinationTests
