// The viewer under an X server of the test's own: its window opens, a frame is painted, it ends with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/XvfbDisplay.h"

// Xlib's macros would rename the project's own names: it comes last.
#include <X11/Xlib.h>

extern char** environ;

namespace {

// Starts the program with the arguments, standard error to the file; its process id, or -1.
pid_t startViewerProgram(std::vector<std::string> arguments, const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : pid;
}

// The exit code, or -1 when the program did not exit by itself.
int waitForViewerProgram(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int runViewerProgram(std::vector<std::string> arguments, const std::string& errorFile) {
    return waitForViewerProgram(startViewerProgram(std::move(arguments), errorFile));
}

std::string viewerLogText(const std::string& errorFile) {
    std::ifstream log(errorFile);
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

TEST(EditorViewer, OpensPaintsAFrameAndExitsCleanly) {
    VOXARUM_START_XVFB(xvfb);
    TempFolder folder;
    const std::string errors = folder.file("viewer.log");
    for (const char* scale : {"1", "2"}) {
        const int code = runViewerProgram({PINDRA3_EDITOR_VIEWER, "--frames", "20", "--scale", scale}, errors);
        const std::string text = viewerLogText(errors);
        EXPECT_EQ(code, 0) << text;
        EXPECT_NE(text.find("pindra3_editor_viewer: 20 frames"), std::string::npos) << text;
        EXPECT_NE(text.find(", painted"), std::string::npos) << text;
    }
    // A bad option is refused before any window opens.
    EXPECT_EQ(runViewerProgram({PINDRA3_EDITOR_VIEWER, "--scale", "zero"}, errors), 2);
}

}  // namespace

namespace {

// The viewer's top-level window on the server, once it is mapped; 0 until then.
Window findViewerWindow(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::string(name) == "Pindra3 editor" && XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        XFree(children);
    }
    return found;
}

// Every file or folder below the folder.
size_t viewerLeftovers(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder)) ++count;
    return count;
}

}  // namespace

// The window manager's close button ends the viewer as --frames does; so does a signal to stop. Either way its
// temporary skin folder goes.
TEST(EditorViewer, TheCloseButtonOrAStopSignalEndsItAndItsTemporaryFolderGoes) {
    VOXARUM_START_XVFB(xvfb);
    Display* display = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(display, nullptr);
    // A window that goes while it is looked at is no error here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    TempFolder logs;
    const std::string errors = logs.file("viewer.log");
    for (const char* ending : {"close button", "SIGTERM"}) {
        TempFolder temporary;
        const char* previous = std::getenv("TMPDIR");
        const std::string kept = previous ? previous : "";
        setenv("TMPDIR", temporary.path().c_str(), 1);
        const pid_t viewer = startViewerProgram({PINDRA3_EDITOR_VIEWER}, errors);
        if (previous) setenv("TMPDIR", kept.c_str(), 1);
        else unsetenv("TMPDIR");
        ASSERT_GT(viewer, 0);

        // Waits for the window however long start-up takes on a loaded machine; the bound only ends a hung run.
        Window window = 0;
        for (int tries = 0; tries < 6000 && !window; ++tries) {
            window = findViewerWindow(display);
            if (!window) usleep(10000);
        }
        if (!window) kill(viewer, SIGKILL);
        ASSERT_NE(window, 0u) << ending << "\n" << viewerLogText(errors);
        EXPECT_GT(viewerLeftovers(temporary.path()), 0u) << "the skin is copied while the viewer runs";

        if (std::string(ending) == "SIGTERM") {
            kill(viewer, SIGTERM);
        } else {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = window;
            close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
            XSendEvent(display, window, False, NoEventMask, &close);
            XSync(display, False);
        }
        EXPECT_EQ(waitForViewerProgram(viewer), 0) << ending << "\n" << viewerLogText(errors);
        EXPECT_EQ(viewerLeftovers(temporary.path()), 0u) << ending;
    }
    XCloseDisplay(display);
}
