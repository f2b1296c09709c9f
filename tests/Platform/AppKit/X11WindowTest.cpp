// The X11 window under a private Xvfb: windows open as top-level or child windows, painted pixels reach the
// screen, events sent to the window come out as input events, and X errors or a lost server never end the process.
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Display.h"
#include "Platform/AppKit/X11Window.h"
#include "support/XvfbDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using Platform::AppKit::EventKind;
using Platform::AppKit::InputEvent;
using Platform::AppKit::Key;
using Platform::AppKit::NativeWindow;
namespace PhysicalModifier = Platform::AppKit::PhysicalModifier;
namespace XKind = Platform::AppKit::XKind;
namespace CG = Platform::CoreGraphics;

std::string gX11TestLog;
void collectX11TestLog(const char* line) {
    gX11TestLog += line;
    gX11TestLog += '\n';
}

// Collects the layer's log lines while it lives.
struct X11TestLogCapture {
    X11TestLogCapture() {
        gX11TestLog.clear();
        Platform::AppKit::setX11LogFunction(&collectX11TestLog);
    }
    ~X11TestLogCapture() { Platform::AppKit::setX11LogFunction(nullptr); }
};

// The test's own connection, as another program on the same server (the host) would have it.
struct X11TestPeer {
    explicit X11TestPeer(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~X11TestPeer() {
        if (display != nullptr) XCloseDisplay(display);
    }
    Display* display;
};

std::unique_ptr<NativeWindow> openX11TestWindow(uint64_t parent, CG::Size points, double scale) {
    std::string error;
    auto window = Platform::AppKit::makeX11Window(parent, points, scale, "X11 test", error);
    EXPECT_TRUE(window) << error;
    return window;
}

// Pumps until the predicate holds or the time passes.
std::vector<InputEvent> pumpX11TestEvents(NativeWindow& window,
                                          const std::function<bool(const std::vector<InputEvent>&)>& done,
                                          std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    std::vector<InputEvent> events;
    window.setEventHandler([&events](const InputEvent& event) { events.push_back(event); });
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done(events) && std::chrono::steady_clock::now() < end) {
        window.pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    window.setEventHandler(nullptr);
    return events;
}

bool hasX11TestEvent(const std::vector<InputEvent>& events, EventKind kind) {
    for (const InputEvent& event : events) {
        if (event.kind == kind) return true;
    }
    return false;
}

TEST(X11Window, TopLevelAndChildWindowsOpen) {
    VOXARUM_START_XVFB(xvfb);
    X11TestPeer host(xvfb.name());
    ASSERT_NE(host.display, nullptr);

    auto topLevel = openX11TestWindow(0, {300, 200}, 2.0);
    ASSERT_TRUE(topLevel);
    EXPECT_FALSE(topLevel->isOffscreen());
    EXPECT_GE(topLevel->eventDescriptor(), 0);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(host.display, topLevel->handle(), &attributes), 0);
    EXPECT_EQ(attributes.width, 600);
    EXPECT_EQ(attributes.height, 400);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(cairo_image_surface_get_width(topLevel->surface()), 600);

    // The host's window, made on the host's connection; the editor's window goes inside it.
    const Window parent = XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 0, 0, 500, 400, 0, 0, 0);
    XMapWindow(host.display, parent);
    XSync(host.display, False);
    auto child = openX11TestWindow(parent, {320, 240}, 1.0);
    ASSERT_TRUE(child);
    Window root = 0;
    Window childParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(host.display, child->handle(), &root, &childParent, &children, &count), 0);
    if (children != nullptr) XFree(children);
    EXPECT_EQ(childParent, parent);

    // A resize made by the editor changes window and surface, and reports no resize back to it.
    child->resize({400, 300});
    ASSERT_NE(XGetWindowAttributes(host.display, child->handle(), &attributes), 0);
    EXPECT_EQ(attributes.width, 400);
    EXPECT_EQ(cairo_image_surface_get_height(child->surface()), 300);
    const auto events = pumpX11TestEvents(*child, [](const std::vector<InputEvent>&) { return false; },
                                          std::chrono::milliseconds(200));
    EXPECT_FALSE(hasX11TestEvent(events, XKind::kResize));

    std::string error;
    EXPECT_FALSE(Platform::AppKit::makeX11Window(0x3fffff7, {100, 100}, 1.0, "", error));
    EXPECT_NE(error.find("parent window"), std::string::npos) << error;
}

// Where the editor has painted nothing, a window enlarged by its host shows the window's background, not black;
// a top-level window tells the window manager it keeps the editor's size, through every resize.
TEST(X11Window, UnpaintedAreasShowTheBackgroundAndTopLevelWindowsKeepTheirSize) {
    VOXARUM_START_XVFB(xvfb);
    X11TestPeer host(xvfb.name());
    ASSERT_NE(host.display, nullptr);
    const Window parent = XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(host.display, parent);
    XSync(host.display, False);
    auto child = openX11TestWindow(parent, {100, 80}, 1.0);
    ASSERT_TRUE(child);
    XResizeWindow(host.display, Window(child->handle()), 300, 200);
    XSync(host.display, False);
    XImage* shown = XGetImage(host.display, Window(child->handle()), 0, 0, 300, 200, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{250, 40}, std::pair{50, 150}, std::pair{299, 199}})
        EXPECT_EQ(XGetPixel(shown, x, y) & 0xffffffu, Platform::AppKit::kWindowBackgroundRGB) << x << "," << y;
    XDestroyImage(shown);

    auto topLevel = openX11TestWindow(0, {300, 200}, 2.0);
    ASSERT_TRUE(topLevel);
    for (const CG::Size size : {CG::Size{300, 200}, CG::Size{150, 120}}) {
        if (size.width != 300) topLevel->resize(size);
        XSync(host.display, False);
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_NE(XGetWMNormalHints(host.display, Window(topLevel->handle()), &hints, &supplied), 0);
        EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
        EXPECT_EQ(hints.min_width, int(size.width * 2));
        EXPECT_EQ(hints.max_width, int(size.width * 2));
        EXPECT_EQ(hints.min_height, int(size.height * 2));
        EXPECT_EQ(hints.max_height, int(size.height * 2));
    }
    XDestroyWindow(host.display, parent);
}

TEST(X11Window, PresentedPixelsReadBackFromTheServer) {
    struct Case {
        const char* label;
        std::vector<std::string> serverArguments;
        double scale;
    };
    const Case cases[] = {
        {"shared memory, scale 1", {}, 1.0},
        {"shared memory, scale 2", {}, 2.0},
        {"XPutImage", {"-extension", "MIT-SHM"}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VOXARUM_START_XVFB(xvfb, c.serverArguments);
        X11TestPeer peer(xvfb.name());
        ASSERT_NE(peer.display, nullptr);
        auto window = openX11TestWindow(0, {100, 80}, c.scale);
        ASSERT_TRUE(window);
        auto* x11 = dynamic_cast<Platform::AppKit::X11Window*>(window.get());
        ASSERT_NE(x11, nullptr);
        EXPECT_EQ(x11->presentsThroughShm(), c.serverArguments.empty());

        cairo_t* cr = cairo_create(window->surface());
        cairo_scale(cr, c.scale, c.scale);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0.5, 0);
        cairo_rectangle(cr, 10, 20, 30, 15);
        cairo_fill(cr);
        cairo_destroy(cr);
        window->present({{0, 0}, {100, 80}});
        // XPutImage only sends the pixels: the peer must not ask before the server has them.
        XSync(x11->display().display(), False);

        XImage* image = XGetImage(peer.display, window->handle(), 0, 0, static_cast<unsigned>(100 * c.scale),
                                  static_cast<unsigned>(80 * c.scale), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        const int s = static_cast<int>(c.scale);
        EXPECT_EQ(XGetPixel(image, 5 * s, 5 * s) & 0xffffff, 0x0000ffu);
        EXPECT_EQ(XGetPixel(image, 10 * s, 20 * s) & 0xffffff, 0xff8000u);
        EXPECT_EQ(XGetPixel(image, 39 * s + s - 1, 34 * s + s - 1) & 0xffffff, 0xff8000u);
        EXPECT_EQ(XGetPixel(image, 40 * s, 35 * s) & 0xffffff, 0x0000ffu);
        XDestroyImage(image);

        // Only the presented area changes on the screen.
        cr = cairo_create(window->surface());
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        window->present({{50, 40}, {10, 10}});
        XSync(x11->display().display(), False);
        image = XGetImage(peer.display, window->handle(), 0, 0, static_cast<unsigned>(100 * c.scale),
                          static_cast<unsigned>(80 * c.scale), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 55 * s, 45 * s) & 0xffffff, 0x00ff00u);
        EXPECT_EQ(XGetPixel(image, 5 * s, 5 * s) & 0xffffff, 0x0000ffu);
        XDestroyImage(image);
    }
}

TEST(X11Window, EventsSentToTheWindowArriveAsInputEvents) {
    VOXARUM_START_XVFB(xvfb);
    X11TestPeer peer(xvfb.name());
    ASSERT_NE(peer.display, nullptr);
    auto window = openX11TestWindow(0, {200, 100}, 2.0);
    ASSERT_TRUE(window);
    const Window target = window->handle();
    pumpX11TestEvents(*window, [](const std::vector<InputEvent>&) { return false; },
                                          std::chrono::milliseconds(200));  // the initial expose and map

    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.window = target;
    press.xbutton.button = 1;
    press.xbutton.state = ControlMask;
    press.xbutton.x = 40;
    press.xbutton.y = 60;
    XSendEvent(peer.display, target, False, ButtonPressMask, &press);

    XEvent wheel = press;
    wheel.xbutton.button = 5;
    wheel.xbutton.state = Mod4Mask;
    XSendEvent(peer.display, target, False, ButtonPressMask, &wheel);

    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.window = target;
    key.xkey.keycode = XKeysymToKeycode(peer.display, XK_z);
    key.xkey.state = ControlMask;
    key.xkey.same_screen = True;
    XSendEvent(peer.display, target, False, KeyPressMask, &key);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = target;
    close.xclient.message_type = XInternAtom(peer.display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer.display, "WM_DELETE_WINDOW", False));
    XSendEvent(peer.display, target, False, NoEventMask, &close);
    XSync(peer.display, False);

    const auto events = pumpX11TestEvents(
        *window, [](const std::vector<InputEvent>& got) { return hasX11TestEvent(got, XKind::kClose); });
    std::vector<InputEvent> kept;
    for (const InputEvent& event : events) {
        if (event.kind == XKind::kButtonPress || event.kind == XKind::kWheel ||
            event.kind == XKind::kKeyPress || event.kind == XKind::kClose)
            kept.push_back(event);
    }
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].kind, XKind::kButtonPress);
    EXPECT_EQ(kept[0].button, 1);
    EXPECT_EQ(kept[0].modifiers, PhysicalModifier::kCtrl);
    EXPECT_EQ(kept[0].x, 20.0);  // window pixels at scale 2
    EXPECT_EQ(kept[0].y, 30.0);
    EXPECT_EQ(kept[1].kind, XKind::kWheel);
    EXPECT_EQ(kept[1].wheelDy, -1.0f);
    EXPECT_EQ(kept[1].modifiers, PhysicalModifier::kSuper);
    EXPECT_EQ(kept[2].key, Key::Character);
    EXPECT_STREQ(kept[2].text, "z");
    EXPECT_EQ(kept[2].modifiers, PhysicalModifier::kCtrl);
    EXPECT_EQ(kept[3].kind, XKind::kClose);
}

// The idle call reads the connection only when its descriptor is readable. Events Xlib already holds leave nothing
// readable there and must still come out: those in Xlib's queue, and those read in passing while a request waited
// for its reply.
TEST(X11Window, EventsAlreadyReadComeOutWithoutNewDataOnTheConnection) {
    VOXARUM_START_XVFB(xvfb);
    X11TestPeer peer(xvfb.name());
    ASSERT_NE(peer.display, nullptr);
    auto window = openX11TestWindow(0, {100, 100}, 1.0);
    ASSERT_TRUE(window);
    Display* own = dynamic_cast<Platform::AppKit::X11Window&>(*window).display().display();
    int closes = 0;
    window->setEventHandler([&closes](const InputEvent& event) { closes += event.kind == XKind::kClose; });
    XSync(own, False);
    window->pumpEvents();  // the opening's events, up to the end of what the server sent

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window->handle();
    close.xclient.message_type = XInternAtom(peer.display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(peer.display, "WM_DELETE_WINDOW", False));

    XPutBackEvent(own, &close);
    window->pumpQueuedEvents();
    EXPECT_EQ(closes, 1);

    XSendEvent(peer.display, window->handle(), False, NoEventMask, &close);
    XSync(peer.display, False);
    XSync(own, False);  // its reply comes after the close: the close is read on the way
    window->pumpQueuedEvents();
    EXPECT_EQ(closes, 2);
    window->setEventHandler(nullptr);
}

TEST(X11Window, ScreenAndPointerQueries) {
    VOXARUM_START_XVFB(xvfb);
    X11TestPeer peer(xvfb.name());
    ASSERT_NE(peer.display, nullptr);
    auto window = openX11TestWindow(0, {200, 100}, 2.0);
    ASSERT_TRUE(window);

    EXPECT_GE(window->refreshRate(), 1.0);

    // No window manager: the screen's one monitor, until a window manager publishes a work area.
    CG::Size usable{};
    ASSERT_TRUE(window->usableScreenSize(usable));
    EXPECT_EQ(usable.width, 640.0);  // window points at scale 2
    EXPECT_EQ(usable.height, 512.0);
    const long workArea[] = {0, 24, 1280, 1000};
    XChangeProperty(peer.display, DefaultRootWindow(peer.display), XInternAtom(peer.display, "_NET_WORKAREA", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(workArea), 4);
    XSync(peer.display, False);
    ASSERT_TRUE(window->usableScreenSize(usable));
    EXPECT_EQ(usable.width, 640.0);
    EXPECT_EQ(usable.height, 500.0);

    window->warpPointer({30, 40});
    CG::Point pointer{};
    ASSERT_TRUE(window->pointerLocation(pointer));
    EXPECT_EQ(pointer.x, 30.0);
    EXPECT_EQ(pointer.y, 40.0);

    X11TestLogCapture log;
    // Hiding is the blank pointer of the cursor layer, shown on every window.
    Platform::AppKit::Cursor::blank()->set();
    Platform::AppKit::Cursor::system(Platform::AppKit::SystemPointer::Arrow)->set();
    window->pumpEvents();
    EXPECT_EQ(gX11TestLog, "");
}

// What an editor may take of a 1920 x 1080 and a 1280 x 800 screen: the whole monitor without a window manager, the
// work area of the current desktop with one, and never more than the monitor when the work area spans several.
TEST(X11Window, TheUsableScreenIsTheWorkAreaWithinTheMonitor) {
    struct Case {
        std::vector<long> workAreas;  // four numbers per desktop; empty: no window manager
        long currentDesktop;          // -1: not published
        double width, height;
    };
    const std::pair<const char*, std::vector<Case>> screens[] = {
        {"1920x1080x24",
         {{{}, -1, 1920, 1080},
          {{0, 32, 1920, 1048}, -1, 1920, 1048},
          {{0, 0, 3840, 1080}, -1, 1920, 1080},  // two monitors side by side
          {{0, 0, 1920, 1080, 0, 0, 1860, 1000}, 1, 1860, 1000}}},
        {"1280x800x24", {{{}, -1, 1280, 800}, {{0, 27, 1280, 773}, 0, 1280, 773}}},
    };
    for (const auto& [screen, cases] : screens) {
        VOXARUM_START_XVFB(xvfb, {"-screen", "0", screen});
        X11TestPeer peer(xvfb.name());
        ASSERT_NE(peer.display, nullptr);
        const Window root = DefaultRootWindow(peer.display);
        const Atom workArea = XInternAtom(peer.display, "_NET_WORKAREA", False);
        const Atom currentDesktop = XInternAtom(peer.display, "_NET_CURRENT_DESKTOP", False);
        auto window = openX11TestWindow(0, {200, 100}, 1.0);
        ASSERT_TRUE(window);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen) + " with " + std::to_string(c.workAreas.size() / 4) + " work areas");
            XDeleteProperty(peer.display, root, workArea);
            XDeleteProperty(peer.display, root, currentDesktop);
            if (!c.workAreas.empty())
                XChangeProperty(peer.display, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(c.workAreas.data()), int(c.workAreas.size()));
            if (c.currentDesktop >= 0)
                XChangeProperty(peer.display, root, currentDesktop, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&c.currentDesktop), 1);
            XSync(peer.display, False);
            CG::Size usable{};
            ASSERT_TRUE(window->usableScreenSize(usable));
            EXPECT_EQ(usable.width, c.width);
            EXPECT_EQ(usable.height, c.height);
        }
    }
}

TEST(X11Window, ErrorsAndALostServerAreLoggedNotFatal) {
    std::string error;
    EXPECT_FALSE(Platform::AppKit::makeX11Window(0, {100, 100}, 1.0, "", error));  // no server named at all
    EXPECT_NE(error.find("no X display"), std::string::npos) << error;

    VOXARUM_START_XVFB(xvfb);
    X11TestLogCapture log;
    auto window = openX11TestWindow(0, {100, 100}, 1.0);
    ASSERT_TRUE(window);
    auto& display = dynamic_cast<Platform::AppKit::X11Window&>(*window).display();

    XMapWindow(display.display(), 0x3fffff7);
    XSync(display.display(), False);
    EXPECT_NE(gX11TestLog.find("X11 error: BadWindow"), std::string::npos) << gX11TestLog;

    xvfb.stop();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!display.broken() && std::chrono::steady_clock::now() < end) {
        window->pumpEvents();
        window->present({{0, 0}, {100, 100}});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(display.broken());
    EXPECT_NE(gX11TestLog.find("X11 connection lost"), std::string::npos) << gX11TestLog;
    EXPECT_EQ(window->pumpEvents(), 0);

    // A new server gets a new connection; the window on the lost one stays quiet meanwhile.
    VOXARUM_START_XVFB(second);
    auto fresh = openX11TestWindow(0, {100, 100}, 1.0);
    ASSERT_TRUE(fresh);
    window->present({{0, 0}, {100, 100}});
    EXPECT_EQ(window->pumpEvents(), 0);
    fresh->present({{0, 0}, {100, 100}});
    fresh->pumpEvents();
    window.reset();
    fresh.reset();
}

}  // namespace
