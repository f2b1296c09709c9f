// X events in, physical input events out, without an X server: the events are made by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/AppKit/X11EventDecoder.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using Platform::AppKit::decodeX11Event;
using Platform::AppKit::decodeX11Keysym;
using Platform::AppKit::EventKind;
using Platform::AppKit::InputEvent;
using Platform::AppKit::Key;
using Platform::AppKit::X11DecodeContext;
namespace PhysicalModifier = Platform::AppKit::PhysicalModifier;
namespace XKind = Platform::AppKit::XKind;

// Builds X events in memory and checks what decodeX11Event and decodeX11Keysym make of them, so
// the tests open no display connection. The two helpers fill a zeroed event, and a test overwrites
// the fields it cares about before decoding. An X11DecodeContext goes in beside the event: first
// the pixels per point, then the two atom values a close request must carry. Tables of cases cover
// modifiers, buttons and keysyms, while window events are built one by one. The tests share no
// state, so each can run alone.
XEvent x11DecoderButton(int type, unsigned int button, unsigned int state, int x = 10, int y = 20) {
    XEvent event{};
    event.type = type;
    event.xbutton.button = button;
    event.xbutton.state = state;
    event.xbutton.x = x;
    event.xbutton.y = y;
    // X counts event time in milliseconds; the decoded time is in seconds, so 1500 must come out
    // as 1.5.
    event.xbutton.time = 1500;
    return event;
}

// The keycode and the display pointer stay zero, so the event itself cannot name a key: the caller
// passes the keysym as the third argument of decodeX11Event. For a release the caller overwrites
// the type.
XEvent x11DecoderKey(unsigned int state) {
    XEvent event{};
    event.type = KeyPress;
    event.xkey.state = state;
    return event;
}

TEST(X11EventDecoder, ModifierKeysArriveAsPhysicalModifiers) {
    // Ctrl+'z' stays the character z with Ctrl held (the editor makes it Command); Num Lock (Mod2) is no modifier.
    const InputEvent key = decodeX11Event(x11DecoderKey(ControlMask), X11DecodeContext{}, XK_z);
    EXPECT_EQ(key.kind, XKind::kKeyPress);
    EXPECT_EQ(key.key, Key::Character);
    EXPECT_STREQ(key.text, "z");
    EXPECT_EQ(key.modifiers, PhysicalModifier::kCtrl);
    EXPECT_EQ(decodeX11Event(x11DecoderKey(0), X11DecodeContext{}).key, Key::Other);  // no keysym, no connection

    struct Case {
        unsigned int state;
        uint32_t modifiers;
    };
    // The last row mixes modifiers with bits that must drop out: Num Lock and a held mouse button
    // vanish, while Shift and Alt remain.
    const Case cases[] = {
        {0, 0},
        {ShiftMask, PhysicalModifier::kShift},
        {ControlMask, PhysicalModifier::kCtrl},
        {Mod1Mask, PhysicalModifier::kAlt},
        {Mod4Mask, PhysicalModifier::kSuper},
        {LockMask, PhysicalModifier::kCapsLock},
        {Mod2Mask, 0},
        {ShiftMask | Mod1Mask | Mod2Mask | Button1Mask, PhysicalModifier::kShift | PhysicalModifier::kAlt},
    };
    for (const Case& c : cases) {
        // A button event leaves the state bits as they are, whereas a modifier's own key press
        // would also change the result.
        const InputEvent press = decodeX11Event(x11DecoderButton(ButtonPress, 1, c.state), X11DecodeContext{});
        EXPECT_EQ(press.kind, XKind::kButtonPress);
        EXPECT_EQ(press.modifiers, c.modifiers) << "state " << c.state;
    }
}

// X fills in the state before it applies the key, so the decoder has to add the key's own modifier
// on a press and take it away on a release. Control pressed while the state says Shift gives Shift
// and Ctrl; Control released with both set leaves Shift.
TEST(X11EventDecoder, AModifierKeyReportsTheModifiersHeldAfterIt) {
    struct Case {
        int type;
        KeySym keysym;
        unsigned int state;  // as X reports it: before the event
        uint32_t modifiers;
    };
    // Caps Lock toggles instead of being held: a press with LockMask clear turns it on, a press
    // with LockMask set turns it off, and a release keeps what the state reports.
    const Case cases[] = {
        {KeyPress, XK_Shift_L, 0, PhysicalModifier::kShift},
        {KeyRelease, XK_Shift_R, ShiftMask, 0},
        {KeyPress, XK_Control_L, ShiftMask, PhysicalModifier::kShift | PhysicalModifier::kCtrl},
        {KeyRelease, XK_Control_R, ControlMask | ShiftMask, PhysicalModifier::kShift},
        {KeyPress, XK_Alt_L, 0, PhysicalModifier::kAlt},
        {KeyPress, XK_Meta_R, 0, PhysicalModifier::kAlt},
        {KeyPress, XK_Super_L, 0, PhysicalModifier::kSuper},
        {KeyRelease, XK_Super_R, Mod4Mask, 0},
        {KeyPress, XK_Caps_Lock, 0, PhysicalModifier::kCapsLock},
        {KeyPress, XK_Caps_Lock, LockMask, 0},
        {KeyRelease, XK_Caps_Lock, LockMask, PhysicalModifier::kCapsLock},
        {KeyPress, XK_a, ShiftMask, PhysicalModifier::kShift},  // other keys: the state as reported
    };
    for (const Case& c : cases) {
        XEvent event = x11DecoderKey(c.state);
        event.type = c.type;
        EXPECT_EQ(decodeX11Event(event, X11DecodeContext{}, c.keysym).modifiers, c.modifiers)
            << "keysym 0x" << std::hex << c.keysym << (c.type == KeyPress ? " press" : " release");
    }
}

TEST(X11EventDecoder, ButtonsAndWheelSteps) {
    struct Case {
        int type;
        unsigned int button;
        EventKind kind;
        // Stays 0 for wheel steps and ignored buttons, so the X numbers 4 to 8 never show up as
        // mouse buttons.
        int32_t decodedButton;
        float dx;
        float dy;
    };
    // X has no wheel event of its own and sends steps as buttons 4 to 7. Buttons 4 and 6 count as
    // +1, on dy and dx in turn, and buttons 5 and 7 as -1.
    const Case cases[] = {
        {ButtonPress, 1, XKind::kButtonPress, 1, 0, 0},
        {ButtonRelease, 1, XKind::kButtonRelease, 1, 0, 0},
        {ButtonPress, 2, XKind::kButtonPress, 2, 0, 0},
        {ButtonPress, 3, XKind::kButtonPress, 3, 0, 0},
        {ButtonRelease, 3, XKind::kButtonRelease, 3, 0, 0},
        {ButtonPress, 4, XKind::kWheel, 0, 0, 1},
        {ButtonPress, 5, XKind::kWheel, 0, 0, -1},
        {ButtonPress, 6, XKind::kWheel, 0, 1, 0},
        {ButtonPress, 7, XKind::kWheel, 0, -1, 0},
        {ButtonRelease, 4, XKind::kNone, 0, 0, 0},  // a wheel step is its press alone
        {ButtonPress, 8, XKind::kNone, 0, 0, 0},    // back and forward buttons are not the editor's
    };
    for (const Case& c : cases) {
        const InputEvent event = decodeX11Event(x11DecoderButton(c.type, c.button, 0), X11DecodeContext{});
        EXPECT_EQ(event.kind, c.kind) << "button " << c.button;
        EXPECT_EQ(event.button, c.decodedButton) << "button " << c.button;
        EXPECT_EQ(event.wheelDx, c.dx) << "button " << c.button;
        EXPECT_EQ(event.wheelDy, c.dy) << "button " << c.button;
    }
    // The odd x shows that positions keep their fraction: 31 pixels at scale 2 are 15.5 points,
    // not 15 or 16.
    const InputEvent press = decodeX11Event(x11DecoderButton(ButtonPress, 1, 0, 31, 40), X11DecodeContext{2.0});
    EXPECT_DOUBLE_EQ(press.x, 15.5);
    EXPECT_DOUBLE_EQ(press.y, 20.0);
    EXPECT_DOUBLE_EQ(press.time, 1.5);
}

TEST(X11EventDecoder, KeysymsByName) {
    struct Case {
        KeySym keysym;
        Key key;
        const char* text;
    };
    // Three outcomes without text must stay apart: named editing keys, modifier keys as kNoKey,
    // and keys such as F1 as Other. Character text is UTF-8, so é takes two bytes. The euro keysym
    // is 0x1000000 plus its code point 0x20ac and takes three.
    const Case cases[] = {
        {XK_BackSpace, Key::BackSpace, ""},
        {XK_Delete, Key::Delete, ""},
        {XK_Tab, Key::Tab, ""},
        {XK_ISO_Left_Tab, Key::Tab, ""},  // Shift+Tab
        {XK_Return, Key::Return, ""},
        {XK_KP_Enter, Key::Return, ""},
        {XK_Escape, Key::Escape, ""},
        {XK_Left, Key::Left, ""},
        {XK_Right, Key::Right, ""},
        {XK_Up, Key::Up, ""},
        {XK_Down, Key::Down, ""},
        {XK_Shift_L, XKind::kNoKey, ""},
        {XK_Control_R, XKind::kNoKey, ""},
        {XK_Super_L, XKind::kNoKey, ""},
        {XK_Caps_Lock, XKind::kNoKey, ""},
        {XK_F1, Key::Other, ""},
        {XK_Home, Key::Other, ""},
        {XK_a, Key::Character, "a"},
        {XK_Z, Key::Character, "Z"},
        {XK_space, Key::Character, " "},
        {XK_eacute, Key::Character, "\xC3\xA9"},
        {0x10020ac, Key::Character, "\xE2\x82\xAC"},  // the euro sign by its Unicode keysym
    };
    for (const Case& c : cases) {
        // Left uninitialised on purpose of the check below: a row with empty text passes only if
        // the decoder writes the terminator even when there is no character.
        char text[8];
        EXPECT_EQ(decodeX11Keysym(c.keysym, text), c.key) << "keysym 0x" << std::hex << c.keysym;
        EXPECT_STREQ(text, c.text) << "keysym 0x" << std::hex << c.keysym;
    }
}

TEST(X11EventDecoder, WindowEventsInPoints) {
    // Two pixels per point; 100 and 101 are arbitrary atom values that the close message below has
    // to match.
    const X11DecodeContext scaled{2.0, 100, 101};

    XEvent expose{};
    expose.type = Expose;
    expose.xexpose.x = 3;
    expose.xexpose.y = 4;
    expose.xexpose.width = 4;
    expose.xexpose.height = 5;
    const InputEvent area = decodeX11Event(expose, scaled);
    EXPECT_EQ(area.kind, XKind::kExpose);
    EXPECT_EQ(area.x, 1.0);
    EXPECT_EQ(area.y, 2.0);
    EXPECT_EQ(area.width, 3);  // pixels 3..7 are points 1.5..3.5: whole points 1..4
    // Pixel rows 4 to 9 are points 2 to 4.5. The start rounds down and the end rounds up, giving 2
    // to 5, so no exposed pixel falls outside the reported area.
    EXPECT_EQ(area.height, 3);

    XEvent configure{};
    configure.type = ConfigureNotify;
    configure.xconfigure.width = 800;
    configure.xconfigure.height = 600;
    const InputEvent resize = decodeX11Event(configure, scaled);
    EXPECT_EQ(resize.kind, XKind::kResize);
    EXPECT_EQ(resize.width, 400);
    EXPECT_EQ(resize.height, 300);

    XEvent close{};
    close.type = ClientMessage;
    // A close needs both matches: the message type equals the context's first atom and the first
    // data item equals its second.
    close.xclient.message_type = 100;
    close.xclient.format = 32;
    close.xclient.data.l[0] = 101;
    EXPECT_EQ(decodeX11Event(close, scaled).kind, XKind::kClose);
    // Same message type but another protocol, which must not close the window.
    close.xclient.data.l[0] = 102;
    EXPECT_EQ(decodeX11Event(close, scaled).kind, XKind::kNone);
    close.xclient.data.l[0] = 101;
    EXPECT_EQ(decodeX11Event(close, X11DecodeContext{}).kind, XKind::kNone);  // a child window has no close button

    XEvent focus{};
    focus.type = FocusIn;
    focus.xfocus.detail = NotifyAncestor;
    EXPECT_EQ(decodeX11Event(focus, scaled).kind, XKind::kFocusIn);
    focus.type = FocusOut;
    EXPECT_EQ(decodeX11Event(focus, scaled).kind, XKind::kFocusOut);
    // Still a FocusOut; only the detail differs. X sends NotifyPointer because of where the
    // pointer is, not because this window itself held the focus, so it must not count as a change.
    focus.xfocus.detail = NotifyPointer;
    EXPECT_EQ(decodeX11Event(focus, scaled).kind, XKind::kNone);

    // Crossing events carry a position and modifier state too, and both go through the same
    // scaling and mapping as a button press.
    XEvent crossing{};
    crossing.type = LeaveNotify;
    crossing.xcrossing.x = 8;
    crossing.xcrossing.y = 6;
    crossing.xcrossing.state = ShiftMask;
    const InputEvent leave = decodeX11Event(crossing, scaled);
    EXPECT_EQ(leave.kind, XKind::kLeave);
    EXPECT_EQ(leave.x, 4.0);
    EXPECT_EQ(leave.y, 3.0);
    EXPECT_EQ(leave.modifiers, PhysicalModifier::kShift);
}

}  // namespace
