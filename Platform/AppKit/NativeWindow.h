#pragma once
// The window an editor shows in: an X11 window (a child of the host's window, or a top-level one for the viewer)
// or an offscreen surface with no window system at all. The editor view paints into surface() and then calls
// present() with the area it painted; input arrives as InputEvents through pumpEvents(). Everything here runs on
// the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/AppKit/DropTarget.h"
#include "Platform/AppKit/InputEvent.h"
#include "Platform/CoreGraphics/Geometry.h"

struct _cairo_surface;

namespace Platform::AppKit {

class MenuPresenter;
class AlertPresenter;

// What shows where the editor has painted nothing (yet): a light grey, 0xRRGGBB. Never black.
inline constexpr uint32_t kWindowBackgroundRGB = 0xc0c0c0u;

class NativeWindow {
public:
    using EventHandler = std::function<void(const InputEvent&)>;

    virtual ~NativeWindow() = default;

    virtual bool isOffscreen() const = 0;
    // The X11 window id; 0 offscreen.
    virtual uint64_t handle() const = 0;

    // Events are delivered only from pumpEvents(), never from inside another call.
    virtual void setEventHandler(EventHandler handler) = 0;
    // Reads what the window system has queued and hands each event to the handler; answers how many.
    virtual int pumpEvents() = 0;
    // As pumpEvents(), for a caller whose run loop watches eventDescriptor() and pumps the window when it is
    // readable: hands on what is already read and may spare reading the connection.
    virtual int pumpQueuedEvents() { return pumpEvents(); }
    // The connection's descriptor for a run loop to watch; -1 when there is none.
    virtual int eventDescriptor() const { return -1; }

    // Size in points; the surface has points × backing scale pixels.
    virtual CoreGraphics::Size size() const = 0;
    virtual double backingScale() const = 0;
    virtual void resize(CoreGraphics::Size points) = 0;

    // The ARGB32 surface the editor paints into; it stays valid until the next resize().
    virtual _cairo_surface* surface() = 0;
    // Shows the painted area (points, top-left origin) on the screen; offscreen it does nothing.
    virtual void present(const CoreGraphics::Rect& area) = 0;

    // The display's refresh rate in Hz; 0 when it reports none.
    virtual double refreshRate() const = 0;
    // Usable screen area (points) for the editor's safe size; false when the window system does not say.
    virtual bool usableScreenSize(CoreGraphics::Size& size) const = 0;

    virtual bool hasFocus() const = 0;
    // Pointer position in window points; false when unknown.
    virtual bool pointerLocation(CoreGraphics::Point& point) const = 0;
    virtual void warpPointer(CoreGraphics::Point point) = 0;

    // --- Drops from other programs (XDND on X11). The target hears of drags over the window from inside
    // pumpEvents(); null stops taking drops. Windows without drops ignore it.
    virtual void setDropTarget(DropTarget* target) { (void)target; }
    // --- Popup menus and pointers. Menus open through this presenter; null (offscreen) leaves them to the
    // headless chooser. The pointer needs no call here: an X11 window shows the process's current pointer
    // through an X11WindowCursor of its own (Platform/AppKit/X11Cursor.h).
    virtual MenuPresenter* menuPresenter() { return nullptr; }
    // The presenter of alerts drawn into this window; null for a window that cannot show one.
    virtual AlertPresenter* alertPresenter() { return nullptr; }
    // Whether alerts are drawn into this window with a loop of their own until answered. Off unless someone is at
    // the window to answer (the viewer): inside a host's idle call, or under a test, that loop would never end.
    virtual void setDrawsAlerts(bool) {}
};

// Never fails for a positive size.
std::unique_ptr<NativeWindow> makeOffscreenWindow(CoreGraphics::Size points, double backingScale);

// parent 0 makes a top-level window with the given title. Null, with the reason in error, when no X display can
// be opened or the window cannot be made.
std::unique_ptr<NativeWindow> makeX11Window(uint64_t parent, CoreGraphics::Size points, double backingScale,
                                           const std::string& title, std::string& error);

}  // namespace Platform::AppKit
