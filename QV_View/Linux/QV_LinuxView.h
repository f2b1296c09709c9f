#pragma once
// The editor's native view on Linux: the one object between a window (X11 or offscreen) and the editor's view
// manager, whatever plug-in interface opened the editor. It turns the window's input events into the view
// manager's event calls (physical keys mapped to the editor's modifier bits, double clicks and drag starts
// detected here), collects the view manager's update rectangles, paints them into the window's surface in its
// draw call and presents them. GUI thread only; the event path allocates nothing.
#include <array>
#include <cstdint>
#include <memory>

#include "Platform/AppKit/InputEvent.h"
#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "QV_View/Linux/QV_LinuxViewDragCore.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "VoxarumFrame/Geometry/vecT.h"

namespace Platform::AppKit {
class NativeWindow;
}
namespace Platform::CoreFoundation {
class RunLoop;
}
namespace Platform::CoreGraphics {
class CairoContext;
}
class QV_Linux_ViewMan;
class QV_View_Interface;
struct QV_LinuxDragImage;

class QV_LinuxView {
public:
    static constexpr int kMaxUpdateRects = 32;
    static constexpr int kUpdateOverflow = kMaxUpdateRects + 1;
    static constexpr double kDoubleClickSeconds = 0.4;
    static constexpr double kDoubleClickDistance = 4.0;
    static constexpr float kDragStartDistance = 10.0f;
    static constexpr double kDragStartSeconds = 0.25;
    static constexpr int kRedrawDebugTicks = 100;

    // A view without window; embed makes one as a child of the host's window.
    QV_LinuxView();
    // A view over a window it owns.
    explicit QV_LinuxView(std::unique_ptr<Platform::AppKit::NativeWindow> window);
    // A view over a window its caller keeps alive longer than the view.
    explicit QV_LinuxView(Platform::AppKit::NativeWindow* window);
    // Teardown: an owned view manager gets beforeDelete and goes, then an owned view interface, then the window.
    ~QV_LinuxView();
    QV_LinuxView(const QV_LinuxView&) = delete;
    QV_LinuxView& operator=(const QV_LinuxView&) = delete;

    Platform::AppKit::NativeWindow* getWindow() const { return window_; }

    // --- Creation, ownership and window.
    // Replaces the view manager; an owned one that is not the new one is deleted.
    void setViewMan(QV_Linux_ViewMan* viewMan, bool isResponsibleForFree);
    // A view manager deleted by its owner leaves the view without deleting anything.
    void forgetViewMan(QV_Linux_ViewMan* viewMan);
    void setViewInterface(QV_View_Interface* viewInterface, bool isResponsibleForFree);
    QV_Linux_ViewMan* getViewMan() const { return viewMan_; }
    QV_View_Interface* getViewInterface() const { return viewInterface_; }
    // Places the view in the host's window (an X11 window id; 0 makes a top-level window) with the rectangle's
    // size, then attaches it. False, with the reason logged, when no window could be made.
    bool embed(uint64_t parent, const QV_Rect& bounds);
    // Sizes the view to the rectangle (origin 0) and readies its window.
    void initFrame(const QV_Rect& bounds);
    // The view entered its window / leaves it: native connections of an owned view interface and messages
    // 201 / 200 through the view manager.
    void attach();
    void detach();
    bool isAttached() const { return attached_; }
    // The window's new size in points: the update list empties and the whole view is asked for.
    void setFrame(float width, float height);
    void setResized(float height) { windowHeight_ = height; }
    float getWindowHeight() const { return windowHeight_; }
    // Usable screen size minus the window's decoration; (-1, -1) when the window system does not say.
    vecT<float> viewSafeSize() const;

    // --- Input. One window event, in physical terms; false when the editor did not use it (a key then goes back
    // to the host).
    bool handleEvent(const Platform::AppKit::InputEvent& event);
    // Physical modifier keys to the editor's bits: Ctrl is Command with keys and pointer; Super is Control with the
    // pointer only.
    static uint32_t pointerModifiers(uint32_t physical);
    static uint32_t keyModifiers(uint32_t physical);
    // The editor's key code of a key: 8/9/13/27/28..31 for the named keys, a Latin-1 character as a signed byte,
    // 0 for anything else (a modifier alone, a character beyond Latin-1, a key the editor never takes).
    static int32_t keyCode(Platform::AppKit::Key key, const char* text);

    // The named operations, in editor terms: p in view points (top-left origin), m the editor's modifier bits,
    // time in seconds on the window's clock.
    void mouseDown(vecT<float> p, uint32_t m, double time, int32_t clickCount);
    void mouseDragged(vecT<float> p, double time);
    void mouseUp(vecT<float> p);
    void rightMouseDown(vecT<float> p, uint32_t m);
    void rightMouseDragged(vecT<float> p);
    void rightMouseUp(vecT<float> p);
    void mouseMoved(vecT<float> p);
    // dx, dy: the wheel's deltas; precise: a device with its own deltas (touch pad), not a plain wheel.
    void scrollWheel(vecT<float> p, uint32_t m, float dx, float dy, bool precise, bool invertedFromDevice);
    // True when the editor used the key.
    bool keyDown(int32_t code, uint32_t m);
    void flagsChanged(uint32_t m);
    void cancelOperation();
    // While on (the view manager hid the pointer), left drags move by the accumulated deltas and the pointer is
    // warped back to where accumulation began after every motion.
    void setAccumulateMouseDrag(bool on);
    bool isAccumulatingMouseDrag() const { return accumulateMouseDrag_; }
    int32_t getCurrentMouseButton() const { return currentMouseButton_; }
    QV_LinuxViewDragCore& getSessionCore() { return sessionCore_; }
    // The view manager's drag start: arms the session core with the control's offer.
    QV_LinuxViewDragCore* setInitiator(QV_ViewControl* initiator, vecT<float> point);
    // Drops from other programs and the in-process drags of the editor's controls, over the session core; tests
    // and the harness simulate external drops through it.
    QV_LinuxDragDrop& getDragDrop() { return dragDrop_; }
    // The picture of the editor's own drag drawn under the pointer while it moves (a window of its own has no
    // other drag feedback); off by default.
    void setDrawsDragImage(bool on) { drawsDragImage_ = on; }

    // --- Drawing.
    // An update request (view points, top-left origin; changed in place) scheduled by the update strategy.
    void flippedUpdateRegion(QV_Rect& rect);
    // Paints: dirty is the whole area asked for, rects the separate areas (count of them) the window system would
    // hand over; the painted area is presented.
    void drawRect(const QV_Rect& dirty, const QV_Rect* rects, int32_t count);
    // Draws what the window system was asked to show again, if anything.
    void displayIfNeeded();
    bool needsDisplay() const { return pendingCount_ > 0; }
    // The view timer's part after the view manager's tick.
    void doTimerBasedUpdate();
    int32_t getUpdateRectCount() const { return numUpdateRects_; }
    const QV_Rect& getUpdateRect(int32_t index) const { return updateRects_[size_t(index)]; }

private:
    void adoptWindow();
    // Registers (or removes) the window's connection with the view manager's run loop.
    void watchWindowEvents(bool watch);
    // The window system's own pending display areas (what AppKit's needsDisplay keeps).
    void setNeedsDisplayInRect(const QV_Rect& rect);
    void paintArea(const QV_Rect& area);
    // The scratch surface of the window's size that areas narrower than the window are painted into; false when
    // cairo cannot make it.
    bool prepareScratch();
    bool isDoubleClick(const Platform::AppKit::InputEvent& event) const;
    void removeUpdateRect(int32_t index);
    QV_Rect frame() const;
    // The drag picture follows the pointer: each paint restores what lay under it, then draws it anew.
    void moveDragImage(vecT<float> p);
    void hideDragImage();
    // The picture of the first dragged item at the pointer; false when no drag of the editor's own is on.
    bool currentDragImage(QV_LinuxDragImage& image);
    // The picture's frame (editor units) as view points, whole pixels out.
    QV_Rect dragImageArea(const QV_LinuxDragImage& image);
    void drawDragImage(const QV_LinuxDragImage& image);

    std::unique_ptr<Platform::AppKit::NativeWindow> ownedWindow_;
    Platform::AppKit::NativeWindow* window_ = nullptr;
    bool isResponsibleToFreeViewMan_ = false;
    bool isResponsibleToFreeViewInterface_ = false;
    QV_Linux_ViewMan* viewMan_ = nullptr;
    QV_View_Interface* viewInterface_ = nullptr;
    bool attached_ = false;
    // Physical buttons held (bit 0 left, bit 2 right): a refused press still is no hover.
    uint32_t pressedButtons_ = 0;
    uint32_t mouseDragType_ = 0;
    float windowHeight_ = 0.0f;
    int32_t currentMouseButton_ = 0;
    QV_LinuxViewDragCore sessionCore_;
    QV_LinuxDragDrop dragDrop_{sessionCore_};
    uint32_t lastDragModifiers_ = 0;  // physical keys held at the last motion
    std::array<QV_Rect, kMaxUpdateRects> updateRects_{};
    int32_t numUpdateRects_ = 0;
    int32_t redrawDebugCounter_ = 0;
    vecT<float> accumulateMouseDragDelta_{};
    bool accumulateMouseDrag_ = false;
    vecT<float> accumulateAnchor_{};
    vecT<float> lastDragPoint_{};
    bool drawsDragImage_ = false;
    vecT<float> dragImagePointer_{};
    QV_Rect dragImageShown_{};  // view points; empty when none is shown
    // The last press, for double-click detection.
    int32_t lastPressButton_ = 0;
    double lastPressTime_ = -1.0;
    vecT<float> lastPressPoint_{};
    int32_t clickCount_ = 0;
    static constexpr int kMaxPendingDisplay = 8;
    std::array<QV_Rect, kMaxPendingDisplay> pending_{};
    int32_t pendingCount_ = 0;
    std::unique_ptr<Platform::CoreGraphics::CairoContext> surfaceContext_;
    std::unique_ptr<Platform::CoreGraphics::CairoContext> scratchContext_;
    Platform::CoreFoundation::RunLoop* watchedLoop_ = nullptr;
    uint64_t eventSource_ = 0;
};
