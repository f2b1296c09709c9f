// Pumping a window's events allocates nothing once the window is open.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Window.h"
#include "support/HeapCounter.h"
#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>

namespace {

namespace XKind = Platform::AppKit::XKind;

TEST(X11EventAllocation, PumpingEventsAllocatesNothing) {
    VOXARUM_START_XVFB(xvfb);
    Display* peer = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(peer, nullptr);
    std::string error;
    auto window = Platform::AppKit::makeX11Window(0, {200, 100}, 1.0, "allocation", error);
    ASSERT_TRUE(window) << error;
    int motions = 0;
    // The handler only counts, so an allocation measured below can't come from the test's own
    // callback.
    window->setEventHandler([&motions](const Platform::AppKit::InputEvent& event) {
        if (event.kind == XKind::kMotion) ++motions;
    });
    // Handles the events caused by opening the window before the measurement starts.
    window->pumpEvents();

    for (int i = 0; i < 50; ++i) {
        XEvent motion{};
        motion.xmotion.type = MotionNotify;
        motion.xmotion.window = window->handle();
        motion.xmotion.x = i;
        motion.xmotion.y = i;
        XSendEvent(peer, window->handle(), False, PointerMotionMask, &motion);
    }
    // All 50 motions have reached the server before the counter is read, so sending them stays
    // outside the measured part.
    XSync(peer, False);

    const long before = gHeapAllocations.load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (motions < 50 && std::chrono::steady_clock::now() < end) {
        window->pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Checked together with the motion count: zero allocations would prove nothing if the events
    // had never arrived.
    EXPECT_EQ(gHeapAllocations.load(), before);
    EXPECT_EQ(motions, 50);
    window.reset();
    XCloseDisplay(peer);
}

}  // namespace
