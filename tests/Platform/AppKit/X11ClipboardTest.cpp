// The CLIPBOARD bridge under a private Xvfb: a peer connection plays the other program. It asks for what the
// editor copied, and owns CLIPBOARD with content that a paste then reads into the pasteboard.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/X11Clipboard.h"
#include "Platform/AppKit/X11Display.h"
#include "support/XvfbDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Platform::AppKit::Pasteboard;
using Platform::AppKit::PasteboardItem;
using Platform::AppKit::X11Clipboard;

// Both constants serve twice: as type names inside the pasteboard and as X target names that
// programs ask for, so the same string can be written with writeItem and requested from the peer.
const char* const kText = "text/plain;charset=utf-8";
const char* const kFiles = "text/uri-list";

// Global because the log function receives just the line, with no context argument through which a
// test could pass its own list. Tests that look at it have to clear it first.
std::vector<std::string> gClipboardLog;
void keepClipboardLog(const char* line) { gClipboardLog.emplace_back(line); }

// The other program on its own connection.
struct ClipboardPeer {
    // A connection separate from the bridge's, so requests and answers travel through the X server
    // as they would between two programs, although one thread runs both sides.
    Display* display;
    Window window;
    std::map<std::string, std::string> offered;  // target name -> value
    // False makes serve() leave requests in the queue, so the asking side sees an owner that
    // neither delivers nor refuses.
    bool answers = true;

    // The window is never mapped. It exists because X selections are owned by windows and
    // converted into properties of windows.
    explicit ClipboardPeer(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    }
    // Destroying the owning window also ends its ownership: the server then reports no owner for
    // CLIPBOARD until somebody claims it again.
    ~ClipboardPeer() {
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // False for only_if_exists creates a missing atom, so a name that no program has used yet
    // still gets one.
    Atom atom(const std::string& name) const { return XInternAtom(display, name.c_str(), False); }
    std::string name(Atom atom) const {
        // Xlib allocates the name, so it is copied before XFree releases it.
        char* text = XGetAtomName(display, atom);
        std::string copy = text ? text : "";
        if (text) XFree(text);
        return copy;
    }
    // The values are stored before ownership is claimed, so a request can't meet an owner with
    // stale content. XSync returns after the server has processed the claim; a request the bridge
    // makes afterwards therefore goes to this window.
    void own(std::map<std::string, std::string> values) {
        offered = std::move(values);
        XSetSelectionOwner(display, atom("CLIPBOARD"), window, CurrentTime);
        XSync(display, False);
    }
    // Answers the requests that reached it.
    void serve() {
        // The round trip also brings in events the server has already sent, so XPending sees
        // requests made just before this call.
        XSync(display, False);
        while (answers && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Other events, such as the SelectionClear that reports a lost ownership, are taken
            // off the queue and dropped.
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            // None tells the requestor that the conversion was refused. It stays that way unless a
            // branch below has stored data in the requested property.
            reply.xselection.property = None;
            if (request.target == atom("TARGETS")) {
                std::vector<Atom> targets{atom("TARGETS")};
                for (const auto& [type, value] : offered) targets.push_back(atom(type));
                // Format 32 data is passed to Xlib as an array of long, even where long has 64
                // bits. Atom is an unsigned long, so the vector can be handed over as it is. With
                // only UTF8_STRING offered, the list has two entries: TARGETS and UTF8_STRING.
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
                reply.xselection.property = request.property;
            } else if (auto found = offered.find(name(request.target)); found != offered.end()) {
                XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(found->second.data()),
                                int(found->second.size()));
                reply.xselection.property = request.property;
            }
            // Sent after the property is written, because the requestor reads the property as soon
            // as this notification arrives.
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XSync(display, False);
        }
    }
    // Asks the owner of CLIPBOARD for a target while the bridge's connection is pumped: the value and the name
    // of its type, none when refused or not answered within ten seconds.
    std::optional<std::pair<std::string, std::string>> request(const std::string& target,
                                                               Platform::AppKit::X11Display& bridge) {
        // The owner writes its answer into this property of the peer's window, and the
        // notification says whether it did.
        const Atom property = atom("PEER_DATA");
        XConvertSelection(display, atom("CLIPBOARD"), atom(target), property, window, CurrentTime);
        XSync(display, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // The order carries one request through both sides: the first sync brings the request
            // into the bridge's queue, dispatchPending lets the bridge answer it, and the second
            // sync fetches the answer for the peer. Without the pumping the bridge could not
            // reply, as it runs on this same thread.
            XSync(bridge.display(), False);
            bridge.dispatchPending();
            XSync(display, False);
            XEvent event;
            // Doesn't block, and takes only a SelectionNotify for this window; other events stay
            // queued for serve().
            if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) continue;
            if (event.xselection.property == None) return std::nullopt;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* bytes = nullptr;
            // The length counts 32-bit units, so 1 << 22 allows 16 MiB. True deletes the property
            // once it has been read to the end, so the next request can't pick up an old value.
            XGetWindowProperty(display, window, property, 0, 1 << 22, True, AnyPropertyType, &type, &format, &count,
                               &after, &bytes);
            std::string value;
            if (format == 8) value.assign(reinterpret_cast<const char*>(bytes), count);
            // Format 32 is read as a list of atoms, again stored as longs, and becomes their names
            // joined by spaces, as in "TARGETS UTF8_STRING".
            for (unsigned long i = 0; format == 32 && i < count; ++i)
                value += (value.empty() ? "" : " ") + name(Atom(reinterpret_cast<const long*>(bytes)[i]));
            if (bytes) XFree(bytes);
            return std::make_pair(name(type), value);
        }
        return std::nullopt;
    }
};

// What the pasteboard holds: one "type=value" line per item and type.
std::vector<std::string> pasteboardContent(Pasteboard& pasteboard) {
    std::vector<std::string> lines;
    // The order of items and of their types is kept, so tests compare it too. A type without a
    // string shows as "type=" instead of vanishing.
    for (const auto& item : pasteboard.items())
        for (const std::string& type : item->types()) lines.push_back(type + "=" + item->stringForType(type).value_or(""));
    return lines;
}

// A paste found by fuzzing: its first byte says how the other program answers (2: with a URI list), the rest is
// the answer.
std::string fuzzFoundUriListAnswer(const char* name) {
    std::ifstream file(std::string(VOXARUM_FUZZ_FOUND) + "/outside_transfer/" + name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. An
    // unreadable file therefore continues as an empty string, which the next line returns
    // unchanged because substr(1) would throw on it.
    EXPECT_TRUE(!bytes.empty() && bytes[0] == 2) << name;
    return bytes.empty() ? bytes : bytes.substr(1);
}

// All values go into one item as alternative forms of the same content. Separate calls make
// separate items, which the serving test uses to get two lines of text.
void writeItem(Pasteboard& pasteboard, std::map<std::string, std::string> values) {
    auto item = std::make_shared<PasteboardItem>();
    for (auto& [type, value] : values) item->setString(type, value);
    pasteboard.writeObjects({item});
}

}  // namespace

TEST(X11Clipboard, ACopyInTheEditorIsServedToOtherPrograms) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::shared_ptr<Platform::AppKit::X11Display> display = Platform::AppKit::X11Display::acquire(error);
    ASSERT_TRUE(display) << error;
    Pasteboard pasteboard;
    auto bridge = X11Clipboard::create(pasteboard, error);
    ASSERT_TRUE(bridge) << error;
    ClipboardPeer peer(xvfb.name());

    // Nothing copied yet: nothing owned.
    bridge->update();
    EXPECT_FALSE(bridge->ownsClipboard());
    pasteboard.clearContents();
    // The first item has text and a file, the second only text. The joined text must hold both
    // names, while the URI list has a single line.
    writeItem(pasteboard, {{kText, "Lead \xC3\xBC"}, {kFiles, "file:///presets/Lead%20Pad.kfp"}});
    writeItem(pasteboard, {{kText, "Bass"}});
    bridge->update();
    ASSERT_TRUE(bridge->ownsClipboard());
    // Asks the server through the other connection, so the result doesn't rest on what the bridge
    // believes about itself.
    EXPECT_EQ(XGetSelectionOwner(peer.display, peer.atom("CLIPBOARD")), Window(bridge->window()));

    struct Case {
        std::string target;
        std::optional<std::pair<std::string, std::string>> answer;
    };
    // Text is also offered as UTF8_STRING although the items carry only kText. Items are joined
    // with "\n" and no final line break, whereas the URI list ends its line with "\r\n". No answer
    // stands for a refusal.
    const Case cases[] = {
        {"TARGETS", {{"ATOM", "TARGETS UTF8_STRING text/plain;charset=utf-8 text/uri-list"}}},
        {"UTF8_STRING", {{"UTF8_STRING", "Lead \xC3\xBC\nBass"}}},
        {kText, {{kText, "Lead \xC3\xBC\nBass"}}},
        {kFiles, {{kFiles, "file:///presets/Lead%20Pad.kfp\r\n"}}},
        {"image/png", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(peer.request(c.target, *display), c.answer) << c.target;

    // Larger than one transfer may be: refused, not cut off.
    pasteboard.clearContents();
    // One byte above the limit. The type stays listed in TARGETS even though its conversion is
    // refused, and the URI list is gone with the earlier contents.
    writeItem(pasteboard, {{kText, std::string(X11Clipboard::kMaxTransferBytes + 1, 'x')}});
    bridge->update();
    EXPECT_EQ(peer.request("UTF8_STRING", *display), std::nullopt);
    EXPECT_EQ(peer.request("TARGETS", *display)->second, "TARGETS UTF8_STRING text/plain;charset=utf-8");

    // Another program's copy ends the ownership.
    peer.own({{"UTF8_STRING", "theirs"}});
    XSync(display->display(), False);
    display->dispatchPending();
    EXPECT_FALSE(bridge->ownsClipboard());
}

TEST(X11Clipboard, APasteReadsAnotherProgramsFilesOrText) {
    using namespace std::string_literals;
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    std::shared_ptr<Platform::AppKit::X11Display> display = Platform::AppKit::X11Display::acquire(error);
    ASSERT_TRUE(display) << error;
    Pasteboard pasteboard;
    auto bridge = X11Clipboard::create(pasteboard, error);
    ASSERT_TRUE(bridge) << error;
    // The time has to cover the slowest case, including the offer that exceeds the transfer limit,
    // so that a busy machine doesn't turn an answer into a timeout.
    bridge->setReplyTimeout(std::chrono::seconds(20));
    Platform::AppKit::setX11LogFunction(&keepClipboardLog);

    struct Case {
        const char* name;
        std::map<std::string, std::string> offered;
        std::vector<std::string> read;  // empty: the pasteboard stays as it was
    };
    const std::string large(X11Clipboard::kMaxTransferBytes + 1, 'x');
    const Case cases[] = {
        {"text", {{"UTF8_STRING", "Gr\xC3\xBC\xC3\x9F" "e"}}, {std::string(kText) + "=Gr\xC3\xBC\xC3\x9F" "e"}},
        {"plain text only", {{kText, "plain"}}, {std::string(kText) + "=plain"}},
        {"files before their names",
         {{kFiles, "file:///x/a%20b.wav\r\nhttps://example.org/c.mid\r\n# note\r\nfile://localhost/y/c.mid\r\n"},
          {"UTF8_STRING", "a b.wav"}},
         {std::string(kFiles) + "=file:///x/a%20b.wav\r\n", std::string(kFiles) + "=file:///y/c.mid\r\n"}},
        {"no local file", {{kFiles, "https://example.org/c.mid\r\n"}}, {}},
        // The file opened would be the name before the NUL, its kind judged by the name after it.
        {"a raw NUL in the name", {{kFiles, fuzzFoundUriListAnswer("crash-uri-list-raw-nul-in-path")}}, {}},
        {"raw control bytes beside a good file",
         {{kFiles, "file:///x/a\tb.kfp\r\nfile:///x/c\x7F.kfp\r\nfile:///x/d.kfp\r\nfile:///x/e\0.kfp\r\n"s}},
         {std::string(kFiles) + "=file:///x/d.kfp\r\n"}},
        {"not UTF-8", {{"UTF8_STRING", "a\xFF\xFE"}}, {}},
        {"too large", {{"UTF8_STRING", large}}, {}},
        {"nothing usable", {{"image/png", "PNG"}}, {}},
    };
    for (const Case& c : cases) {
        pasteboard.clearContents();
        writeItem(pasteboard, {{kText, "before"}});
        // The editor's copy is offered (the viewer does this every frame) before the other program copies.
        bridge->update();
        // Taken after update(), so a later difference can come only from the paste.
        const uint64_t before = pasteboard.changeCount();
        ClipboardPeer peer(xvfb.name());
        peer.own(c.offered);
        // readFromOwner() waits on this thread, so the peer can answer only from inside that wait.
        bridge->setWaitHook([&peer]() { peer.serve(); });
        EXPECT_EQ(bridge->readFromOwner(), !c.read.empty()) << c.name;
        if (c.read.empty()) {
            // The unchanged count shows that the old content was not cleared and written back,
            // which the content check alone would miss.
            EXPECT_EQ(pasteboard.changeCount(), before) << c.name;
            EXPECT_EQ(pasteboardContent(pasteboard), std::vector<std::string>{std::string(kText) + "=before"}) << c.name;
            continue;
        }
        EXPECT_EQ(pasteboardContent(pasteboard), c.read) << c.name;
        // The same content again (a second paste through the pasteboard's reader) is no new change, and it is
        // not taken for a copy of the editor.
        const uint64_t after = pasteboard.changeCount();
        pasteboard.readFromSystem();
        EXPECT_EQ(pasteboard.changeCount(), after) << c.name;
        bridge->update();
        EXPECT_FALSE(bridge->ownsClipboard()) << c.name;
        bridge->setWaitHook(nullptr);
    }
    bridge->setWaitHook(nullptr);

    // A copy in the editor that the bridge has not offered yet wins over the other program's clipboard.
    ClipboardPeer peer(xvfb.name());
    // The peer claims the clipboard first and the editor copies afterwards, with no update() in
    // between. The read has to notice the pending copy and offer it instead of overwriting it.
    peer.own({{"UTF8_STRING", "theirs"}});
    bridge->setWaitHook([&peer]() { peer.serve(); });
    pasteboard.clearContents();
    writeItem(pasteboard, {{kText, "just copied"}});
    EXPECT_FALSE(bridge->readFromOwner());
    EXPECT_EQ(pasteboardContent(pasteboard), std::vector<std::string>{std::string(kText) + "=just copied"});
    // No update() was called here, so readFromOwner() itself took the ownership.
    EXPECT_TRUE(bridge->ownsClipboard());
    bridge->setWaitHook(nullptr);
    Platform::AppKit::setX11LogFunction(nullptr);
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersIsGivenUp) {
    VOXARUM_START_XVFB(xvfb);
    std::string error;
    Pasteboard pasteboard;
    auto bridge = X11Clipboard::create(pasteboard, error);
    ASSERT_TRUE(bridge) << error;
    writeItem(pasteboard, {{kText, "ours"}});
    // Offers our copy before the peer takes over. A copy still pending would win, as in the test
    // above, and the peer would never be asked.
    bridge->update();
    ClipboardPeer peer(xvfb.name());
    peer.answers = false;
    peer.own({{"UTF8_STRING", "never sent"}});
    bridge->setReplyTimeout(std::chrono::milliseconds(50));
    // Lines from earlier tests in the same process may still be there, and the count below has to
    // be exact.
    gClipboardLog.clear();
    Platform::AppKit::setX11LogFunction(&keepClipboardLog);
    const uint64_t before = pasteboard.changeCount();
    EXPECT_FALSE(bridge->readFromOwner());
    Platform::AppKit::setX11LogFunction(nullptr);
    EXPECT_EQ(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboardContent(pasteboard), std::vector<std::string>{std::string(kText) + "=ours"});
    // One paste gives one message, not one per attempted type. ASSERT also guards the access to
    // the first element.
    ASSERT_EQ(gClipboardLog.size(), 1u);
    EXPECT_NE(gClipboardLog[0].find("did not answer within 50 ms"), std::string::npos) << gClipboardLog[0];
}
