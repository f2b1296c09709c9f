// Every Command, Control and Option gesture of the editors, made as a user makes it on Linux: real X events sent
// to the editor's window in a host's window under a private Xvfb, read by the editor's own connection and handed
// through the native view and the view manager to the control under the pointer. Ctrl gives Command for the
// pointer as for keys, Super gives Control with the left button, the right button gives Control, Alt gives Option.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Input/QV_KeyCodes.h"
#include "support/XvfbDisplay.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"

// Last: Xlib's macros (None, KeyPress, ...) would rename the editor's own names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace GesturesX11Tests {

namespace {

using LinuxEditorRig::RecordingLinuxViewMan;

// The control under the pointer: what its press carried and whether the drag reached it.
class GestureProbe : public QV_ViewControl {
public:
    GestureProbe(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}
    bool mouseDown(vecT<float>, uint32_t modifiers) override {
        presses.push_back(modifiers);
        return true;  // keeps the mouse, as the editors do for their drags
    }
    std::vector<uint32_t> presses;
};

struct PointerGesture {
    const char* gesture;  // as the editors name it
    unsigned int button;  // X button: 1 left, 3 right
    unsigned int state;   // X modifier mask held
    bool drags;
    uint32_t bits;        // what the control's press carries
};

const PointerGesture kPointerGestures[] = {
    {"preset list: Command-click toggles a row", 1, ControlMask, false, QV_Keys::kCommand},
    {"preset list: Shift-Command drag exports an archive", 1, ShiftMask | ControlMask, true,
     QV_Keys::kShift | QV_Keys::kCommand},
    {"step editor: Command-drag (modifier-draw mode)", 1, ControlMask, true, QV_Keys::kCommand},
    {"step editor: Option-drag", 1, Mod1Mask, true, QV_Keys::kOption},
    {"multi-stage envelope: Command-press erases or inserts a point", 1, ControlMask, false, QV_Keys::kCommand},
    {"multi-stage envelope: Option-press paints levels, Option on a segment straightens all", 1, Mod1Mask, true,
     QV_Keys::kOption},
    {"wave set: Command-drag and Option-drag of values and points", 1, ControlMask | Mod1Mask, true,
     QV_Keys::kCommand | QV_Keys::kOption},
    {"wave set: Control-Command click inserts or removes a point (left button)", 1, Mod4Mask | ControlMask, false,
     QV_Keys::kControl | QV_Keys::kCommand},
    {"wave set: Control-Command click inserts or removes a point (right button)", 3, ControlMask, false,
     QV_Keys::kControl | QV_Keys::kCommand},
    {"every editor: Control-click opens the context menu (left button)", 1, Mod4Mask, false, QV_Keys::kControl},
    {"every editor: Control-click opens the context menu (right button)", 3, 0, false, QV_Keys::kControl},
    {"segment envelope: Control-drag sets the ratchet (left button)", 1, Mod4Mask, true, QV_Keys::kControl},
    {"segment envelope: Control-drag sets the ratchet (right button)", 3, 0, true, QV_Keys::kControl},
    {"spline editor: Option-click adds a point, Option-drag moves a run or smooths", 1, Mod1Mask, true,
     QV_Keys::kOption},
    {"spline editor: Shift-Option drag", 1, ShiftMask | Mod1Mask, true, QV_Keys::kShift | QV_Keys::kOption},
};

struct WheelGesture {
    const char* gesture;
    unsigned int state;
    uint32_t bits;
};

const WheelGesture kWheelGestures[] = {
    {"Control with the wheel", Mod4Mask, QV_Keys::kControl},
};

struct KeyGesture {
    const char* gesture;
    KeySym keysym;
    unsigned int state;
    uint32_t code;
    uint32_t bits;
};

const KeyGesture kKeyGestures[] = {
    {"Command-c copies", XK_c, ControlMask, 'c', QV_Keys::kCommand},
    {"Command-v pastes", XK_v, ControlMask, 'v', QV_Keys::kCommand},
    {"step editor: Command-a selects all steps", XK_a, ControlMask, 'a', QV_Keys::kCommand},
    {"step editor: Command-3 selects every third step", XK_3, ControlMask, '3', QV_Keys::kCommand},
    {"step editor: Command-Left rotates the selection", XK_Left, ControlMask, uint32_t(QV_Keys::kLeft),
     QV_Keys::kCommand},
    {"segment envelope, spline editor: Option-Right moves the selection", XK_Right, Mod1Mask,
     uint32_t(QV_Keys::kRight), QV_Keys::kOption},
};

// The editor in a host's window on the test's X server, and the hand that sends it events.
struct X11Editor {
    Display* host = nullptr;
    Window parent = 0;
    Platform::CoreFoundation::RunLoop loop;
    ViewManFixtures::FakeEngineInterface engine;
    // Goes before the host's window, which would take the editor's child window with it.
    std::unique_ptr<QV_LinuxView> view = std::make_unique<QV_LinuxView>();
    RecordingLinuxViewMan* viewMan = nullptr;
    GestureProbe* probe = nullptr;
    Time time = 1000;

    bool open(const std::string& display) {
        host = XOpenDisplay(display.c_str());
        if (!host) return false;
        parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 320, 240, 0, 0, 0);
        XMapWindow(host, parent);
        XSync(host, False);
        viewMan = new RecordingLinuxViewMan(&engine, 0, view.get(), nullptr, &loop);
        viewMan->passPresses = true;
        view->setViewMan(viewMan, true);
        if (!view->embed(parent, {0, 0, 320, 240}) || !view->getWindow()) return false;
        probe = new GestureProbe(viewMan, {0, 0, 320, 240});
        viewMan->addControlToTree(probe, nullptr);
        probe->setVisible(true, QV_ViewControl::kAllLayers, false);
        // Out of edit mode a press reaches the control's own handling.
        probe->setEditMode(false);
        return true;
    }
    ~X11Editor() {
        view->detach();
        view.reset();
        if (host) {
            XDestroyWindow(host, parent);
            XCloseDisplay(host);
        }
    }

    Window window() const { return Window(view->getWindow()->handle()); }

    // One event as the server hands it to the window; later events come later, never as a double click.
    void send(XEvent& event, long mask) {
        event.xany.window = window();
        XSendEvent(host, window(), False, mask, &event);
        XSync(host, False);
    }
    void button(int type, unsigned int number, unsigned int state, int x, int y) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.root = DefaultRootWindow(host);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = number;
        event.xbutton.state = state;
        event.xbutton.time = time += 1000;
        event.xbutton.same_screen = True;
        send(event, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    void motion(unsigned int state, int x, int y) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.root = DefaultRootWindow(host);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.time = time += 10;
        event.xmotion.same_screen = True;
        send(event, PointerMotionMask | ButtonMotionMask);
    }
    void key(KeySym keysym, unsigned int state) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.root = DefaultRootWindow(host);
        event.xkey.keycode = XKeysymToKeycode(host, keysym);
        event.xkey.state = state;
        event.xkey.time = time += 1000;
        event.xkey.same_screen = True;
        send(event, KeyPressMask);
    }
    // The editor's connection reads what the server sent, as the host's idle call makes it do.
    bool pumpUntil(const std::function<bool()>& arrived) {
        using Clock = Platform::CoreFoundation::RunLoop::Clock;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!arrived() && Clock::now() < until) {
            loop.runFor(0.01);
            view->getWindow()->pumpEvents();
        }
        return arrived();
    }
};

unsigned int buttonMask(unsigned int button) { return button == 3 ? Button3Mask : Button1Mask; }

TEST(LinuxGesturesX11, EveryCommandControlAndOptionGestureIsMadeWithAMouseAndKeys) {
    VOXARUM_START_XVFB(xvfb);
    X11Editor editor;
    ASSERT_TRUE(editor.open(xvfb.name()));

    for (const PointerGesture& g : kPointerGestures) {
        SCOPED_TRACE(g.gesture);
        editor.probe->presses.clear();
        editor.viewMan->drags.clear();
        const int releases = editor.viewMan->releases;
        editor.button(ButtonPress, g.button, g.state, 100, 100);
        ASSERT_TRUE(editor.pumpUntil([&] { return !editor.probe->presses.empty(); }))
            << "the press never came; the view manager saw " << editor.viewMan->presses.size();
        EXPECT_EQ(editor.probe->presses[0], g.bits);
        if (g.drags) {
            editor.motion(g.state | buttonMask(g.button), 130, 90);
            EXPECT_TRUE(editor.pumpUntil([&] { return !editor.viewMan->drags.empty(); })) << "the drag never came";
        }
        editor.button(ButtonRelease, g.button, g.state | buttonMask(g.button), 130, 90);
        EXPECT_TRUE(editor.pumpUntil([&] { return editor.viewMan->releases > releases; })) << "no release";
    }

    for (const WheelGesture& g : kWheelGestures) {
        SCOPED_TRACE(g.gesture);
        editor.viewMan->wheels.clear();
        editor.button(ButtonPress, 4, g.state, 100, 100);
        editor.button(ButtonRelease, 4, g.state, 100, 100);
        ASSERT_TRUE(editor.pumpUntil([&] { return !editor.viewMan->wheels.empty(); })) << "the wheel never came";
        EXPECT_EQ(editor.viewMan->wheels[0].modifiers, g.bits);
    }

    for (const KeyGesture& g : kKeyGestures) {
        SCOPED_TRACE(g.gesture);
        editor.viewMan->keys.clear();
        editor.key(g.keysym, g.state);
        ASSERT_TRUE(editor.pumpUntil([&] { return !editor.viewMan->keys.empty(); })) << "the key never came";
        EXPECT_EQ(editor.viewMan->keys[0].code, g.code);
        EXPECT_EQ(editor.viewMan->keys[0].modifiers, g.bits);
    }
}

}  // namespace

}  // namespace GesturesX11Tests
