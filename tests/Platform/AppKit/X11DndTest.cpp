// XDND into the X11 window under a private Xvfb: a peer connection plays the dragging program (it announces the
// types, moves, serves the selection and drops) and the drop target hears enter, update and drop with the files.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Dnd.h"
#include "support/XvfbDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Platform::AppKit::DropData;
namespace DragOperation = Platform::AppKit::DragOperation;

// A drop target that takes everything as a copy, and keeps what it heard.
class RecordingDropTarget : public Platform::AppKit::DropTarget {
public:
    // Refuses on entry while dropUpdated accepts. The test expects an accepting status, so the
    // answer sent to the source has to follow the update and not the entry.
    uint32_t dropEntered(const DropData& data, uint32_t sourceOperations) override {
        calls.push_back("entered");
        files = data.files;
        text = data.text.value_or("");
        offered = sourceOperations;
        return DragOperation::kNone;
    }
    // The coordinates are cut to whole numbers to keep the expected strings simple. The returned
    // mask holds more than the copy, yet the source must be told XdndActionCopy.
    uint32_t dropUpdated(double x, double y, uint32_t) override {
        calls.push_back("updated " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        return DragOperation::kCopy | DragOperation::kPrivate;
    }
    void dropExited(double, double, uint32_t) override { calls.push_back("exited"); }
    bool wantsDrop() const override { return true; }
    bool dropPerformed() override {
        // True is what the source should later find as the success bit of XdndFinished.
        calls.push_back("performed");
        return true;
    }
    void dropEnded() override { calls.push_back("ended"); }

    std::vector<std::string> calls;
    std::vector<std::string> files;
    std::string text;
    uint32_t offered = 0;
};

// The dragging program on its own connection.
struct XdndTestSource {
    Display* display;
    Window window;
    // Belongs to the connection of the window under test. Window ids are valid across the whole
    // server, so the source can address it from its own connection.
    Window target;
    std::string data;
    // The one type this source announces and serves; requests for others are refused.
    Atom dataType;

    XdndTestSource(const std::string& name, Window target, const char* type, std::string bytes)
        : display(XOpenDisplay(name.c_str())), target(target), data(std::move(bytes)) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        dataType = XInternAtom(display, type, False);
        // The receiver fetches the dragged data from the owner of XdndSelection, so the ownership
        // has to stand before the first message is sent. XSync makes sure the server has processed
        // it.
        XSetSelectionOwner(display, XInternAtom(display, "XdndSelection", False), window, CurrentTime);
        XSync(display, False);
    }
    ~XdndTestSource() {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // Every XDND message from a source starts with its window id, so callers pass only the
    // remaining four values. With NoEventMask the event goes to the client that created the target
    // window.
    void send(const char* message, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom(display, message, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(window);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &event);
        XSync(display, False);
    }
    // Serves selection requests; answers the client message of that name once one arrives.
    std::optional<XClientMessageEvent> handle(const char* waitingFor) {
        // Stops at the first message with the wanted name and leaves later events queued for the
        // next call. Client messages with another name are discarded, so the caller has to wait
        // for replies in the order they come.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // Stays None, meaning refused, unless the requested target is the type this source
                // carries.
                reply.xselection.property = None;
                if (request.target == dataType) {
                    XChangeProperty(display, request.requestor, request.property, dataType, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
                    reply.xselection.property = request.property;
                }
                // Follows the property change, since the receiver reads the data when this event
                // arrives.
                XSendEvent(display, request.requestor, False, NoEventMask, &reply);
                XSync(display, False);
            } else if (event.type == ClientMessage &&
                       event.xclient.message_type == XInternAtom(display, waitingFor, False)) {
                return event.xclient;
            }
        }
        return std::nullopt;
    }
};

// Pumps the window and the source until the source has the message, or two seconds pass.
std::optional<XClientMessageEvent> exchangeXdnd(Platform::AppKit::NativeWindow& window, XdndTestSource& source,
                                                const char* waitingFor) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        // Both sides run on this thread and take turns. One exchange may need several rounds: the
        // window asks for the data, handle() serves it, and the next pump takes it in.
        window.pumpEvents();
        if (auto message = source.handle(waitingFor)) return message;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// Enters the window and moves over it at (x, y), in its pixels, until the drop target has heard of the data.
void hoverUntilEntered(Platform::AppKit::NativeWindow& window, XdndTestSource& source,
                       const RecordingDropTarget& target, int x, int y) {
    Window child = 0;
    int rootX = 0, rootY = 0;
    // XdndPosition carries root window coordinates, so the point inside the target is translated
    // first. The child window is an output that Xlib requires; it isn't used.
    XTranslateCoordinates(source.display, source.target, DefaultRootWindow(source.display), x, y, &rootX, &rootY,
                          &child);
    const Atom copy = XInternAtom(source.display, "XdndActionCopy", False);
    // The top byte of the first value is the protocol version, 5. Its lowest bit is 0, which says
    // that the types fit into the three slots of this message; only the first slot is filled.
    source.send("XdndEnter", 5L << 24, long(source.dataType), 0, 0);
    // The data arrives asynchronously, so the first status may be sent before the drop target has
    // heard anything. Each further position gives the window another chance to report the entry;
    // three are allowed.
    for (int attempt = 0; attempt < 3 && (target.calls.empty() || target.calls.front() != "entered"); ++attempt) {
        // The root position is packed with x in the upper and y in the lower 16 bits: (40, 60)
        // becomes 40 * 65536 + 60 = 2621500.
        source.send("XdndPosition", 0, (long(rootX) << 16) | rootY, CurrentTime, long(copy));
        ASSERT_TRUE(exchangeXdnd(window, source, "XdndStatus"));
    }
    ASSERT_FALSE(target.calls.empty());
    ASSERT_EQ(target.calls.front(), "entered");
}

}  // namespace

TEST(X11Dnd, TheSourcesTypesChooseFilesFirstThenText) {
    using R = Platform::AppKit::X11DndReceiver;
    // The file list comes last here and still wins, so the choice follows the receiver's
    // preference and not the source's order. These checks need no display.
    EXPECT_EQ(R::chooseType({"text/plain", "text/uri-list"}), "text/uri-list");
    EXPECT_EQ(R::chooseType({"text/plain", "UTF8_STRING"}), "UTF8_STRING");
    // An empty string means that none of the types can be used.
    EXPECT_EQ(R::chooseType({"image/png"}), "");
}

TEST(X11Dnd, FilesDraggedFromAnotherProgramReachTheDropTarget) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    // A backing scale of 2 makes pixels and window points differ, which the position check below
    // depends on.
    auto window = Platform::AppKit::makeX11Window(0, {200, 100}, 2.0, "XDND test", error);
    ASSERT_TRUE(window) << error;
    RecordingDropTarget target;
    window->setDropTarget(&target);

    XdndTestSource source(xvfb.name(), Window(window->handle()), "text/uri-list",
                          "file:///music/a%20b.wav\r\nfile:///music/c.mid\r\n");
    // XdndAware with version 5 marks the window.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* aware = nullptr;
    // Reads one 32-bit unit from the other connection, as a dragging program would before it
    // starts, and leaves the property in place.
    ASSERT_EQ(XGetWindowProperty(source.display, source.target, XInternAtom(source.display, "XdndAware", False), 0,
                                 1, False, XA_ATOM, &type, &format, &count, &after, &aware),
              Success);
    ASSERT_NE(aware, nullptr);
    // Xlib returns format 32 items as longs, whatever their size on the wire.
    EXPECT_EQ(*reinterpret_cast<long*>(aware), 5);
    XFree(aware);

    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(source.display, source.target, DefaultRootWindow(source.display), 40, 60, &rootX, &rootY,
                          &child);
    const Atom copy = XInternAtom(source.display, "XdndActionCopy", False);
    // The steps of hoverUntilEntered are written out here because the first status is itself
    // examined.
    source.send("XdndEnter", 5L << 24, long(source.dataType), 0, 0);
    source.send("XdndPosition", 0, (long(rootX) << 16) | rootY, CurrentTime, long(copy));
    auto status = exchangeXdnd(*window, source, "XdndStatus");
    // The first status comes before the data: refused for now.
    ASSERT_TRUE(status);
    // Bit 0 of the second value says whether the target would accept a drop at this position.
    if (status->data.l[1] & 1) {
        // The data was already there: fine too.
    } else {
        source.send("XdndPosition", 0, (long(rootX) << 16) | rootY, CurrentTime, long(copy));
        status = exchangeXdnd(*window, source, "XdndStatus");
        ASSERT_TRUE(status);
    }
    EXPECT_EQ(status->data.l[1] & 1, 1);
    // The last value names the action the target agreed to.
    EXPECT_EQ(Atom(status->data.l[4]), copy);
    EXPECT_EQ(target.files, (std::vector<std::string>{"/music/a b.wav", "/music/c.mid"}));
    // The action named in XdndPosition reaches the target as the operations the source allows.
    EXPECT_EQ(target.offered, DragOperation::kCopy);

    source.send("XdndDrop", 0, CurrentTime, 0, 0);
    auto finished = exchangeXdnd(*window, source, "XdndFinished");
    ASSERT_TRUE(finished);
    // Bit 0 reports that the drop was carried out, matching the true from dropPerformed().
    EXPECT_EQ(finished->data.l[1] & 1, 1);
    // At least entered, updated, performed and ended. Further positions may add updates in the
    // middle, so the last two calls are looked up from the end.
    ASSERT_GE(target.calls.size(), 4u);
    EXPECT_EQ(target.calls.front(), "entered");
    // Window points: the pixel position divided by the backing scale.
    EXPECT_EQ(target.calls[1], "updated 20,30");
    EXPECT_EQ(target.calls[target.calls.size() - 2], "performed");
    EXPECT_EQ(target.calls.back(), "ended");
    // The target was declared after the window and is destroyed before it, so the window has to
    // let go of the pointer first.
    window->setDropTarget(nullptr);
}

TEST(X11Dnd, TheWindowManagersMessagesPassTheDropReceiver) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    auto window = Platform::AppKit::makeX11Window(0, {200, 100}, 1.0, "XDND test", error);
    ASSERT_TRUE(window) << error;
    RecordingDropTarget target;
    window->setDropTarget(&target);
    Display* peer = XOpenDisplay(xvfb.name().c_str());
    ASSERT_NE(peer, nullptr);
    // The close button, with no drag running.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = Window(window->handle());
    close.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    // A window manager asks for closing with a WM_PROTOCOLS message whose first value is
    // WM_DELETE_WINDOW. It is a client message like those of XDND, so it passes the same event
    // path.
    close.xclient.data.l[0] = long(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    XSendEvent(peer, close.xclient.window, False, NoEventMask, &close);
    XSync(peer, False);

    bool closed = false;
    // The flag stays set once a Close was seen, so later events can't reset it.
    window->setEventHandler([&closed](const Platform::AppKit::InputEvent& event) {
        closed = closed || event.kind == Platform::AppKit::EventKind::Close;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < end) {
        window->pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handler refers to a local variable, so it is removed before that goes out of scope.
    window->setEventHandler(nullptr);
    EXPECT_TRUE(closed);
    // The message must not have been mistaken for a part of a drag either.
    EXPECT_TRUE(target.calls.empty());
    window->setDropTarget(nullptr);
    XCloseDisplay(peer);
}

// A drag found by fuzzing offers a name with a raw NUL: the name before it would be opened, the name after it would
// decide the file's kind. Such a name never reaches the drop target; the other files of the drag do.
TEST(X11Dnd, ANameWithAControlByteIsNeverDropped) {
    std::ifstream found(std::string(VOXARUM_FUZZ_FOUND) + "/outside_transfer/crash-uri-list-raw-nul-in-path",
                        std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(found), std::istreambuf_iterator<char>()};
    // The first byte only tells how the answer is used. It is checked here and cut off below, so
    // the source serves just the URI list.
    ASSERT_TRUE(!bytes.empty() && bytes[0] == 2) << "a paste whose answer is a URI list";
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    auto window = Platform::AppKit::makeX11Window(0, {200, 100}, 1.0, "XDND test", error);
    ASSERT_TRUE(window) << error;
    RecordingDropTarget target;
    window->setDropTarget(&target);
    // Three kinds of entry in one drag: the found bytes with the NUL, a name with a raw tab, and a
    // clean name that has to survive.
    XdndTestSource source(xvfb.name(), Window(window->handle()), "text/uri-list",
                          bytes.substr(1) + "file:///music/tab\tin.kfp\r\nfile:///music/kept.kfp\r\n");
    hoverUntilEntered(*window, source, target, 40, 60);
    // The whole list is compared, so a shortened form of a rejected name would fail too.
    EXPECT_EQ(target.files, std::vector<std::string>{"/music/kept.kfp"});

    // Leaving out names must not stall the protocol: the source still gets its XdndFinished and
    // the target its dropEnded().
    source.send("XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(exchangeXdnd(*window, source, "XdndFinished"));
    EXPECT_EQ(target.calls.back(), "ended");
    window->setDropTarget(nullptr);
}
