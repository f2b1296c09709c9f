/*
 * Checks over a real X connection to a virtual display that a window's cursor follows the
 * application's current pointer without causing X errors. An X11WindowCursor lives in an inner
 * scope while a counting handler stands in for Xlib's own, and pointers set through Cursor should
 * reach the window during that time. The scope ends before the window and the connection it uses
 * are released.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/AppKit/Cursor.h"
#include "Platform/AppKit/X11Cursor.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, Status) would break other headers.
#include <X11/Xlib.h>

namespace {

int gCursorXErrors = 0;
int countCursorXError(Display*, XErrorEvent*) {
    ++gCursorXErrors;
    return 0;
}

}  // namespace

TEST(CursorX11, AWindowShowsEveryKindOfPointerWithoutXErrors) {
    XvfbDisplay xvfb;
    if (!xvfb.available()) GTEST_SKIP() << xvfb.skipReason();
    Display* display = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, window);
    gCursorXErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countCursorXError);

    using Platform::AppKit::Cursor;
    using Platform::AppKit::SystemPointer;
    Cursor::system(SystemPointer::Crosshair)->set();
    {
        Platform::AppKit::X11WindowCursor shown(display, window);
        EXPECT_NE(shown.shownCursor(), 0u);  // the current pointer is shown from the start
        for (int pointer = 0; pointer <= int(SystemPointer::OpenHand); ++pointer) {
            const unsigned long before = shown.shownCursor();
            Cursor::system(SystemPointer(pointer))->set();
            // Crosshair is exempt because it was set before the loop: if it is also the first
            // value, the shown cursor need not change.
            if (pointer != int(SystemPointer::Crosshair)) EXPECT_NE(shown.shownCursor(), before) << pointer;
        }
        auto bitmap = std::make_shared<Platform::CoreGraphics::Image>();
        bitmap->width = bitmap->height = 8;
        bitmap->pixels.assign(8 * 8 * 4, 0xC0);
        Cursor::fromImage("Tool.Pen", bitmap, {16, 16}, {3, 3})->set();
        Cursor::blank()->set();
        // X errors arrive asynchronously. XSync waits until the server has processed the requests,
        // so their errors are counted before the check.
        XSync(display, False);
        EXPECT_EQ(gCursorXErrors, 0);
    }
    // The follower is gone: a new pointer reaches no window and no X call.
    Cursor::system(SystemPointer::Arrow)->set();
    XSetErrorHandler(previous);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
