// The editor's native view in a host's X11 window, under a private Xvfb: embedding makes its child window, the
// connection is watched by the view manager's run loop while attached, a frame is painted and presented, and
// synthetic X events reach the editor with its own key codes and modifier bits.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "support/XvfbDisplay.h"

// Last: Xlib's macros (None, KeyPress, ...) would rename the editor's own names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using LinuxEditorRig::RecordingLinuxViewMan;

TEST(LinuxViewX11, TheViewEmbedsInTheHostsWindowPaintsAndTakesItsEvents) {
    VOXARUM_START_XVFB(xvfb);
    Display* host = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(host, nullptr);
    const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(host, parent);
    XSync(host, False);

    using Clock = Platform::CoreFoundation::RunLoop::Clock;
    Platform::CoreFoundation::RunLoop loop;
    ViewManFixtures::FakeEngineInterface engine;
    {
        QV_LinuxView view;
        auto* viewMan = new RecordingLinuxViewMan(&engine, 0, &view, nullptr, &loop);
        view.setViewMan(viewMan, true);
        ASSERT_TRUE(view.embed(parent, {0, 0, 320, 240}));
        ASSERT_NE(view.getWindow(), nullptr);
        EXPECT_FALSE(view.getWindow()->isOffscreen());
        EXPECT_EQ(viewMan->getWindow(), view.getWindow());
        EXPECT_EQ(loop.descriptorCount(), 1u);

        auto* root = new EditorTickFixtures::RecordingControl(viewMan, {0, 0, 320, 240});
        viewMan->addControlToTree(root, nullptr);
        viewMan->redrawAll();
        viewMan->redrawRegion(nullptr);
        view.displayIfNeeded();
        EXPECT_FALSE(root->painted.empty());

        XEvent key{};
        key.xkey.type = KeyPress;
        key.xkey.window = Window(view.getWindow()->handle());
        key.xkey.keycode = XKeysymToKeycode(host, XK_z);
        key.xkey.state = ControlMask;
        key.xkey.same_screen = True;
        XSendEvent(host, key.xkey.window, False, KeyPressMask, &key);
        XSync(host, False);
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (viewMan->keys.empty() && Clock::now() < until) {
            loop.runFor(0.02);
            view.getWindow()->pumpEvents();  // as the host's idle call does
        }
        ASSERT_EQ(viewMan->keys.size(), 1u);
        EXPECT_EQ(viewMan->keys[0].code, uint32_t('z'));
        EXPECT_EQ(viewMan->keys[0].modifiers, QV_Keys::kCommand);

        view.detach();
        EXPECT_EQ(loop.descriptorCount(), 0u);
    }
    XDestroyWindow(host, parent);
    XCloseDisplay(host);
}
