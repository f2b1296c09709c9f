#pragma once
// A window with no window system: the editor paints into an ARGB32 image surface of points × backing scale pixels
// and nothing is shown. Tests and the offscreen harness reach the extra controls here: they queue input events,
// give or take focus, set the refresh rate and screen size, and read back where the pointer was warped and
// whether it is hidden.
#include <deque>

#include "Platform/AppKit/NativeWindow.h"

namespace Platform::AppKit {

class OffscreenWindow : public NativeWindow {
public:
    OffscreenWindow(CoreGraphics::Size points, double backingScale);
    ~OffscreenWindow() override;

    bool isOffscreen() const override { return true; }
    uint64_t handle() const override { return 0; }
    void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
    int pumpEvents() override;
    CoreGraphics::Size size() const override { return points_; }
    double backingScale() const override { return backingScale_; }
    void resize(CoreGraphics::Size points) override;
    _cairo_surface* surface() override { return surface_; }
    void present(const CoreGraphics::Rect& area) override;
    double refreshRate() const override { return refreshRate_; }
    bool usableScreenSize(CoreGraphics::Size& size) const override;
    bool hasFocus() const override { return focus_; }
    bool pointerLocation(CoreGraphics::Point& point) const override;
    void warpPointer(CoreGraphics::Point point) override;

    // --- What only tests and the harness set or read.
    // The event is handed to the handler by the next pumpEvents.
    void postEvent(const InputEvent& event) { queued_.push_back(event); }
    void setFocus(bool focus) { focus_ = focus; }
    void setRefreshRate(double rate) { refreshRate_ = rate; }
    // A usable screen size; a negative width takes it away again.
    void setUsableScreenSize(CoreGraphics::Size size) { screen_ = size; }
    // Where the pointer is now (the harness moves it with its events); forgotten with a negative x.
    void setPointerLocation(CoreGraphics::Point point) { pointer_ = point; }
    int getWarpCount() const { return warps_; }
    int getPresentCount() const { return presents_; }
    const CoreGraphics::Rect& getLastPresented() const { return lastPresented_; }

private:
    void makeSurface();

    CoreGraphics::Size points_;
    double backingScale_ = 1.0;
    _cairo_surface* surface_ = nullptr;
    EventHandler handler_;
    std::deque<InputEvent> queued_;
    double refreshRate_ = 60.0;
    CoreGraphics::Size screen_{-1.0, -1.0};
    bool focus_ = false;
    CoreGraphics::Point pointer_{-1.0, -1.0};
    int warps_ = 0;
    int presents_ = 0;
    CoreGraphics::Rect lastPresented_{};
};

}  // namespace Platform::AppKit
