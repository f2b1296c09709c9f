// What a test script needs of another program's windows on an X server, as a person at the screen would see them:
//   x11_window_probe wait   DISPLAY TITLE SECONDS   waits for a shown top-level window whose title holds TITLE;
//                                                   prints its id, size and title
//   x11_window_probe list   DISPLAY                 prints the shown top-level windows, one a line
//   x11_window_probe picture DISPLAY WINDOW OUT.ppm writes what the window shows (its child windows included) as a
//                                                   binary PPM; prints its size
//   x11_window_probe close  DISPLAY WINDOW          asks the window to close (WM_DELETE_WINDOW), as a window
//                                                   manager does for its close button
//   x11_window_probe gone   DISPLAY WINDOW SECONDS  waits for the window to be destroyed or hidden
//   x11_window_probe key    DISPLAY WINDOW KEY      presses and releases the key (an X keysym name: Return, Escape)
//                                                   in the window
// Exit 0 on success, 1 when what was waited for did not happen, 2 on wrong use or no X server.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

struct ShownWindow {
    Window id = 0;
    int width = 0;
    int height = 0;
    std::string title;
};

// Set by the error handler below, which has no other way to tell the caller. Clear it before a
// request, and read it after a call that waits for the server's reply, because Xlib delivers
// errors late.
bool gBadWindow = false;
// Xlib's default handler ends the process on a protocol error. The probed windows belong to
// another program and can vanish between two requests, so an error here becomes a flag at most.
int ignoreErrors(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        gBadWindow = true;
    return 0;
}

// Stays empty for a window without a title.
std::string titleOf(Display* display, Window window) {
    XTextProperty text{};
    std::string title;
    if (XGetWMName(display, window, &text) && text.value) {
        char** list = nullptr;
        int count = 0;
        // A positive return counts characters that could not be converted and still gives a list;
        // errors are negative. That is why the test is >= Success, which is 0.
        if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && count > 0 && list) {
            title = list[0];
            XFreeStringList(list);
        } else {
            // Text that cannot be converted is taken as raw bytes; nitems gives their length.
            title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        }
        XFree(text.value);
    }
    return title;
}

// Looks at the root's direct children, which the server lists bottom of the stack first, so with
// several matching titles wait reports the lowest one.
std::vector<ShownWindow> shownTopLevels(Display* display) {
    std::vector<ShownWindow> shown;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        gBadWindow = false;
        // A window may have been destroyed since the tree was read; it is left out and the rest
        // are still listed.
        if (!XGetWindowAttributes(display, children[i], &attributes) || gBadWindow) continue;
        // IsViewable also needs mapped ancestors. InputOnly windows have no pixels, so a person
        // would not see them.
        if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) continue;
        shown.push_back({children[i], attributes.width, attributes.height, titleOf(display, children[i])});
    }
    if (children) XFree(children);
    return shown;
}

// False for a destroyed window as well as for one that exists but is unmapped.
bool stillShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    gBadWindow = false;
    const Status status = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    return status && !gBadWindow && attributes.map_state == IsViewable;
}

int usage() {
    std::fprintf(stderr, "usage: x11_window_probe wait|list|picture|close|gone|key DISPLAY ... (see the source)\n");
    return 2;
}

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    Display* display = XOpenDisplay(argv[2]);
    if (!display) {
        std::fprintf(stderr, "x11_window_probe: cannot open display %s\n", argv[2]);
        return 2;
    }
    // Must be in place before the first request that names a window.
    XSetErrorHandler(&ignoreErrors);
    int result = 0;
    if (command == "list") {
        for (const ShownWindow& window : shownTopLevels(display))
            std::printf("0x%lx %dx%d %s\n", window.id, window.width, window.height, window.title.c_str());
    } else if (command == "wait" && argc == 5) {
        // Fractions such as 0.5 work. With 0, or text that is no number, the deadline has passed
        // before the first look and the result is 1.
        const auto deadline = Clock::now() + std::chrono::duration<double>(std::atof(argv[4]));
        result = 1;
        while (result != 0 && Clock::now() < deadline) {
            for (const ShownWindow& window : shownTopLevels(display))
                if (window.title.find(argv[3]) != std::string::npos) {
                    std::printf("0x%lx %dx%d %s\n", window.id, window.width, window.height, window.title.c_str());
                    result = 0;
                    break;
                }
            if (result != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else if (command == "picture" && argc == 5) {
        // Base 0 accepts the 0x form that wait and list print, and plain decimal too.
        const Window window = std::strtoul(argv[3], nullptr, 0);
        XWindowAttributes attributes{};
        gBadWindow = false;
        XImage* image = nullptr;
        if (XGetWindowAttributes(display, window, &attributes) && !gBadWindow)
            image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
        // The file is opened after the capture succeeded, so a failed capture does not truncate an
        // existing picture.
        FILE* out = image ? std::fopen(argv[4], "wb") : nullptr;
        if (!out) {
            std::fprintf(stderr, "x11_window_probe: no picture of window %s\n", argv[3]);
            result = 1;
        } else {
            std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // The shifts fit a visual with 8 bits a channel and red on top: pixel 0x336699
                    // gives the bytes 0x33, 0x66, 0x99.
                    const unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                                  static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                                  static_cast<unsigned char>(pixel & image->blue_mask)};
                    std::fwrite(rgb, 1, 3, out);
                }
            std::fclose(out);
            std::printf("%dx%d\n", image->width, image->height);
        }
        // Also reached when the image was captured but the file could not be opened.
        if (image) XDestroyImage(image);
    } else if (command == "close" && argc == 4) {
        const Window window = std::strtoul(argv[3], nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        // Format 32 makes the server read the data as the longs in data.l.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window, whatever
        // events it selected.
        XSendEvent(display, window, False, NoEventMask, &event);
        // Waits until the server has handled the event, so that a BadWindow error has reached the
        // flag before it is read.
        XSync(display, False);
        // Success means the request was sent; whether the window then closes is what gone waits
        // for.
        result = gBadWindow ? 1 : 0;
    } else if (command == "gone" && argc == 5) {
        const Window window = std::strtoul(argv[3], nullptr, 0);
        const auto deadline = Clock::now() + std::chrono::duration<double>(std::atof(argv[4]));
        result = 1;
        while (Clock::now() < deadline) {
            // An id that names no window counts as gone at the first look.
            if (!stillShown(display, window)) {
                result = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else if (command == "key" && argc == 5) {
        const Window window = std::strtoul(argv[3], nullptr, 0);
        const KeySym symbol = XStringToKeysym(argv[4]);
        XKeyEvent key{};
        key.display = display;
        key.window = window;
        key.root = DefaultRootWindow(display);
        key.same_screen = True;
        key.time = CurrentTime;
        // Two failures end as keycode 0: a name Xlib does not know, and a keysym that no key of
        // this keyboard has.
        key.keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (key.keycode == 0) {
            std::fprintf(stderr, "x11_window_probe: no key %s\n", argv[4]);
            result = 2;
        } else {
            for (const int type : {KeyPress, KeyRelease}) {
                key.type = type;
                // Propagation is on: if no client selected key events on this window, the event
                // climbs to the nearest ancestor where one did.
                XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                           reinterpret_cast<XEvent*>(&key));
            }
            XSync(display, False);
            result = gBadWindow ? 1 : 0;
        }
    } else {
        // A known command with the wrong number of arguments lands here too, since the count is
        // part of each condition; the display is still closed below.
        result = usage();
    }
    XCloseDisplay(display);
    return result;
}
