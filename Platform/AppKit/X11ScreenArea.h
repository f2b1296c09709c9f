#pragma once
// What an editor window on an X server can take of its screen, and the monitor it shows on. In pixels, in the root
// window's coordinates. All calls on the GUI thread, on the process's own connection.
#include <cstdint>

struct _XDisplay;

namespace Platform::AppKit {

struct X11Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct X11Monitor {
    X11Area area;
    double refreshRate = 0.0;  // Hz; 0 when its mode reports none
};

// The lit monitor (RandR CRTC) under the point, else the first lit one; false without RandR or a lit monitor.
bool x11MonitorAt(_XDisplay* display, uint64_t root, int x, int y, X11Monitor& monitor);

// The largest area a window centred at (x, y) can fill: the desktop's work area (the window manager's
// _NET_WORKAREA, without panels and docks) within the monitor under the point, else the work area, else that
// monitor, else the whole screen. A work area spans every monitor, so the monitor bounds it.
X11Area x11UsableArea(_XDisplay* display, int screen, uint64_t root, bool hasRandr, int x, int y);

}  // namespace Platform::AppKit
