/*
 * Runs the pointer types through a real X window and checks that the shown cursor follows them.
 * Setting a Cursor makes it current, and a living X11WindowCursor passes it on to its window:
 * first each system pointer, then a bitmap and the blank one. An error trap spans everything from
 * the mapped window to its destruction, so a bad X call at any step shows in the final count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/AppKit/Cursor.h"
#include "Platform/AppKit/X11Cursor.h"
#include "Platform/AppKit/X11Display.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, Bool, Status) would break other headers.
#include <X11/Xlib.h>

TEST(CursorX11, AWindowShowsEveryKindOfPointerWithoutXErrors) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::shared_ptr<Platform::AppKit::X11Display> connection = Platform::AppKit::X11Display::acquire(error);
    ASSERT_NE(connection, nullptr) << error;
    Display* display = connection->display();
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, window);
    connection->beginErrorTrap();

    using Platform::AppKit::Cursor;
    using Platform::AppKit::SystemPointer;
    Cursor::system(SystemPointer::Crosshair)->set();
    {
        Platform::AppKit::X11WindowCursor shown(*connection, window);
        EXPECT_NE(shown.shownCursor(), 0u);  // the current pointer is shown from the start
        for (int pointer = 0; pointer <= int(SystemPointer::OpenHand); ++pointer) {
            const unsigned long before = shown.shownCursor();
            Cursor::system(SystemPointer(pointer))->set();
            // Crosshair was set before the loop; if it is also the first value, setting it again
            // changes nothing.
            if (pointer != int(SystemPointer::Crosshair)) {
                EXPECT_NE(shown.shownCursor(), before) << pointer;
            }
        }
        auto bitmap = std::make_shared<Platform::CoreGraphics::Image>();
        bitmap->width = bitmap->height = 8;
        // Four bytes for each of the 64 pixels, 256 in all.
        bitmap->pixels.assign(8 * 8 * 4, 0xC0);
        Cursor::fromImage("Tool.Pen", bitmap, {16, 16}, {3, 3})->set();
        Cursor::blank()->set();
    }
    // The follower is gone: a new pointer reaches no window and no X call.
    Cursor::system(SystemPointer::Arrow)->set();
    XDestroyWindow(display, window);
    EXPECT_EQ(connection->endErrorTrap(), 0);
}
