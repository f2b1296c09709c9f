/*
 * Defines the X cursor of one window to match the pointer handed to showCursor(). A system pointer
 * is looked up by name in the cursor theme, then in the core cursor font, and the result is cached
 * in systemCursors_ until the destructor frees it. An image pointer is uploaded anew on each
 * showing. Hiding is a separate state, kept in hidden_, because it works beside the defined cursor
 * instead of replacing it.
 */
#include "Platform/AppKit/X11Cursor.h"

#include "Platform/AppKit/X11Display.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <cstring>

namespace Platform::AppKit {

namespace {

// The core cursor font's glyph when the theme has none of the pointer's names.
unsigned fontGlyph(SystemPointer pointer) {
    switch (pointer) {
        case SystemPointer::Arrow: return XC_left_ptr;
        case SystemPointer::DragCopy: return XC_plus;
        case SystemPointer::DragLink: return XC_left_ptr;
        case SystemPointer::NotAllowed: return XC_X_cursor;
        case SystemPointer::ResizeLeftRight: return XC_sb_h_double_arrow;
        case SystemPointer::ResizeUpDown: return XC_sb_v_double_arrow;
        case SystemPointer::PointingHand: return XC_hand2;
        case SystemPointer::Crosshair: return XC_crosshair;
        case SystemPointer::ContextualMenu: return XC_left_ptr;
        case SystemPointer::ClosedHand: return XC_fleur;
        case SystemPointer::OpenHand: return XC_hand1;
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // about an enumerator missing above.
    return XC_left_ptr;
}

::Cursor imageCursor(Display* display, const Platform::AppKit::Cursor& cursor) {
    // Refuses empty images and pixel arrays too short for their size: a 32 by 32 cursor needs at
    // least 1024 entries. Widening before the product keeps it out of int range limits.
    if (cursor.width() < 1 || cursor.height() < 1 || cursor.argb().size() < size_t(cursor.width()) * size_t(cursor.height()))
        return None;
    XcursorImage* image = XcursorImageCreate(cursor.width(), cursor.height());
    if (!image) return None;
    image->xhot = unsigned(cursor.hotspotX());
    image->yhot = unsigned(cursor.hotspotY());
    std::memcpy(image->pixels, cursor.argb().data(), cursor.argb().size() * sizeof(XcursorPixel));
    const ::Cursor made = XcursorImageLoadCursor(display, image);
    XcursorImageDestroy(image);
    return made;
}

}  // namespace

X11WindowCursor::X11WindowCursor(X11Display& display, unsigned long window)
    : connection_(display), display_(display.display()), window_(window) {
    following_ = std::make_unique<CursorFollowing>(*this);
}

X11WindowCursor::~X11WindowCursor() {
    // Following stops first, so no pointer change reaches this object while its cursors are being
    // freed.
    following_.reset();
    if (hidden_ && !connection_.broken()) XFixesShowCursor(display_, window_);
    for (unsigned long cursor : systemCursors_)
        if (cursor != None) XFreeCursor(display_, cursor);
}

unsigned long X11WindowCursor::systemCursor(SystemPointer pointer) {
    // The modulo keeps the index inside the 16 slots. The reference lets the code below fill the
    // slot directly; a slot still at None is tried again on the next call.
    unsigned long& made = systemCursors_[size_t(pointer) % std::size(systemCursors_)];
    if (made == None) {
        const SystemPointerNames names = systemPointerNames(pointer);
        made = XcursorLibraryLoadCursor(display_, names.primary);
        if (made == None && names.fallback) made = XcursorLibraryLoadCursor(display_, names.fallback);
        if (made == None) made = XCreateFontCursor(display_, fontGlyph(pointer));
    }
    return made;
}

void X11WindowCursor::showCursor(const Cursor& cursor) {
    if (connection_.broken()) return;
    // The blank pointer hides the pointer over the window; without the fixes extension the blank image does it.
    const bool hide = cursor.kind() == Cursor::Kind::Blank && connection_.hasXFixes();
    // Requests go out only on a change of state, so each hide is paired with one show, here or in
    // the destructor.
    if (hide != hidden_) {
        if (hide) {
            XFixesHideCursor(display_, window_);
        } else {
            XFixesShowCursor(display_, window_);
        }
        hidden_ = hide;
    }
    if (hide) {
        XFlush(display_);
        return;
    }
    if (cursor.kind() == Cursor::Kind::System) {
        const unsigned long xCursor = systemCursor(cursor.systemPointer());
        // With no cursor to define, the window keeps its previous one and shown_ still names it.
        if (xCursor == None) return;
        XDefineCursor(display_, window_, xCursor);
        shown_ = xCursor;
    } else {
        const ::Cursor xCursor = imageCursor(display_, cursor);
        if (xCursor == None) return;
        XDefineCursor(display_, window_, xCursor);
        // The window holds the cursor on the server from now on; our handle is no longer needed.
        XFreeCursor(display_, xCursor);
        shown_ = xCursor;
    }
    XFlush(display_);
}

}  // namespace Platform::AppKit
