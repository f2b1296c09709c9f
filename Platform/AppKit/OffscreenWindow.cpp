// The offscreen window: an image surface and a queue of events, with no window system behind them.
#include "Platform/AppKit/OffscreenWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Platform::AppKit {

// A scale that is zero, negative or NaN fails the comparison and becomes 1, so the surface never
// gets its pixel size from such a scale.
OffscreenWindow::OffscreenWindow(CoreGraphics::Size points, double backingScale)
    : points_(points), backingScale_(backingScale > 0.0 ? backingScale : 1.0) {
    makeSurface();
}

OffscreenWindow::~OffscreenWindow() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Replaces the surface with a new one and destroys the old, so a pointer taken earlier from
// surface() is dead afterwards. The size and scale must be set before the call.
void OffscreenWindow::makeSurface() {
    if (surface_) cairo_surface_destroy(surface_);
    // Rounding up keeps a partial pixel inside the surface: 100.5 points at scale 1.5 make 150.75,
    // so 151 pixels.
    const int width = std::max(1, int(std::ceil(points_.width * backingScale_)));
    const int height = std::max(1, int(std::ceil(points_.height * backingScale_)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

int OffscreenWindow::pumpEvents() {
    // Events posted by a handler wait for the next pump, as a window system's would.
    size_t pending = queued_.size();
    int handled = 0;
    // The count taken at the start bounds the loop; the second test ends it when a handler has
    // pumped the queue empty itself.
    while (pending-- > 0 && !queued_.empty()) {
        const InputEvent event = queued_.front();
        queued_.pop_front();
        // Pointer and focus change before the handler runs, so a handler that asks this window
        // sees the state the event brought.
        if (event.kind == EventKind::Motion || event.kind == EventKind::ButtonPress ||
            event.kind == EventKind::ButtonRelease)
            pointer_ = {event.x, event.y};
        if (event.kind == EventKind::FocusIn) focus_ = true;
        if (event.kind == EventKind::FocusOut) focus_ = false;
        if (handler_) handler_(event);
        ++handled;
    }
    return handled;
}

void OffscreenWindow::resize(CoreGraphics::Size points) {
    if (points.width <= 0.0 || points.height <= 0.0) return;
    points_ = points;
    makeSurface();
}

void OffscreenWindow::present(const CoreGraphics::Rect& area) {
    ++presents_;
    lastPresented_ = area;
}

bool OffscreenWindow::usableScreenSize(CoreGraphics::Size& size) const {
    if (screen_.width < 0.0) return false;
    size = screen_;
    return true;
}

// A negative x alone marks the position as unknown; the caller's point is then left untouched.
bool OffscreenWindow::pointerLocation(CoreGraphics::Point& point) const {
    if (pointer_.x < 0.0) return false;
    point = pointer_;
    return true;
}

// Moves the remembered position without queueing a Motion event, so the handler does not hear of a
// warp.
void OffscreenWindow::warpPointer(CoreGraphics::Point point) {
    pointer_ = point;
    ++warps_;
}

std::unique_ptr<NativeWindow> makeOffscreenWindow(CoreGraphics::Size points, double backingScale) {
    return std::make_unique<OffscreenWindow>(points, backingScale);
}

}  // namespace Platform::AppKit
