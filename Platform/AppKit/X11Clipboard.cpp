/*
 * Connects the pasteboard with the X11 CLIPBOARD selection in both directions. For copies, update
 * claims the selection after the pasteboard changed, and answerRequest serves the content when
 * another program asks. For pastes, readFromOwner asks the selection's owner for its targets, then
 * for the best one, and writes the result to the pasteboard. The change count ties both together:
 * seenChangeCount_ marks what was already offered or came from outside, so imported content is not
 * claimed as a copy of the editor.
 */
#include "Platform/AppKit/X11Clipboard.h"

#include <poll.h>
#include <utf8.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

#include "Platform/AppKit/UriList.h"

namespace Platform::AppKit {

namespace {

// Each name serves both as the pasteboard type and as the name of the X11 target.
const char* const kClipboardTextType = "text/plain;charset=utf-8";
const char* const kClipboardFilesType = "text/uri-list";

void logX11Clipboard(const std::string& line) { x11Log(("X11 clipboard: " + line).c_str()); }

}  // namespace

// Null when no display could be acquired; acquire is handed the error string for the reason.
std::unique_ptr<X11Clipboard> X11Clipboard::create(Pasteboard& pasteboard, std::string& error) {
    std::shared_ptr<X11Display> display = X11Display::acquire(error);
    if (!display) return nullptr;
    return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(display), pasteboard));
}

// The pasteboard is kept by reference and its reader captures this object, so the pasteboard must
// outlive the clipboard.
X11Clipboard::X11Clipboard(std::shared_ptr<X11Display> display, Pasteboard& pasteboard)
    : display_(std::move(display)), pasteboard_(pasteboard) {
    Display* x = display_->display();
    // Selections need a window of their own: an unmapped input-only one that no event but the selection's reaches.
    XSetWindowAttributes attributes{};
    window_ = XCreateWindow(x, Window(display_->rootWindow()), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                            &attributes);
    atoms_.clipboard = display_->atom("CLIPBOARD");
    atoms_.targets = display_->atom("TARGETS");
    atoms_.timestamp = display_->atom("TIMESTAMP");
    atoms_.utf8String = display_->atom("UTF8_STRING");
    atoms_.textPlain = display_->atom(kClipboardTextType);
    atoms_.uriList = display_->atom(kClipboardFilesType);
    atoms_.incr = display_->atom("INCR");
    atoms_.atom = XA_ATOM;
    atoms_.transfer = display_->atom("VOXARUM_CLIPBOARD");
    display_->registerWindow(window_, this);
    // What sits on the pasteboard now was there before the bridge: only later copies are offered.
    seenChangeCount_ = pasteboard_.changeCount();
    pasteboard_.setSystemReader([this]() { readFromOwner(); });
}

X11Clipboard::~X11Clipboard() {
    // The reader holds a pointer to this object, so it goes first, even when the connection is
    // broken.
    pasteboard_.setSystemReader(nullptr);
    display_->unregisterWindow(window_);
    // On a broken connection there is nothing left to release, and the calls below need a working
    // one.
    if (display_->broken()) return;
    Display* x = display_->display();
    // Other programs must not keep asking a window that is gone.
    if (owned_ && XGetSelectionOwner(x, Atom(atoms_.clipboard)) == Window(window_))
        XSetSelectionOwner(x, Atom(atoms_.clipboard), None, CurrentTime);
    XDestroyWindow(x, Window(window_));
    XFlush(x);
}

// Costs one comparison while nobody has written. The count is noted before the outcome is known,
// so a failed claim is not tried again until the next write.
void X11Clipboard::update() {
    if (display_->broken() || pasteboard_.changeCount() == seenChangeCount_) return;
    seenChangeCount_ = pasteboard_.changeCount();
    Display* x = display_->display();
    XSetSelectionOwner(x, Atom(atoms_.clipboard), Window(window_), CurrentTime);
    // XSetSelectionOwner does not report whether it succeeded, so the owner is asked for
    // afterwards.
    owned_ = XGetSelectionOwner(x, Atom(atoms_.clipboard)) == Window(window_);
    if (!owned_) logX11Clipboard("could not take CLIPBOARD; other programs do not see the copy");
    XFlush(x);
}

// Handles the three selection events: another program took the selection, another program wants
// the content, or an answer came in outside requestTarget.
void X11Clipboard::queueX11Event(const _XEvent& event) {
    if (event.type == SelectionClear && event.xselectionclear.selection == Atom(atoms_.clipboard)) {
        owned_ = false;
    } else if (event.type == SelectionRequest) {
        answerRequest(event);
    } else if (event.type == SelectionNotify && event.xselection.property != None) {
        // A late answer to a read that gave up.
        XDeleteProperty(display_->display(), Window(window_), event.xselection.property);
    }
}

// Joins the items' texts with line feeds, so "a" and "b" become "a\nb"; items without text are
// skipped. Promised types ask their provider here, which means while another program is waiting
// for its answer.
std::string X11Clipboard::servedText() const {
    std::string text;
    bool first = true;
    for (const PasteboardItemPtr& item : pasteboard_.items()) {
        std::optional<std::string> value = item->stringForType(kClipboardTextType);
        if (!value) continue;
        if (!first) text += '\n';
        text += *value;
        first = false;
    }
    return text;
}

// Parsing and writing the lists anew keeps only local files and gives one list for all items. The
// result is empty when no item names a file.
std::string X11Clipboard::servedFiles() const {
    std::vector<std::string> paths;
    for (const PasteboardItemPtr& item : pasteboard_.items()) {
        std::optional<std::string> value = item->stringForType(kClipboardFilesType);
        if (!value) continue;
        for (std::string& path : parseFileUriList(*value)) paths.push_back(std::move(path));
    }
    return makeFileUriList(paths);
}

// The largest value that fits into one request. X counts request sizes in units of four bytes, and
// the extended size is 0 when the server lacks big requests. A maximum of 65535 units leaves
// (65535 - 16) * 4 = 262076 bytes, unless kMaxTransferBytes is smaller.
size_t X11Clipboard::transferLimit() const {
    Display* x = display_->display();
    long units = XExtendedMaxRequestSize(x);
    if (units == 0) units = XMaxRequestSize(x);
    // Room for the request's own header.
    const size_t bytes = units > 16 ? size_t(units - 16) * 4 : 0;
    return std::min(bytes, kMaxTransferBytes);
}

// Sends a reply in each case, so that the requestor need not wait for a timeout. The property
// stays None, which means refused, until the content has been written.
void X11Clipboard::answerRequest(const _XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    Display* x = display_->display();
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // Clients from before the current conventions name no property: the target's name is used then.
    const Atom property = request.property != None ? request.property : request.target;
    display_->beginErrorTrap();
    if (owned_ && request.selection == Atom(atoms_.clipboard)) {
        // Both values are built for each target, because the list of targets names only those with
        // content behind them.
        const std::string text = servedText();
        const std::string files = servedFiles();
        if (request.target == Atom(atoms_.targets)) {
            std::vector<Atom> offered{Atom(atoms_.targets)};
            if (!text.empty()) {
                offered.push_back(Atom(atoms_.utf8String));
                offered.push_back(Atom(atoms_.textPlain));
            }
            if (!files.empty()) offered.push_back(Atom(atoms_.uriList));
            // With format 32 Xlib reads an array of longs, whatever their size on the platform;
            // Atom has that size.
            XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
            reply.xselection.property = property;
        } else {
            const bool wantsText = request.target == Atom(atoms_.utf8String) || request.target == Atom(atoms_.textPlain);
            const bool wantsFiles = request.target == Atom(atoms_.uriList);
            // An unknown target also lands on files here; the test below keeps it from being
            // answered.
            const std::string& value = wantsText ? text : files;
            if ((wantsText || wantsFiles) && !value.empty()) {
                // Content is handed over in one piece only, so a larger value is refused rather
                // than cut short.
                if (value.size() > transferLimit()) {
                    logX11Clipboard("a copy of " + std::to_string(value.size()) +
                                    " bytes is too large for other programs; refused");
                } else {
                    // The property's type is the target that was asked for, so a request for
                    // either text target gets its own name back.
                    XChangeProperty(x, request.requestor, property, request.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(value.data()), int(value.size()));
                    reply.xselection.property = property;
                }
            }
        }
    }
    // Goes out after the property is written, so the data is there when the requestor learns of
    // it.
    XSendEvent(x, request.requestor, False, NoEventMask, &reply);
    // A requestor that went away meanwhile is no fault of ours.
    display_->endErrorTrap();
}

// Reads the answer from the transfer property and removes it. None when the property cannot be
// read, is too large or has a format other than 8 or 32; the type is reported in each case.
std::optional<std::string> X11Clipboard::takeTransferProperty(uint64_t* type) {
    Display* x = display_->display();
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    // Property lengths are counted in units of four bytes, so the limit is rounded up.
    const long units = long((kMaxTransferBytes + 3) / 4);
    std::optional<std::string> value;
    if (XGetWindowProperty(x, Window(window_), Atom(atoms_.transfer), 0, units, False, AnyPropertyType, &actualType,
                           &format, &count, &after, &bytes) == Success) {
        // INCR announces a transfer in pieces, and a rest in after means the value goes past the
        // limit. Either way the content is dropped whole, since a part of it would paste as if it
        // were complete.
        if (actualType == Atom(atoms_.incr) || after > 0) {
            logX11Clipboard("the other program's clipboard is too large; ignored");
        } else if (bytes != nullptr && format == 32) {
            // Lists of atoms arrive as longs.
            const auto* items = reinterpret_cast<const long*>(bytes);
            value.emplace();
            for (unsigned long i = 0; i < count; ++i) {
                // Each atom is widened to eight bytes whatever the size of a long, so three atoms
                // give a string of 24 bytes. readFromOwner takes the list apart in the same steps.
                const uint64_t item = uint64_t(items[i]);
                value->append(reinterpret_cast<const char*>(&item), sizeof item);
            }
        } else if (bytes != nullptr && format == 8) {
            value.emplace(reinterpret_cast<const char*>(bytes), count);
        }
    }
    if (bytes) XFree(bytes);
    // Deleted on failure too, so that the next request does not find an old value.
    XDeleteProperty(x, Window(window_), Atom(atoms_.transfer));
    if (type) *type = actualType;
    return value;
}

// Asks the owner for one target and waits for the answer. None can mean a refusal, an unusable
// value or no answer in time; timedOut_ is set only for the last, or when the connection broke.
std::optional<std::string> X11Clipboard::requestTarget(uint64_t target, uint64_t* type) {
    Display* x = display_->display();
    // Removes what a late answer to an earlier request may have left behind.
    XDeleteProperty(x, Window(window_), Atom(atoms_.transfer));
    XConvertSelection(x, Atom(atoms_.clipboard), Atom(target), Atom(atoms_.transfer), Window(window_), CurrentTime);
    XSync(x, False);
    timedOut_ = false;
    const auto end = std::chrono::steady_clock::now() + replyTimeout_;
    for (;;) {
        XEvent event;
        // Only the answer is taken from the queue: the editor window's events stay for its own pump.
        while (XCheckTypedWindowEvent(x, Window(window_), SelectionNotify, &event)) {
            // Answers to an earlier request for another target are dropped, and the wait goes on.
            if (event.xselection.selection != Atom(atoms_.clipboard) || event.xselection.target != Atom(target))
                continue;
            // The owner refused this target; that is an answer, so timedOut_ stays false.
            if (event.xselection.property == None) return std::nullopt;
            return takeTransferProperty(type);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end || display_->broken()) {
            timedOut_ = true;
            logX11Clipboard("the program that owns CLIPBOARD did not answer within " +
                            std::to_string(replyTimeout_.count()) + " ms; the paste uses the editor's own clipboard");
            return std::nullopt;
        }
        if (waitHook_) waitHook_();
        pollfd descriptor{ConnectionNumber(x), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // Waits at most 10 ms at a time, so the hook and the deadline get their turn even when
        // nothing arrives. With 3 ms left it waits 3, and never less than 1.
        poll(&descriptor, 1, int(std::clamp<long long>(left, 1, 10)));
    }
}

// True when the pasteboard holds the other program's content afterwards, whether newly written or
// still there from the last read. Each false leaves the pasteboard's items as they were.
bool X11Clipboard::readFromOwner() {
    if (display_->broken()) return false;
    // A copy in the editor that was not offered yet (copy and paste in one batch of events) is newer than
    // anything another program holds.
    if (pasteboard_.changeCount() != seenChangeCount_) {
        update();
        return false;
    }
    Display* x = display_->display();
    const Window owner = XGetSelectionOwner(x, Atom(atoms_.clipboard));
    // Nobody offers anything, or the editor does and its content is on the pasteboard already.
    if (owner == None || owner == Window(window_)) return false;
    // Another program owns the selection now, even if the event that says so has not been handled
    // yet.
    owned_ = false;

    // Files before text: a file manager offers both, the text being the files' names.
    uint64_t target = atoms_.utf8String;
    uint64_t type = 0;
    if (std::optional<std::string> offered = requestTarget(atoms_.targets, &type); offered && type == XA_ATOM) {
        bool text = false, plain = false, files = false;
        for (size_t i = 0; i + sizeof(uint64_t) <= offered->size(); i += sizeof(uint64_t)) {
            uint64_t atom = 0;
            // Copied out because bytes in a string need not be aligned for a 64-bit integer.
            offered->copy(reinterpret_cast<char*>(&atom), sizeof atom, i);
            text = text || atom == atoms_.utf8String;
            plain = plain || atom == atoms_.textPlain;
            files = files || atom == atoms_.uriList;
        }
        // The order is files, UTF8_STRING, then text/plain. An owner that lists none of them is
        // not asked further.
        if (files) target = atoms_.uriList;
        else if (!text && plain) target = atoms_.textPlain;
        else if (!text) return false;
    } else if (timedOut_) {
        // A second request to a program that does not respond would make the paste wait twice as
        // long.
        return false;
    }
    // Without a list of targets an old program may still answer plain text.
    std::optional<std::string> value = requestTarget(target, &type);
    if (!value || value->empty()) return false;

    std::vector<PasteboardItemPtr> items;
    if (target == atoms_.uriList) {
        // One item for each file, so that several files arrive as separate items rather than as
        // one list.
        for (const std::string& path : parseFileUriList(*value)) {
            auto item = std::make_shared<PasteboardItem>();
            item->setString(kClipboardFilesType, makeFileUriList({path}));
            items.push_back(std::move(item));
        }
        if (items.empty()) {
            logX11Clipboard("the other program's clipboard names no local files; ignored");
            return false;
        }
    } else {
        if (!utf8::is_valid(value->begin(), value->end())) {
            logX11Clipboard("the other program's clipboard text is not UTF-8; ignored");
            return false;
        }
        auto item = std::make_shared<PasteboardItem>();
        item->setString(kClipboardTextType, *value);
        items.push_back(std::move(item));
    }
    // The first letter keeps a file list apart from a text of the same bytes.
    std::string kept = std::string(target == atoms_.uriList ? "F" : "T") + *value;
    // Pasting the same content again leaves the items and the change count alone, so readers do
    // not take it for a new write. A write in between changes the count, and the content is then
    // imported anew.
    if (kept == importedValue_ && pasteboard_.changeCount() == importedChangeCount_) return true;
    pasteboard_.clearContents();
    pasteboard_.writeObjects(items);
    importedValue_ = std::move(kept);
    // Taken after both calls, since clearing and writing each raise the count.
    importedChangeCount_ = pasteboard_.changeCount();
    // Another program's content is not offered back as a copy of the editor.
    seenChangeCount_ = importedChangeCount_;
    return true;
}

}  // namespace Platform::AppKit
