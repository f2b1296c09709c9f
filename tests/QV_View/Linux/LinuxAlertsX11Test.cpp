#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Platform/AppKit/AlertPanel.h"
#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Display.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, Status) would break the editor's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace LinuxAlertsX11Tests {

namespace {

// The viewable child window of the editor's window (the alert); None while there is none.
Window findAlert(Display* display, Window editor, int& width, int& height) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(display, editor, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            found = children[i];
            width = attributes.width;
            height = attributes.height;
        }
    }
    if (children) XFree(children);
    return found;
}

// What a person does to the alert, from a connection of its own: presses the key, or (key 0) clicks at a point
// measured from the alert's bottom right corner. Answers 0 when it acted.
int answerAlert(const std::string& displayName, Window editor, KeySym key, int fromRight, int fromBottom) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return 1;
    int width = 0, height = 0;
    Window alert = None;
    for (int tries = 0; tries < 500 && alert == None; ++tries) {
        alert = findAlert(display, editor, width, height);
        if (alert == None) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (alert == None) return 2;
    if (key != 0) {
        XEvent press{};
        press.xkey.type = KeyPress;
        press.xkey.window = alert;
        press.xkey.root = DefaultRootWindow(display);
        press.xkey.keycode = XKeysymToKeycode(display, key);
        press.xkey.same_screen = True;
        XSendEvent(display, alert, False, KeyPressMask, &press);
    } else {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent click{};
            click.xbutton.type = type;
            click.xbutton.window = alert;
            click.xbutton.root = DefaultRootWindow(display);
            click.xbutton.x = width - fromRight;
            click.xbutton.y = height - fromBottom;
            click.xbutton.button = Button1;
            click.xbutton.same_screen = True;
            XSendEvent(display, alert, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &click);
        }
    }
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

// The person works in a process of its own: Xlib is not used from two threads here.
pid_t startPerson(const std::string& displayName, Window editor, KeySym key, int fromRight, int fromBottom) {
    const pid_t pid = fork();
    if (pid == 0) _exit(answerAlert(displayName, editor, key, fromRight, fromBottom));
    return pid;
}

}  // namespace

TEST(LinuxAlertsX11, ReturnEscapeAndClicksAnswerTheAlertDrawnIntoTheEditorWindow) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::unique_ptr<Platform::AppKit::NativeWindow> editorWindow =
        Platform::AppKit::makeX11Window(0, {500, 300}, 1.0, "alert test", error);
    ASSERT_NE(editorWindow, nullptr) << error;
    EXPECT_EQ(editorWindow->alertPresenter(), nullptr);  // nobody to answer: no button, logged
    editorWindow->setDrawsAlerts(true);
    Platform::AppKit::AlertPresenter* presenter = editorWindow->alertPresenter();
    ASSERT_NE(presenter, nullptr);
    const Window editor = Window(editorWindow->handle());

    struct Case {
        KeySym key;
        int fromRight;  // a click this far from the right edge (16 padding, 80-wide buttons, 8 apart)
        size_t index;
    } cases[] = {{XK_Return, 0, 0}, {XK_Escape, 0, 2}, {0, 16 + 40, 0}, {0, 16 + 80 + 8 + 40, 1}};
    for (const Case& c : cases) {
        const pid_t person = startPerson(xvfb.name(), editor, c.key, c.fromRight, 16 + 13);
        ASSERT_GT(person, 0);
        const Platform::AppKit::AlertPanelAnswer answer =
            presenter->present({"Save changes?", "The preset was changed.", {"Yes", "No", "Cancels"}, 3, 2});
        int status = -1;
        waitpid(person, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(answer.answered) << c.key << " " << c.fromRight;
        EXPECT_EQ(answer.index, c.index) << c.key << " " << c.fromRight;
        std::shared_ptr<Platform::AppKit::X11Display> connection = Platform::AppKit::X11Display::acquire(error);
        int width = 0, height = 0;
        EXPECT_EQ(findAlert(connection->display(), editor, width, height), None);
    }
}

// Xlib's macros end with this file: in a unity batch the sources after it use these words as names.
#undef None
#undef Bool
#undef Status
#undef Success
#undef True
#undef False
#undef Always

}  // namespace LinuxAlertsX11Tests
