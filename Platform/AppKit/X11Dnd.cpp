/*
 * Receives drags from other X programs by the XDND protocol and passes them to a DropTarget. An
 * enter message picks a data type, the first position message requests the data, and its arrival
 * as a SelectionNotify event calls dropEntered(); until then positions are refused. Later
 * positions go through deliverPosition(), which also answers the source, and a leave or drop ends
 * the drag through finishDrag(). Because data and drop can arrive in either order, entered_,
 * requested_ and dropPending_ record how far the drag has come. handleEvent() returns true for
 * events it has consumed.
 */
#include "Platform/AppKit/X11Dnd.h"

#include <algorithm>

#include "Platform/AppKit/InputEvent.h"
#include "Platform/AppKit/UriList.h"

// Xlib's macros (None among them) come last, after every header that uses those names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Platform::AppKit {
namespace {

constexpr long kXdndVersion = 5;
// The most a drop may bring, in 32-bit units of the property protocol (16 MB).
constexpr long kXdndMaxDataUnits = 4 * 1024 * 1024;
constexpr const char* kXdndUriList = "text/uri-list";
// In order of preference: the type with a stated encoding comes first, and plain text without one
// comes last.
constexpr const char* kXdndTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

}  // namespace

// A zero or negative scale becomes 1, since deliverPosition() divides by it.
X11DndReceiver::X11DndReceiver(Display* display, unsigned long window, double scale)
    : display_(display), window_(window), scale_(scale > 0 ? scale : 1.0) {
    // Filled by position, so this order must match the order of the fields in the atoms structure.
    atoms_ = {atom("XdndAware"),     atom("XdndEnter"),     atom("XdndPosition"),     atom("XdndStatus"),
              atom("XdndLeave"),     atom("XdndDrop"),      atom("XdndFinished"),     atom("XdndSelection"),
              atom("XdndTypeList"),  atom("VOXARUM_XDND_DATA"), atom(kXdndUriList), atom("XdndActionCopy"),
              atom("XdndActionMove"), atom("XdndActionLink"), atom("XdndActionPrivate"), atom("XdndActionAsk")};
}

unsigned long X11DndReceiver::atom(const char* name) { return XInternAtom(display_, name, False); }

// Files win over text when a source offers both. An empty result means nothing usable was offered.
std::string X11DndReceiver::chooseType(const std::vector<std::string>& offered) {
    auto has = [&offered](const char* type) { return std::find(offered.begin(), offered.end(), type) != offered.end(); };
    if (has(kXdndUriList)) return kXdndUriList;
    for (const char* type : kXdndTextTypes)
        if (has(type)) return type;
    return {};
}

void X11DndReceiver::setTarget(DropTarget* target) {
    target_ = target;
    if (target) {
        // Xlib reads 32-bit property data as an array of long, even where long has 64 bits, so the
        // version must be a long.
        const long version = kXdndVersion;
        XChangeProperty(display_, window_, atoms_.aware, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        // Without this property sources no longer see the window as a place to drop.
        XDeleteProperty(display_, window_, atoms_.aware);
    }
}

uint32_t X11DndReceiver::modifiers() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // Asks the server, because the drag messages handled here carry no modifier state. The call
    // fails when the pointer is on another screen; no modifier is then reported.
    if (!XQueryPointer(display_, window_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return 0;
    uint32_t held = 0;
    if (mask & ShiftMask) held |= PhysicalModifier::kShift;
    if (mask & ControlMask) held |= PhysicalModifier::kCtrl;
    if (mask & Mod1Mask) held |= PhysicalModifier::kAlt;
    if (mask & Mod4Mask) held |= PhysicalModifier::kSuper;
    if (mask & LockMask) held |= PhysicalModifier::kCapsLock;
    return held;
}

uint32_t X11DndReceiver::operationForAction(unsigned long action) const {
    if (action == atoms_.move) return DragOperation::kMove;
    if (action == atoms_.link) return DragOperation::kLink;
    if (action == atoms_.privateAction) return DragOperation::kPrivate;
    // When the source wants the user to choose, the target sees all three operations as possible.
    if (action == atoms_.ask) return DragOperation::kCopy | DragOperation::kMove | DragOperation::kLink;
    // An unknown action, or 0 when none was given, counts as a copy.
    return DragOperation::kCopy;
}

unsigned long X11DndReceiver::actionForOperation(uint32_t operation) const {
    // Tested in order, so a mask with several bits yields one action: copy, move and link together
    // give move.
    if (operation & DragOperation::kMove) return atoms_.move;
    if (operation & (DragOperation::kCopy | DragOperation::kGeneric)) return atoms_.copy;
    if (operation & DragOperation::kLink) return atoms_.link;
    return atoms_.privateAction;
}

void X11DndReceiver::sendToSource(unsigned long type, long flags, long l2, long l4) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display_;
    reply.xclient.window = source_;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    // The protocol names the sender of a reply by its window in the first field. Field 3 is not
    // set here and stays zero from the initialization above.
    reply.xclient.data.l[0] = long(window_);
    reply.xclient.data.l[1] = flags;
    reply.xclient.data.l[2] = l2;
    reply.xclient.data.l[4] = l4;
    XSendEvent(display_, source_, False, NoEventMask, &reply);
    XFlush(display_);
}

void X11DndReceiver::sendStatus(bool accept, uint32_t operation) {
    // Kept so that the finished message after the drop can name the action last agreed on; 0
    // records a refusal.
    lastOperationAtom_ = accept ? actionForOperation(operation) : 0;
    // Bit 1: keep sending positions, the answer depends on the control under the pointer.
    sendToSource(atoms_.status, (accept ? 1 : 0) | 2, 0, long(lastOperationAtom_));
}

void X11DndReceiver::sendFinished(bool accepted, uint32_t operation) {
    // A refused drop reports neither success nor an action.
    sendToSource(atoms_.finished, accepted ? 1 : 0, accepted ? long(actionForOperation(operation)) : 0, 0);
}

void X11DndReceiver::deliverPosition() {
    if (!target_ || !entered_) return;
    Window child = 0;
    int x = 0, y = 0;
    // Positions arrive relative to the root window. After translation they are divided by the
    // scale: pixel 300 at scale 2 becomes 150.
    XTranslateCoordinates(display_, DefaultRootWindow(display_), window_, rootX_, rootY_, &x, &y, &child);
    const uint32_t operation = target_->dropUpdated(x / scale_, y / scale_, modifiers());
    // Asked after dropUpdated(), so the answer fits the position just delivered.
    sendStatus(target_->wantsDrop(), operation);
}

// Forgets the drag without telling the target; callers first call dropEnded() where the target had
// been entered. Clearing source_ also makes a late data answer for this drag be ignored.
void X11DndReceiver::finishDrag() {
    source_ = 0;
    requestedType_ = 0;
    requested_ = false;
    entered_ = false;
    dropPending_ = false;
    sourceOperations_ = 0;
}

bool X11DndReceiver::handleEvent(const XEvent& event) {
    if (event.type == SelectionNotify) {
        const XSelectionEvent& selection = event.xselection;
        // An answer that arrives after the drag ended finds source_ at 0 and is left unhandled.
        if (selection.requestor != window_ || selection.selection != atoms_.selection || !source_) return false;
        DropData data;
        // None means the source could not convert the data. The target is still entered, but with
        // empty data, so it can decline.
        if (selection.property != None) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* bytes = nullptr;
            // The True argument deletes the property once it has been read completely, leaving it
            // free for the next transfer.
            if (XGetWindowProperty(display_, window_, selection.property, 0, kXdndMaxDataUnits, True, AnyPropertyType,
                                   &type, &format, &count, &after, &bytes) == Success &&
                bytes && format == 8) {
                const std::string text(reinterpret_cast<const char*>(bytes), count);
                if (requestedType_ == atoms_.uriList) data.files = parseFileUriList(text);
                else data.text = text;
            }
            if (bytes) XFree(bytes);
        }
        if (!target_) return true;
        target_->dropEntered(data, sourceOperations_);
        entered_ = true;
        // The drop came before the data, so the whole rest of the drag runs here: perform, answer
        // the source, end.
        if (dropPending_) {
            const bool taken = target_->wantsDrop() && target_->dropPerformed();
            sendFinished(taken, operationForAction(lastOperationAtom_));
            target_->dropEnded();
            finishDrag();
        } else {
            deliverPosition();
        }
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != window_) return false;
    const XClientMessageEvent& message = event.xclient;
    // Only the drag's own messages are ours: the window manager's (the close button) go on to the window.
    const Atom kind = message.message_type;
    if (kind != atoms_.enter && kind != atoms_.position && kind != atoms_.leave && kind != atoms_.drop) return false;
    const long* l = message.data.l;
    if (message.message_type == atoms_.enter) {
        // A new enter can come without a leave for the previous drag, so a target still inside
        // that one is released first.
        if (entered_ && target_) target_->dropEnded();
        finishDrag();
        source_ = static_cast<unsigned long>(l[0]);
        // The top byte holds the source's protocol version. With a newer one no type is chosen, so
        // no data is requested and each position is refused.
        if ((l[1] >> 24) > kXdndVersion) return true;
        std::vector<std::string> offered;
        auto addName = [this, &offered](unsigned long type) {
            if (!type) return;
            if (char* name = XGetAtomName(display_, type)) {
                offered.emplace_back(name);
                XFree(name);
            }
        };
        // Bit 0 says the source has more than three types and lists them in a property. A value of
        // 0x05000001 means version 5 with such a list.
        if (l[1] & 1) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* bytes = nullptr;
            if (XGetWindowProperty(display_, source_, atoms_.typeList, 0, 1024, False, XA_ATOM, &type, &format,
                                   &count, &after, &bytes) == Success &&
                bytes && format == 32) {
                // Xlib hands out 32-bit items as an array of long, so the elements are read with
                // that width.
                const auto* types = reinterpret_cast<const unsigned long*>(bytes);
                for (unsigned long i = 0; i < count; ++i) addName(types[i]);
            }
            if (bytes) XFree(bytes);
        } else {
            // Up to three types come in the message itself; unused fields are 0 and addName()
            // skips them.
            for (int i = 2; i <= 4; ++i) addName(static_cast<unsigned long>(l[i]));
        }
        const std::string chosen = chooseType(offered);
        requestedType_ = chosen.empty() ? 0 : atom(chosen.c_str());
        return true;
    }
    // Messages from a source other than the current one are consumed without effect, so a stale
    // drag cannot disturb this one.
    if (static_cast<unsigned long>(l[0]) != source_ || !source_) return true;
    if (message.message_type == atoms_.position) {
        // Both coordinates share one field: 0x00640032 is x 100 and y 50.
        rootX_ = int((l[2] >> 16) & 0xFFFF);
        rootY_ = int(l[2] & 0xFFFF);
        sourceOperations_ = operationForAction(static_cast<unsigned long>(l[4]));
        // The data is requested once per drag, at the first position that finds a usable type and
        // a target. The time comes from the message, so the owner can match the request to its
        // ownership of the selection.
        if (!requested_ && requestedType_ && target_) {
            XConvertSelection(display_, atoms_.selection, requestedType_, atoms_.data, window_,
                              Time(l[3]));
            requested_ = true;
        }
        // The source expects an answer to its position even while the data is still under way, so
        // it gets a refusal for now.
        if (entered_) deliverPosition();
        else sendStatus(false, 0);
        return true;
    }
    if (message.message_type == atoms_.leave) {
        if (entered_ && target_) {
            // The coordinates -1, -1 lie outside the window, so no control is taken to be under
            // the pointer.
            target_->dropExited(-1, -1, modifiers());
            target_->dropEnded();
        }
        finishDrag();
        return true;
    }
    if (message.message_type == atoms_.drop) {
        if (!entered_ && requested_) {
            // The data is on its way: the drop completes when it arrives.
            dropPending_ = true;
            return true;
        }
        bool taken = false;
        if (entered_ && target_) {
            taken = target_->wantsDrop() && target_->dropPerformed();
            target_->dropEnded();
        }
        // Sent for a refused drop as well, because the source waits for this message before it
        // releases the drag's data.
        sendFinished(taken, operationForAction(lastOperationAtom_));
        finishDrag();
        return true;
    }
    return false;
}

}  // namespace Platform::AppKit
