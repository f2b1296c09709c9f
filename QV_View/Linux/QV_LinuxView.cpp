// The native view's ownership, window and teardown.
#include "QV_View/Linux/QV_LinuxView.h"

#include <string>
#include <utility>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_LinuxView::QV_LinuxView() = default;

// window_ is read from ownedWindow_, as the parameter is empty after the move. This relies on
// ownedWindow_ being declared before window_ in the class.
QV_LinuxView::QV_LinuxView(std::unique_ptr<Platform::AppKit::NativeWindow> window)
    : ownedWindow_(std::move(window)), window_(ownedWindow_.get()) {
    adoptWindow();
}

QV_LinuxView::QV_LinuxView(Platform::AppKit::NativeWindow* window) : window_(window) { adoptWindow(); }

// The order matters. Detaching comes first, while the view manager is still set and can be told.
// viewMan_ is then cleared before the manager is deleted, so a forgetViewMan call arriving
// meanwhile finds no match and returns. The view interface outlives an owned manager.
QV_LinuxView::~QV_LinuxView() {
    detach();
    QV_Linux_ViewMan* viewMan = std::exchange(viewMan_, nullptr);
    if (viewMan) {
        viewMan->setView(nullptr);
        if (isResponsibleToFreeViewMan_) {
            if (viewInterface_) viewInterface_->releaseAttachments();
            viewMan->beforeDelete();
            delete viewMan;
        }
    }
    QV_View_Interface* viewInterface = std::exchange(viewInterface_, nullptr);
    if (viewInterface && isResponsibleToFreeViewInterface_) delete viewInterface;
    surfaceContext_.reset();
    scratchContext_.reset();
    // The event handler captures this view and the drop target is one of its members, so a window
    // that outlives the view must let go of both.
    if (window_) {
        window_->setEventHandler(nullptr);
        window_->setDropTarget(nullptr);
    }
}

// Connects the window's events and drops to this view. Without a window it does nothing, and embed
// calls it again once it has made one.
void QV_LinuxView::adoptWindow() {
    if (!window_) return;
    window_->setEventHandler([this](const Platform::AppKit::InputEvent& event) { handleEvent(event); });
    window_->setDropTarget(&dragDrop_);
    windowHeight_ = float(window_->size().height);
}

// The new manager is in place before the old one is released. Passing the current manager again
// changes only who owns it: it is neither disconnected nor deleted.
void QV_LinuxView::setViewMan(QV_Linux_ViewMan* viewMan, bool isResponsibleForFree) {
    QV_Linux_ViewMan* previous = viewMan_;
    const bool ownedPrevious = isResponsibleToFreeViewMan_;
    viewMan_ = viewMan;
    isResponsibleToFreeViewMan_ = isResponsibleForFree;
    if (viewMan) viewMan->setView(this);
    dragDrop_.setViewMan(viewMan);
    // Moves the window's event source to the new manager's run loop. This happens before the old
    // manager is deleted, because the source is still registered with the loop obtained from it.
    if (attached_ && previous != viewMan) watchWindowEvents(viewMan != nullptr);
    if (previous && previous != viewMan) {
        previous->setView(nullptr);
        if (ownedPrevious) delete previous;
    }
}

// Call this while the manager's run loop still exists, as the event source is removed from it
// here. A manager other than the current one is ignored.
void QV_LinuxView::forgetViewMan(QV_Linux_ViewMan* viewMan) {
    if (!viewMan || viewMan != viewMan_) return;
    if (attached_) watchWindowEvents(false);
    viewMan_ = nullptr;
    isResponsibleToFreeViewMan_ = false;
}

void QV_LinuxView::setViewInterface(QV_View_Interface* viewInterface, bool isResponsibleForFree) {
    viewInterface_ = viewInterface;
    isResponsibleToFreeViewInterface_ = isResponsibleForFree;
}

// The parent matters only when the view has no window yet; an existing one is kept and just sized.
// After a failure window_ stays null, so a later call tries again.
bool QV_LinuxView::embed(uint64_t parent, const QV_Rect& bounds) {
    if (!window_) {
        std::string error;
        ownedWindow_ = Platform::AppKit::makeX11Window(parent, {double(bounds.w), double(bounds.h)}, 1.0, "Pindra3",
                                                       error);
        if (!ownedWindow_) {
            QV_STD::printMessage("QV_LinuxView::embed: %s", error.c_str());
            return false;
        }
        window_ = ownedWindow_.get();
        adoptWindow();
        // A manager set before embed was given a view that had no window, so it is handed the view
        // again.
        if (viewMan_) viewMan_->setView(this);
    }
    initFrame(bounds);
    attach();
    return true;
}

// The window is resized only when its size differs, but setFrame runs regardless, so a full redraw
// is requested even at an unchanged size.
void QV_LinuxView::initFrame(const QV_Rect& bounds) {
    if (window_) {
        const Platform::CoreGraphics::Size size = window_->size();
        if (size.width != double(bounds.w) || size.height != double(bounds.h))
            window_->resize({double(bounds.w), double(bounds.h)});
    }
    setFrame(bounds.w, bounds.h);
}

// Any earlier registration is removed first, so repeated calls never leave two sources. An
// eventSource_ of 0 means none is registered, which is also the result without a manager or a
// usable descriptor.
void QV_LinuxView::watchWindowEvents(bool watch) {
    if (eventSource_ != 0 && watchedLoop_) watchedLoop_->removeDescriptor(eventSource_);
    eventSource_ = 0;
    watchedLoop_ = nullptr;
    const int descriptor = window_ ? window_->eventDescriptor() : -1;
    if (!watch || !viewMan_ || descriptor < 0) return;
    // The window's events are read whenever its connection has data, between the host's idle calls too.
    watchedLoop_ = &viewMan_->getRunLoop();
    // The callback uses this view and its window, so the source has to be removed before either
    // goes; detach does that.
    eventSource_ = watchedLoop_->addDescriptor(descriptor, [this] { window_->pumpEvents(); });
}

// The flag is set before the calls below, so a nested attach returns at once. Connections are
// built before the manager hears of the window.
void QV_LinuxView::attach() {
    if (attached_) return;
    attached_ = true;
    watchWindowEvents(true);
    if (isResponsibleToFreeViewInterface_ && viewInterface_) viewInterface_->buildNativeConnections();
    if (viewMan_) viewMan_->handleViewAttachedToWindow();
}

// The manager is told before the connections are removed, so they still exist while it handles the
// message. A second call does nothing.
void QV_LinuxView::detach() {
    if (!attached_) return;
    attached_ = false;
    watchWindowEvents(false);
    if (viewMan_) viewMan_->handleViewDetachedFromWindow();
    if (isResponsibleToFreeViewInterface_ && viewInterface_) viewInterface_->removeNativeConnections();
}

void QV_LinuxView::setFrame(float width, float height) {
    windowHeight_ = height;
    // Rectangles collected for the old size are dropped, since the request for the whole view
    // covers them.
    numUpdateRects_ = 0;
    QV_Rect whole{0.0f, 0.0f, width, height};
    flippedUpdateRegion(whole);
}

QV_Rect QV_LinuxView::frame() const {
    if (!window_) return {};
    const Platform::CoreGraphics::Size size = window_->size();
    return {0.0f, 0.0f, float(size.width), float(size.height)};
}

// The size is used only if the window reports one; the missing window is tested first, so it is
// never dereferenced.
vecT<float> QV_LinuxView::viewSafeSize() const {
    Platform::CoreGraphics::Size screen{};
    if (!window_ || !window_->usableScreenSize(screen)) return {-1.0f, -1.0f};
    // The view fills its window, so nothing of the window's own size is lost to decoration.
    return {float(screen.width), float(screen.height)};
}
