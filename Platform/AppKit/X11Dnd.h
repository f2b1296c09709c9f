#pragma once
// The drop-target side of XDND (version 5) for one X11 window: files (text/uri-list) and text dragged in from
// other programs reach a DropTarget. The window backend hands every event of its window to handleEvent; the
// data is fetched once, on the first position message, and the target hears of the drag only when it has it.
// GUI thread only; the Display is the backend's.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AppKit/DropTarget.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace Platform::AppKit {

class X11DndReceiver {
public:
    // window: the X11 window id that takes drops; scale: pixels per window point.
    X11DndReceiver(Display* display, unsigned long window, double scale);
    X11DndReceiver(const X11DndReceiver&) = delete;
    X11DndReceiver& operator=(const X11DndReceiver&) = delete;

    // Marks the window as XDND-aware; null stops taking drops.
    void setTarget(DropTarget* target);
    void setScale(double scale) { scale_ = scale; }
    // Answers whether the event was XDND's (client messages and the selection's arrival).
    bool handleEvent(const XEvent& event);

    // The type asked for among the source's types: files first, then UTF-8 text, then plain text; "" for none.
    static std::string chooseType(const std::vector<std::string>& offered);

private:
    void sendToSource(unsigned long type, long flags, long l2, long l4);
    void sendStatus(bool accept, uint32_t operation);
    void sendFinished(bool accepted, uint32_t operation);
    void finishDrag();
    void deliverPosition();
    uint32_t operationForAction(unsigned long action) const;
    unsigned long actionForOperation(uint32_t operation) const;
    unsigned long atom(const char* name);
    uint32_t modifiers() const;

    // The protocol's atoms, interned once: the event path asks the server nothing.
    struct Atoms {
        unsigned long aware, enter, position, status, leave, drop, finished, selection, typeList, data, uriList;
        unsigned long copy, move, link, privateAction, ask;
    };

    Display* display_;
    unsigned long window_;
    Atoms atoms_{};
    double scale_;
    DropTarget* target_ = nullptr;

    unsigned long source_ = 0;
    unsigned long requestedType_ = 0;
    bool requested_ = false;
    bool entered_ = false;       // the target has the data and heard dropEntered
    bool dropPending_ = false;   // the drop came before the data
    uint32_t sourceOperations_ = 0;
    int rootX_ = 0;
    int rootY_ = 0;
    unsigned long lastOperationAtom_ = 0;
};

}  // namespace Platform::AppKit
