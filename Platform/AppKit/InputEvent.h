#pragma once
// One input event of a native window, in the window system's own terms: physical buttons and modifier keys,
// top-left-origin window points. The editor view maps it to the editor's buttons and modifier bits; the X11
// backend makes these from X events and the test harness from its event script.
#include <cstdint>

namespace Platform::AppKit {

enum class EventKind : uint8_t {
    None,
    ButtonPress,    // button 1 left, 2 middle, 3 right
    ButtonRelease,
    Motion,
    Wheel,          // one step or a precise delta in wheelDx/wheelDy
    Enter,
    Leave,
    FocusIn,
    FocusOut,
    KeyPress,
    KeyRelease,
    Expose,         // x, y, width, height: the area to show again
    Resize,         // width, height: the window's new size in points
    Close,          // a top-level window's close button
};

// The keys held, as the keyboard names them (not the editor's Shift/Control/Option/Command bits).
namespace PhysicalModifier {
constexpr uint32_t kShift = 1u << 0;
constexpr uint32_t kCtrl = 1u << 1;
constexpr uint32_t kAlt = 1u << 2;
constexpr uint32_t kSuper = 1u << 3;
constexpr uint32_t kCapsLock = 1u << 4;
}  // namespace PhysicalModifier

// Keys the editor treats by name; everything printable arrives as Character with its text.
enum class Key : uint8_t {
    None,       // a modifier key alone
    Character,  // text holds the UTF-8 of the key
    BackSpace,
    Delete,
    Tab,
    Return,     // Return and the keypad's Enter
    Escape,
    Left,
    Right,
    Up,
    Down,
    Other,      // a key the editor does not use (function keys, ...): it goes back to the host
};

struct InputEvent {
    EventKind kind = EventKind::None;
    uint32_t modifiers = 0;  // PhysicalModifier bits
    double time = 0.0;       // seconds, on the clock of the backend (X server time or the harness's fake clock)
    double x = 0.0;          // window points, top-left origin
    double y = 0.0;
    int32_t button = 0;
    float wheelDx = 0.0f;
    float wheelDy = 0.0f;
    int32_t width = 0;       // Expose and Resize
    int32_t height = 0;
    Key key = Key::None;
    char text[8] = {};       // UTF-8 of a Character key, NUL-terminated
};

// Writes a code point (at most 0x10FFFF) as a Character key's text.
inline void writeUtf8(uint32_t code, char (&text)[8]) {
    int length = 0;
    if (code < 0x80) {
        text[length++] = static_cast<char>(code);
    } else if (code < 0x800) {
        text[length++] = static_cast<char>(0xc0 | (code >> 6));
        text[length++] = static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text[length++] = static_cast<char>(0xe0 | (code >> 12));
        text[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text[length++] = static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text[length++] = static_cast<char>(0xf0 | (code >> 18));
        text[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text[length++] = static_cast<char>(0x80 | (code & 0x3f));
    }
    text[length] = '\0';
}

}  // namespace Platform::AppKit
