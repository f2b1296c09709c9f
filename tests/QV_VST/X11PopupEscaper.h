#pragma once
// A person answering the editor's popup menus on the test's X server, from a connection of the test's own.
//
// Xlib's macros (None, Status, ...) would rename the project's own names: include this header after all others.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/keysym.h>

// Answers the next popup menu that opens on the server with Escape, from a connection of its own, while the editor's
// thread runs the menu's modal loop. It waits for the menu's window (a mapped override-redirect window) for at most a
// minute.
class PopupEscaper {
public:
    explicit PopupEscaper(const std::string& displayName) : thread_([this, displayName] { run(displayName); }) {}
    ~PopupEscaper() { join(); }
    // Whether a menu was found and answered.
    bool join() {
        if (thread_.joinable()) thread_.join();
        return answered_;
    }

private:
    void run(const std::string& displayName) {
        Display* display = XOpenDisplay(displayName.c_str());
        if (!display) return;
        const Window root = DefaultRootWindow(display);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!answered_ && std::chrono::steady_clock::now() < deadline) {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
                for (unsigned i = 0; i < count && !answered_; ++i) {
                    XWindowAttributes attributes{};
                    if (!XGetWindowAttributes(display, children[i], &attributes) ||
                        !attributes.override_redirect || attributes.map_state != IsViewable)
                        continue;
                    XKeyEvent key{};
                    key.type = KeyPress;
                    key.display = display;
                    key.window = children[i];
                    key.root = root;
                    key.same_screen = True;
                    key.keycode = XKeysymToKeycode(display, XK_Escape);
                    XSendEvent(display, children[i], True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
                    XFlush(display);
                    answered_ = true;
                }
                XFree(children);
            }
            if (!answered_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(display);
    }

    std::atomic<bool> answered_{false};
    std::thread thread_;
};
