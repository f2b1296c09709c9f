/*
 * Translates one Xlib event into an InputEvent with times in seconds and a kind free of Xlib
 * types. decodeX11Event switches on the event type and hands pointer, button, key and area data to
 * small helpers; an event that fits no case keeps the kind of a default InputEvent. Keys take two
 * steps: a keysym is found, then decodeX11Keysym turns it into a Key with its text. Nothing is
 * kept between calls, so the result depends on the arguments and, for a key without a given
 * keysym, on Xlib's keyboard map.
 */
#include "Platform/AppKit/X11EventDecoder.h"

#include <cmath>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Platform::AppKit {
namespace {

// The code point a printable keysym stands for; 0 for keys that print nothing.
uint32_t codePointOfKeysym(uint64_t keysym) {
    // Latin-1 keysyms equal their code points: 0xe9 is U+00E9. The gap from 0x7f to 0x9f holds
    // control codes and is left out.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return static_cast<uint32_t>(keysym);
    // Keysyms 0x01000000 + U name every other Unicode character.
    if ((keysym & 0xff000000u) == 0x01000000u) {
        // The low 24 bits are the code point, so 0x010020ac gives U+20AC. Control codes,
        // surrogates and values above U+10FFFF are turned away, because the result goes straight
        // to writeUtf8.
        const uint32_t code = static_cast<uint32_t>(keysym & 0x00ffffffu);
        if (code >= 0x20 && code <= 0x10ffff && !(code >= 0x7f && code < 0xa0) && !(code >= 0xd800 && code <= 0xdfff))
            return code;
    }
    return 0;
}

// Fractions are kept: pixel 301 at scale 2 is 150.5 points. A scale of zero or less leaves the
// pixels as they are.
double toPoints(int pixels, double scale) { return scale > 0.0 ? pixels / scale : pixels; }

// An area in pixels, rounded outwards to whole points.
void setAreaInPoints(InputEvent& out, int x, int y, int width, int height, double scale) {
    if (scale <= 0.0) scale = 1.0;
    // The edges are rounded, not the width: x 3 and width 4 at scale 2 end at pixel 7, so left is
    // floor(1.5) = 1, the right edge is ceil(3.5) = 4 and the width is 3. Rounding the width alone
    // would give 2 and miss the last pixel.
    const double left = std::floor(x / scale);
    const double top = std::floor(y / scale);
    out.x = left;
    out.y = top;
    out.width = static_cast<int32_t>(std::ceil((x + width) / scale) - left);
    out.height = static_cast<int32_t>(std::ceil((y + height) / scale) - top);
}

// Fills the fields that button, motion and crossing events share; the kind is left to the caller.
// X counts time in milliseconds, so 12500 becomes 12.5 seconds.
void decodePointer(InputEvent& out, int x, int y, unsigned int state, Time time, double scale) {
    out.x = toPoints(x, scale);
    out.y = toPoints(y, scale);
    out.modifiers = decodeX11Modifiers(state);
    out.time = static_cast<double>(time) / 1000.0;
}

void decodeButton(InputEvent& out, const XButtonEvent& button, bool press, double scale) {
    // Filled before the button is looked at, so a wheel release or a button above 7 still carries
    // position and time, while its kind stays untouched.
    decodePointer(out, button.x, button.y, button.state, button.time, scale);
    switch (button.button) {
        case 1:
        case 2:
        case 3:
            out.kind = press ? XKind::kButtonPress : XKind::kButtonRelease;
            out.button = static_cast<int32_t>(button.button);
            return;
        // Wheel steps come as a press and a release of buttons 4 to 7: the press is the step.
        case 4:
        case 5:
        case 6:
        case 7:
            if (!press) return;
            out.kind = XKind::kWheel;
            // One press is one whole step; up and left count as positive.
            if (button.button == 4) out.wheelDy = 1.0f;
            if (button.button == 5) out.wheelDy = -1.0f;
            if (button.button == 6) out.wheelDx = 1.0f;
            if (button.button == 7) out.wheelDx = -1.0f;
            return;
        default:
            return;
    }
}

// X reports the modifiers held before the event; for a modifier key itself the editor wants them after it.
uint32_t modifiersAfterModifierKey(uint32_t modifiers, uint64_t keysym, bool press) {
    uint32_t bit = 0;
    switch (keysym) {
        case XK_Shift_L:
        case XK_Shift_R: bit = PhysicalModifier::kShift; break;
        case XK_Control_L:
        case XK_Control_R: bit = PhysicalModifier::kCtrl; break;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R: bit = PhysicalModifier::kAlt; break;
        case XK_Super_L:
        case XK_Super_R: bit = PhysicalModifier::kSuper; break;
        // Caps Lock locks on a press; its release changes nothing.
        case XK_Caps_Lock: return press ? modifiers ^ PhysicalModifier::kCapsLock : modifiers;
        default: return modifiers;
    }
    // Pressing Shift arrives without the Shift bit in the state, so the bit is added here; its
    // release arrives with the bit still set, so it is removed.
    return press ? modifiers | bit : modifiers & ~bit;
}

void decodeKey(InputEvent& out, const XEvent& event, uint64_t keysym) {
    const XKeyEvent& key = event.xkey;
    out.kind = event.type == KeyPress ? XKind::kKeyPress : XKind::kKeyRelease;
    out.modifiers = decodeX11Modifiers(key.state);
    out.time = static_cast<double>(key.time) / 1000.0;
    out.x = key.x;
    out.y = key.y;
    // An event made without a connection has no keyboard map to look in.
    if (keysym == 0 && key.display != nullptr) {
        KeySym looked = NoSymbol;
        char ignored[8];
        // The keysym is picked with the event's Shift and lock state applied. The characters are
        // ignored because XLookupString gives Latin-1; the UTF-8 text is made from the keysym
        // below.
        XLookupString(const_cast<XKeyEvent*>(&key), ignored, sizeof ignored, &looked, nullptr);
        keysym = looked;
    }
    out.key = decodeX11Keysym(keysym, out.text);
    if (out.key == XKind::kNoKey)
        out.modifiers = modifiersAfterModifierKey(out.modifiers, keysym, event.type == KeyPress);
}

}  // namespace

// Mod1 as Alt and Mod4 as Super is the usual mapping, not one read from the server's modifier map.
// Button bits and the other Mod masks are dropped.
uint32_t decodeX11Modifiers(unsigned int state) {
    uint32_t modifiers = 0;
    if (state & ShiftMask) modifiers |= PhysicalModifier::kShift;
    if (state & ControlMask) modifiers |= PhysicalModifier::kCtrl;
    if (state & Mod1Mask) modifiers |= PhysicalModifier::kAlt;
    if (state & Mod4Mask) modifiers |= PhysicalModifier::kSuper;
    if (state & LockMask) modifiers |= PhysicalModifier::kCapsLock;
    return modifiers;
}

Key decodeX11Keysym(uint64_t keysym, char (&text)[8]) {
    // Emptied first, so the text is a valid empty string for keys that return before writeUtf8.
    text[0] = '\0';
    switch (keysym) {
        case XK_BackSpace: return Key::BackSpace;
        case XK_Delete:
        case XK_KP_Delete: return Key::Delete;
        case XK_Tab:
        // Shift+Tab commonly arrives as this keysym; the Shift bit in the modifiers still tells it
        // from a plain Tab.
        case XK_ISO_Left_Tab: return Key::Tab;
        case XK_Return:
        case XK_KP_Enter: return Key::Return;
        case XK_Escape: return Key::Escape;
        case XK_Left:
        case XK_KP_Left: return Key::Left;
        case XK_Right:
        case XK_KP_Right: return Key::Right;
        case XK_Up:
        case XK_KP_Up: return Key::Up;
        case XK_Down:
        case XK_KP_Down: return Key::Down;
        default: break;
    }
    // Must not fall through to Key::Other: decodeKey takes kNoKey as the sign to correct the
    // modifiers for this very key.
    if (IsModifierKey(keysym) || keysym == XK_ISO_Level3_Shift || keysym == XK_ISO_Level5_Shift) return XKind::kNoKey;
    if (const uint32_t code = codePointOfKeysym(keysym); code != 0) {
        writeUtf8(code, text);
        return Key::Character;
    }
    return Key::Other;
}

InputEvent decodeX11Event(const XEvent& event, const X11DecodeContext& context, uint64_t keysym) {
    InputEvent out;
    const double scale = context.backingScale;
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            decodeButton(out, event.xbutton, event.type == ButtonPress, scale);
            break;
        case MotionNotify:
            out.kind = XKind::kMotion;
            decodePointer(out, event.xmotion.x, event.xmotion.y, event.xmotion.state, event.xmotion.time, scale);
            break;
        case EnterNotify:
        case LeaveNotify:
            out.kind = event.type == EnterNotify ? XKind::kEnter : XKind::kLeave;
            decodePointer(out, event.xcrossing.x, event.xcrossing.y, event.xcrossing.state, event.xcrossing.time,
                          scale);
            break;
        case FocusIn:
        case FocusOut:
            // Focus moving with the pointer inside our window is not a change of the window's own focus.
            if (event.xfocus.detail == NotifyPointer) break;
            out.kind = event.type == FocusIn ? XKind::kFocusIn : XKind::kFocusOut;
            break;
        case KeyPress:
        case KeyRelease:
            decodeKey(out, event, keysym);
            break;
        case Expose:
            out.kind = XKind::kExpose;
            setAreaInPoints(out, event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height, scale);
            break;
        case ConfigureNotify:
            out.kind = XKind::kResize;
            // Rounded to the nearest point, halves upwards: 1001 pixels at scale 2 are 500.5
            // points and become 501.
            out.width = static_cast<int32_t>(std::lround(toPoints(event.xconfigure.width, scale)));
            out.height = static_cast<int32_t>(std::lround(toPoints(event.xconfigure.height, scale)));
            break;
        case ClientMessage:
            // Format 32 means the data is an array of longs, the first of which holds the protocol
            // atom. The test for zero keeps a context without atoms from matching.
            if (context.wmProtocols != 0 && event.xclient.message_type == context.wmProtocols &&
                event.xclient.format == 32 &&
                static_cast<uint64_t>(event.xclient.data.l[0]) == context.wmDeleteWindow) {
                out.kind = XKind::kClose;
            }
            break;
        default:
            break;
    }
    return out;
}

}  // namespace Platform::AppKit
