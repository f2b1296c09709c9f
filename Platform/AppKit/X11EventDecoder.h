#pragma once
// Turns one X event into the window-system-neutral InputEvent. Pure apart from the key lookup: tests feed it
// synthetic events.
#include <cstdint>

#include "Platform/AppKit/InputEvent.h"

union _XEvent;

namespace Platform::AppKit {

// Xlib's macros ButtonPress, KeyPress, FocusIn, Expose, None, ... replace the like-named members of EventKind and
// Key in any source that includes Xlib after this header: such sources use these names instead.
namespace XKind {
inline constexpr EventKind kNone = EventKind::None;
inline constexpr EventKind kButtonPress = EventKind::ButtonPress;
inline constexpr EventKind kButtonRelease = EventKind::ButtonRelease;
inline constexpr EventKind kMotion = EventKind::Motion;
inline constexpr EventKind kWheel = EventKind::Wheel;
inline constexpr EventKind kEnter = EventKind::Enter;
inline constexpr EventKind kLeave = EventKind::Leave;
inline constexpr EventKind kFocusIn = EventKind::FocusIn;
inline constexpr EventKind kFocusOut = EventKind::FocusOut;
inline constexpr EventKind kKeyPress = EventKind::KeyPress;
inline constexpr EventKind kKeyRelease = EventKind::KeyRelease;
inline constexpr EventKind kExpose = EventKind::Expose;
inline constexpr EventKind kResize = EventKind::Resize;
inline constexpr EventKind kClose = EventKind::Close;
inline constexpr Key kNoKey = Key::None;
}  // namespace XKind

struct X11DecodeContext {
    double backingScale = 1.0;      // window pixels per point
    uint64_t wmProtocols = 0;       // atoms of the close button's client message; 0 for a child window
    uint64_t wmDeleteWindow = 0;
};

// The modifier bits of an X event's state field.
uint32_t decodeX11Modifiers(unsigned int state);

// The key and its UTF-8 text (at most 7 bytes and a terminating zero) for a keysym as XLookupString answers it.
Key decodeX11Keysym(uint64_t keysym, char (&text)[8]);

// keysym: the key event's keysym when the caller looked it up already; 0 asks XLookupString (a real event).
// Events the editor has no use for come back as EventKind::None.
InputEvent decodeX11Event(const _XEvent& event, const X11DecodeContext& context, uint64_t keysym = 0);

}  // namespace Platform::AppKit
