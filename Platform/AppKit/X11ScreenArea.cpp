/*
 * Asks RandR for the lit monitors and the root window's properties for the desktop's work area,
 * then combines the two as plain rectangles. x11UsableArea starts from the whole screen, narrows
 * it to the monitor x11MonitorAt finds, and clips the work area to that. Nothing is kept between
 * calls, so a changed monitor layout shows in the next result. Lists that Xlib and RandR allocate
 * are freed before the functions return.
 */
#include "Platform/AppKit/X11ScreenArea.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace Platform::AppKit {

namespace {

double refreshOfMode(const XRRModeInfo& mode) {
    if (mode.hTotal == 0 || mode.vTotal == 0 || mode.dotClock == 0) return 0.0;
    // Pixels per second over pixels per frame, blanking included: 148500000 / (2200 * 1125) gives
    // 60 Hz.
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
}

// The 32-bit cardinals of a root window property (at most count of them); empty when it is missing or malformed.
struct Cardinals {
    // Xlib hands 32-bit properties over as an array of long, eight bytes each on 64-bit Linux, so
    // these must not be read as int32_t.
    long* values = nullptr;
    unsigned long count = 0;
    ~Cardinals() {
        if (values != nullptr) XFree(values);
    }
};

void readCardinals(Display* display, Window root, const char* name, long count, Cardinals& out) {
    Atom type = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long items = 0;
    // True only looks the atom up: if no client has ever made it, the property cannot exist and
    // out stays empty.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0 || XGetWindowProperty(display, root, atom, 0, count, False, XA_CARDINAL, &type, &format, &items,
                                        &after, &data) != Success) {
        return;
    }
    // A missing property still returns Success, with type None, so it is caught here.
    if (type != XA_CARDINAL || format != 32) {
        if (data != nullptr) XFree(data);
        return;
    }
    out.values = reinterpret_cast<long*>(data);
    out.count = items;
}

// The work area of the current desktop; false when the window manager publishes none.
bool workArea(Display* display, Window root, X11Area& area) {
    unsigned long desktop = 0;
    {
        Cardinals current;
        readCardinals(display, root, "_NET_CURRENT_DESKTOP", 1, current);
        if (current.count == 1) desktop = static_cast<unsigned long>(current.values[0]);
    }
    Cardinals areas;
    readCardinals(display, root, "_NET_WORKAREA", 4 * 64, areas);
    if (areas.count < 4) return false;
    // Desktop 2 needs indexes 8 to 11; when only 4 or 8 values came, the first desktop's area is
    // used.
    if (4 * desktop + 3 >= areas.count) desktop = 0;
    const long* at = areas.values + 4 * desktop;
    area = {static_cast<int>(at[0]), static_cast<int>(at[1]), static_cast<int>(at[2]), static_cast<int>(at[3])};
    return area.width > 0 && area.height > 0;
}

X11Area intersection(const X11Area& a, const X11Area& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace

bool x11MonitorAt(Display* display, uint64_t root, int x, int y, X11Monitor& monitor) {
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, static_cast<Window>(root));
    if (resources == nullptr) return false;
    bool foundFirst = false;
    bool foundUnder = false;
    X11Monitor first;
    for (int c = 0; c < resources->ncrtc && !foundUnder; ++c) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
        if (crtc == nullptr) continue;
        if (crtc->mode != 0 && crtc->width > 0 && crtc->height > 0) {
            X11Monitor lit;
            lit.area = {crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
            for (int m = 0; m < resources->nmode; ++m)
                if (resources->modes[m].id == crtc->mode) lit.refreshRate = refreshOfMode(resources->modes[m]);
            if (!foundFirst) {
                first = lit;
                foundFirst = true;
            }
            // Right and bottom edges are exclusive: with two monitors 1920 wide side by side, x =
            // 1920 belongs to the second.
            if (x >= lit.area.x && y >= lit.area.y && x < lit.area.x + lit.area.width &&
                y < lit.area.y + lit.area.height) {
                monitor = lit;
                foundUnder = true;
            }
        }
        XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    if (!foundUnder && foundFirst) monitor = first;
    return foundUnder || foundFirst;
}

X11Area x11UsableArea(Display* display, int screen, uint64_t root, bool hasRandr, int x, int y) {
    X11Area bounds{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    X11Monitor monitor;
    if (hasRandr && x11MonitorAt(display, root, x, y, monitor)) bounds = monitor.area;
    X11Area work;
    if (!workArea(display, static_cast<Window>(root), work)) return bounds;
    const X11Area within = intersection(work, bounds);
    // A work area that misses the monitor altogether intersects to width 0; it is then returned
    // unclipped.
    return within.width > 0 ? within : work;
}

}  // namespace Platform::AppKit
