#pragma once
// The NativeWindow of an X server: a child of a host's window or a top-level window, with an ARGB32 surface of
// its size times the backing scale that present() copies to the screen (shared memory when the server offers it,
// else XPutImage). Made by makeX11Window (NativeWindow.h).
#include <memory>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/X11Cursor.h"
#include "Platform/AppKit/X11Display.h"
#include "Platform/AppKit/X11EventDecoder.h"
#include "Platform/AppKit/X11Dnd.h"
#include "Platform/AppKit/X11AlertPanel.h"
#include "Platform/AppKit/X11PopupMenu.h"

struct _XImage;

namespace Platform::AppKit {

class X11Window final : public NativeWindow, public X11EventSink {
public:
    // Null with the reason in error when the window cannot be made.
    static std::unique_ptr<X11Window> create(uint64_t parent, CoreGraphics::Size points, double backingScale,
                                             const std::string& title, std::string& error);
    ~X11Window() override;

    bool isOffscreen() const override { return false; }
    uint64_t handle() const override { return window_; }
    void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }
    int pumpEvents() override;
    int pumpQueuedEvents() override;
    int eventDescriptor() const override;

    CoreGraphics::Size size() const override { return points_; }
    double backingScale() const override { return scale_; }
    void resize(CoreGraphics::Size points) override;

    _cairo_surface* surface() override { return surface_; }
    void present(const CoreGraphics::Rect& area) override;

    double refreshRate() const override;
    bool usableScreenSize(CoreGraphics::Size& size) const override;

    bool hasFocus() const override { return focused_; }
    bool pointerLocation(CoreGraphics::Point& point) const override;
    void warpPointer(CoreGraphics::Point point) override;

    void queueX11Event(const _XEvent& event) override;

    // --- Drops from other programs: XDND messages go to the receiver before the event decoding.
    void setDropTarget(DropTarget* target) override;
    // --- Popup menus open over this window as popup windows of the same connection.
    MenuPresenter* menuPresenter() override { return popups_.get(); }
    // --- Alerts are drawn into this window as a child window of the same connection.
    AlertPresenter* alertPresenter() override { return drawsAlerts_ ? alerts_.get() : nullptr; }
    void setDrawsAlerts(bool on) override { drawsAlerts_ = on; }

    X11Display& display() const { return *display_; }
    // Whether present() goes through shared memory.
    bool presentsThroughShm() const { return shmSegment_ >= 0; }

private:
    // Hands the window's queued events to the handler; answers how many.
    int deliverQueued();
    X11Window(std::shared_ptr<X11Display> display, double backingScale);
    bool makeWindow(uint64_t parent, const std::string& title, std::string& error);
    bool makeBuffers(std::string& error);
    void releaseBuffers();
    // A top-level window keeps the editor's size: minimum, maximum and base size hints for the window manager.
    void setFixedSizeHints();
    void centreOnRoot(int& x, int& y) const;

    std::shared_ptr<X11Display> display_;
    double scale_;
    CoreGraphics::Size points_{};
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool topLevel_ = false;
    uint64_t window_ = 0;
    void* gc_ = nullptr;
    void* visual_ = nullptr;
    int depth_ = 0;
    X11DecodeContext decode_;
    EventHandler handler_;
    bool focused_ = false;
    int configuredWidth_ = 0;   // the last size the server reported, in pixels
    int configuredHeight_ = 0;

    _cairo_surface* surface_ = nullptr;
    _XImage* image_ = nullptr;
    int shmSegment_ = -1;
    void* shmAddress_ = nullptr;
    struct ShmInfo;
    std::unique_ptr<ShmInfo> shmInfo_;

    // Events wait here between the shared connection's dispatch and this window's pump; a full queue drops the
    // newest, so the event path never allocates.
    static constexpr size_t kQueueCapacity = 512;
    std::unique_ptr<_XEvent[]> queue_;
    size_t queueHead_ = 0;
    size_t queueCount_ = 0;

    std::unique_ptr<X11DndReceiver> dnd_;
    // --- The process's current pointer shown on this window, and the presenter of popup menus over it.
    std::unique_ptr<X11WindowCursor> cursor_;
    std::unique_ptr<X11PopupPresenter> popups_;
    std::unique_ptr<X11AlertPresenter> alerts_;
    bool drawsAlerts_ = false;
};

}  // namespace Platform::AppKit
