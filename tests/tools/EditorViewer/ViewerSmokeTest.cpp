// The viewer under an X server of the test's own: its window opens, a frame is painted, it ends with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

extern char** environ;

namespace {

// Runs the program with the arguments, standard error to the file; the exit code, or -1 when it did not exit.
int runViewerProgram(std::vector<std::string> arguments, const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(EditorViewer, OpensPaintsAFrameAndExitsCleanly) {
    VOXARUM_START_XVFB(xvfb);
    TempFolder folder;
    const std::string errors = folder.file("viewer.log");
    for (const char* scale : {"1", "2"}) {
        const int code = runViewerProgram({PINDRA3_EDITOR_VIEWER, "--frames", "20", "--scale", scale}, errors);
        std::ifstream log(errors);
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_EQ(code, 0) << text.str();
        EXPECT_NE(text.str().find("pindra3_editor_viewer: 20 frames"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find(", painted"), std::string::npos) << text.str();
    }
    // A bad option is refused before any window opens.
    EXPECT_EQ(runViewerProgram({PINDRA3_EDITOR_VIEWER, "--scale", "zero"}, errors), 2);
}

}  // namespace
