/*
 * Drives a real popup menu on a virtual X server and checks which item value reaches the menu's
 * owner. A forked child plays the user: it polls the root window's children until the popup is
 * viewable, then sends it synthetic key and button events. The parent meanwhile sits in
 * QV_PopupMenu::show, so the child has to be started first. The child's exit code tells whether it
 * clicked, and the owner's recorder tells what was chosen. At the end a fresh connection takes the
 * pointer and keyboard grabs to show that the menu gave them back.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Display.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Input/MenuChoiceRecorder.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Linux/QV_PopupMenu.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, Status) would break the editor's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The viewable override-redirect window of another client's popup; None when there is none.
Window findPopup(Display* display, int& x, int& y) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    // A zero result means the query failed and there is no child list to free, so returning here
    // leaks nothing.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        // The window manager leaves override-redirect windows alone, which is how menus are
        // usually made. The attributes' position is relative to the parent, here the root, so x
        // and y come out as root coordinates. They stay unchanged when nothing matches.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable) {
            found = children[i];
            x = attributes.x;
            y = attributes.y;
        }
    }
    // The list is allocated by Xlib and stays null when the root has no children.
    if (children) XFree(children);
    return found;
}

// What a person does to the open popup, from a connection of its own: optionally presses Alt, then clicks at a
// point of the popup. Answers 0 when it clicked.
int clickPopup(const std::string& displayName, bool holdAlt, int localX, int localY) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return 1;
    int x = 0, y = 0;
    Window popup = None;
    // The child may run before the parent has mapped the popup, so it polls: 500 tries 10 ms apart
    // give it about five seconds. Results 1 (no connection) and 2 (no popup) become the child's
    // exit status.
    for (int tries = 0; tries < 500 && popup == None; ++tries) {
        popup = findPopup(display, x, y);
        if (popup == None) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (popup == None) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the grabs are taken after mapping
    const unsigned state = holdAlt ? Mod1Mask : 0;
    if (holdAlt) {
        // A sent event does not change the server's own keyboard state. The menu learns of Alt
        // from this key press and from Mod1Mask in the click's state, so both are filled in.
        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.window = popup;
        key.xkey.root = DefaultRootWindow(display);
        key.xkey.keycode = XKeysymToKeycode(display, XK_Alt_L);
        key.xkey.same_screen = True;
        XSendEvent(display, popup, False, KeyPressMask, &key);
    }
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent click{};
        click.xbutton.type = type;
        click.xbutton.window = popup;
        click.xbutton.root = DefaultRootWindow(display);
        click.xbutton.x = localX;
        click.xbutton.y = localY;
        // Root coordinates are the popup's origin plus the local point: a popup at (100, 80)
        // clicked at local (30, 37) gives (130, 117).
        click.xbutton.x_root = x + localX;
        click.xbutton.y_root = y + localY;
        click.xbutton.button = Button1;
        // In X the state of a button event describes the moment just before it. The press
        // therefore lacks Button1Mask and the release carries it.
        click.xbutton.state = state | (type == ButtonRelease ? Button1Mask : 0);
        click.xbutton.same_screen = True;
        XSendEvent(display, popup, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &click);
    }
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

// The person works in a process of its own: Xlib is not used from two threads here.
pid_t startPerson(const std::string& displayName, bool holdAlt, int localX, int localY) {
    const pid_t pid = fork();
    // _exit skips the exit handlers and stream flushing inherited from the test process, which
    // would otherwise run a second time in the child. A failed fork returns -1, which the caller
    // asserts against.
    if (pid == 0) _exit(clickPopup(displayName, holdAlt, localX, localY));
    return pid;
}

}  // namespace

TEST(PopupMenuX11, AClickOnAnItemReachesTheOwnerAndTheGrabsAreReleased) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::unique_ptr<Platform::AppKit::NativeWindow> editorWindow =
        Platform::AppKit::makeX11Window(0, {400, 300}, 1.0, "popup test", error);
    ASSERT_NE(editorWindow, nullptr) << error;
    ASSERT_NE(editorWindow->menuPresenter(), nullptr);
    // The pointer is put on the same point, {60, 50}, at which the menus below are opened.
    editorWindow->warpPointer({60, 50});
    std::shared_ptr<Platform::AppKit::X11Display> connection = Platform::AppKit::X11Display::acquire(error);
    Display* display = connection->display();
    XSync(display, False);

    struct Case {
        bool holdAlt;
        int row;  // rows of 22 points below the popup's 4-point margin
        int32_t value;
    };
    // Rows without Alt: Cut, Copy, Paste; with Alt: Cut, Copy, Paste and Match.
    for (const Case& c : {Case{false, 1, 11}, Case{true, 2, 13}}) {
        ControlFixtures::Editor editor;
        auto* owner = new MenuChoiceRecorder<ControlFixtures::TableControl>(&editor.host, {0, 0, 40, 40});
        editor.root->addControl(owner, QV_ViewControl::kAllLayers, false);
        vecT<float> point{60, 50};
        editor.host.beginMenu(owner, &point, 0);
        editor.host.addMenuItem(0, 10, "Cut", nullptr, 0, 0);
        editor.host.addMenuItem(0, 11, "Copy", nullptr, 0, 0);
        // Items 12 and 13 form a pair sharing one row: the hidden one takes no row of its own and
        // replaces the one before it while Alt is down. Row 2 thus yields 12 without Alt and 13
        // with it.
        editor.host.addMenuItem(0, 12, "Paste", nullptr, QV_MenuTable::kHasAlternate, 0);
        editor.host.addMenuItem(0, 13, "Paste and Match", nullptr, QV_MenuTable::kHidden, 0);

        // The click lands in the middle of a row: row 1 spans 26 to 48, so y is 4 + 22 + 11 = 37;
        // row 2 gives 59.
        const pid_t person = startPerson(xvfb.name(), c.holdAlt, 30, 4 + 22 * c.row + 11);
        ASSERT_GT(person, 0);
        QV_PopupMenu::show(editor.host, 0, *editorWindow->menuPresenter());
        // With -1 as the start value WIFEXITED is false, so a waitpid that fails also fails the
        // expectation.
        int status = -1;
        waitpid(person, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(owner->chosenValues, std::vector<int32_t>{c.value});
        int x = 0, y = 0;
        EXPECT_EQ(findPopup(display, x, y), None);
    }

    // Another client can take both grabs now.
    Display* other = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(other, nullptr);
    const Window otherRoot = DefaultRootWindow(other);
    // While another client holds the pointer this call answers AlreadyGrabbed. A client may grab
    // again what it already holds, so the check needs a connection of its own.
    EXPECT_EQ(XGrabPointer(other, otherRoot, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                           CurrentTime),
              GrabSuccess);
    EXPECT_EQ(XGrabKeyboard(other, otherRoot, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XUngrabKeyboard(other, CurrentTime);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
}
