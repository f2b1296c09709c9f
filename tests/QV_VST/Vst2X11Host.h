#pragma once
// The host's side of the test's X11 server for the editor tests: its own connection, the parent windows it gives
// the plug-ins, the windows the editors put in them and the pixels a window shows.
//
// Xlib's macros (None, Status, ...) would rename the project's own names: include this header after all others.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AppKit/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// A window's pixels as straight RGBA, rows top first.
struct Vst2WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct Vst2X11Host {
    explicit Vst2X11Host(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~Vst2X11Host() {
        if (display) XCloseDisplay(display);
    }
    Vst2X11Host(const Vst2X11Host&) = delete;
    Vst2X11Host& operator=(const Vst2X11Host&) = delete;

    Window makeParent(int width, int height) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(width),
                                                  unsigned(height), 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }
    std::vector<Window> children(Window parent) {
        XSync(display, False);
        Window root = 0, up = 0, *list = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (XQueryTree(display, parent, &root, &up, &list, &count) && list) {
            found.assign(list, list + count);
            XFree(list);
        }
        return found;
    }
    // The window's pixels; an empty picture when the server gives none.
    Vst2WindowPicture picture(Window window, int width, int height) {
        Vst2WindowPicture shown;
        XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return shown;
        shown.width = width;
        shown.height = height;
        shown.rgba.resize(size_t(width) * size_t(height) * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                uint8_t* out = &shown.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
                out[3] = 0xff;
            }
        XDestroyImage(image);
        return shown;
    }

    Display* display;
};

// The plug-in's own connection has sent what it drew before the host looks.
inline void syncVst2PluginConnection() {
    std::string error;
    if (auto shared = Platform::AppKit::X11Display::acquire(error)) XSync(shared->display(), False);
}
