#pragma once
// Shows the process's current pointer on one X11 window: system pointers by cursor-theme name with a core-font
// fallback, image pointers through the X cursor library (ARGB with hotspot). Made on the GUI thread with the
// window's connection; follows the current pointer from construction to destruction.
#include <memory>

#include "Platform/AppKit/Cursor.h"

struct _XDisplay;

namespace Platform::AppKit {

class X11Display;

class X11WindowCursor final : public CursorFollower {
public:
    // The connection outlives this object; nothing is asked of a connection that was lost.
    X11WindowCursor(X11Display& display, unsigned long window);
    ~X11WindowCursor();
    X11WindowCursor(const X11WindowCursor&) = delete;
    X11WindowCursor& operator=(const X11WindowCursor&) = delete;

    void showCursor(const Cursor& cursor) override;
    // The X cursor shown last (an image pointer's id may since have been reused); 0 before the first.
    unsigned long shownCursor() const { return shown_; }

private:
    unsigned long systemCursor(SystemPointer pointer);

    X11Display& connection_;
    _XDisplay* display_;
    unsigned long window_;
    unsigned long systemCursors_[16] = {};  // by SystemPointer, made on first use
    unsigned long shown_ = 0;
    bool hidden_ = false;  // hidden through the fixes extension
    std::unique_ptr<CursorFollowing> following_;
};

}  // namespace Platform::AppKit
