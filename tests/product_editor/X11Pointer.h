#pragma once
// A user's pointer on the test's X server, seen from the test's own connection: it moves by warping (the server
// reports the moves to the window below it as motion, as it does for a mouse; a move by so much starts where the
// pointer is, as a mouse's does) and its button is pressed and released by events the server hands to the window. After each step the editor's own connection has read what
// the server sent, so the next pump of the editor takes it.
//
// Xlib's macros (None, Status, ...) would rename the project's own names: include this header after all others.
#include <string>

#include "Platform/AppKit/X11Display.h"

#include <X11/Xlib.h>

struct X11Pointer {
    Display* display;
    Window window;

    // The hand takes the pointer to a point of the window.
    void moveTo(int x, int y) {
        editorDone();
        XWarpPointer(display, 0, window, 0, 0, 0, 0, x, y);
        settle();
    }
    // The hand moves the mouse by so much: from wherever the pointer is now, also after the editor moved it.
    void moveBy(int dx, int dy) {
        editorDone();
        XWarpPointer(display, 0, 0, 0, 0, 0, 0, dx, dy);
        settle();
    }
    // state: the modifier keys held (ShiftMask, ControlMask, Mod1Mask for Alt, Mod4Mask for Super).
    void press(int x, int y, unsigned int state = 0) { button(ButtonPress, Button1, x, y, state); }
    void release(int x, int y, unsigned int state = 0) { button(ButtonRelease, Button1, x, y, state); }
    // One step of the wheel at a point of the window, up or down: a press and a release of button 4 or 5.
    void wheel(int x, int y, bool up) {
        button(ButtonPress, up ? Button4 : Button5, x, y, 0);
        button(ButtonRelease, up ? Button4 : Button5, x, y, 0);
    }

private:
    void button(int type, unsigned int which, int x, int y, unsigned int state) {
        editorDone();
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = which;
        event.xbutton.state = state | (type == ButtonRelease ? (Button1Mask << (which - Button1)) : 0);
        event.xbutton.same_screen = True;
        XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        settle();
    }
    // The server has handled what the editor asked of it (its own moves of the pointer among them).
    static void editorDone() {
        std::string error;
        if (auto shared = Platform::AppKit::X11Display::acquire(error)) XSync(shared->display(), False);
    }
    // The server has handled this connection's requests, and the editor's connection has read the events they made.
    void settle() {
        XSync(display, False);
        editorDone();
    }
};
