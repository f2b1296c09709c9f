/*
 * Shows a cairo surface in an X11 window, either inside a given parent or as a top-level window,
 * and turns X events into input events. create makes the window first and the pixel buffers
 * second, because the buffers need the visual and depth chosen for the window. Drawing goes into
 * the surface and present copies a part of it to the screen, through shared memory where the
 * server can attach it and over the connection otherwise. The pump calls let the shared display
 * dispatch, then empty this window's own ring queue into the handler. Public sizes are in points;
 * the buffers and X requests use pixels.
 */
#include "Platform/AppKit/X11Window.h"

#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "Platform/AppKit/X11ScreenArea.h"

namespace Platform::AppKit {

// The XShm image keeps a pointer to this segment record and XShmPutImage reads it from there, so
// the record must stay at one address while the image is in use.
struct X11Window::ShmInfo {
    XShmSegmentInfo segment{};
};

namespace {

// StructureNotifyMask brings the ConfigureNotify events from which deliverQueued learns of size
// changes.
constexpr long kX11WindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  EnterWindowMask | LeaveWindowMask | FocusChangeMask | KeyPressMask |
                                  KeyReleaseMask | StructureNotifyMask;
constexpr double kX11FallbackRefreshRate = 60.0;

Display* xDisplayOf(const X11Display& display) { return display.display(); }

// Rounds up so that a fractional last pixel is still covered: 100.5 points at scale 1.5 are
// 150.75, so 151 pixels.
int pixelsFor(double points, double scale) { return std::max(1, static_cast<int>(std::ceil(points * scale))); }

// The editor's surface is B, G, R, A bytes (cairo's ARGB32 on a little-endian machine): the screen must take
// 32-bit pixels with red in bits 16-23.
bool x11VisualTakesArgb32(Display* display, Visual* visual, int depth) {
    if (visual->c_class != TrueColor || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff || (depth != 24 && depth != 32))
        return false;
    // Depth alone does not tell how pixels are stored: a server may pack depth 24 into 24 or 32
    // bits, so the pixmap format for this depth decides.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fits = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) fits = formats[i].bits_per_pixel == 32;
    }
    if (formats != nullptr) XFree(formats);
    return fits;
}

}  // namespace

std::unique_ptr<NativeWindow> makeX11Window(uint64_t parent, CoreGraphics::Size points, double backingScale,
                                           const std::string& title, std::string& error) {
    return X11Window::create(parent, points, backingScale, title, error);
}

std::unique_ptr<X11Window> X11Window::create(uint64_t parent, CoreGraphics::Size points, double backingScale,
                                             const std::string& title, std::string& error) {
    // The negated comparisons turn down NaN as well as zero and negative values.
    if (!(points.width > 0.0) || !(points.height > 0.0) || !(backingScale > 0.0)) {
        error = "an X11 window needs a positive size and scale";
        return nullptr;
    }
    std::shared_ptr<X11Display> display = X11Display::acquire(error);
    if (!display) return nullptr;
    std::unique_ptr<X11Window> window(new X11Window(std::move(display), backingScale));
    window->points_ = points;
    window->pixelWidth_ = pixelsFor(points.width, backingScale);
    window->pixelHeight_ = pixelsFor(points.height, backingScale);
    // On failure the unique_ptr destroys the half-made window; the destructor therefore checks
    // each handle before it frees it.
    if (!window->makeWindow(parent, title, error) || !window->makeBuffers(error)) return nullptr;
    return window;
}

X11Window::X11Window(std::shared_ptr<X11Display> display, double backingScale)
    : display_(std::move(display)), scale_(backingScale), queue_(new XEvent[kQueueCapacity]) {
    decode_.backingScale = backingScale;
}

bool X11Window::makeWindow(uint64_t parent, const std::string& title, std::string& error) {
    Display* display = xDisplayOf(*display_);
    const int screen = display_->screen();
    Visual* visual = DefaultVisual(display, screen);
    depth_ = DefaultDepth(display, screen);
    visual_ = visual;
    if (!x11VisualTakesArgb32(display, visual, depth_)) {
        error = "the X screen's default visual does not take 32-bit RGB pixels";
        return false;
    }
    const bool topLevel = parent == 0;
    topLevel_ = topLevel;
    if (!topLevel) {
        XWindowAttributes attributes;
        // An unknown id raises an X error, which Xlib's default handler answers by ending the
        // process; the trap turns it into a return value.
        display_->beginErrorTrap();
        const Status found = XGetWindowAttributes(display, parent, &attributes);
        // endErrorTrap stands first in the condition so that the trap is closed even when the call
        // itself reports failure.
        if (display_->endErrorTrap() != 0 || found == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "the parent window 0x%lx does not exist",
                          static_cast<unsigned long>(parent));
            error = text;
            return false;
        }
    }
    XSetWindowAttributes attributes{};
    // A light grey where the editor has not painted (yet): a window larger than the editor, or the moment before
    // the first frame, never shows black.
    attributes.background_pixel = kWindowBackgroundRGB;
    // Border pixel and colormap are set explicitly: with a parent of another depth or visual, the
    // inherited defaults would make the server refuse the window with BadMatch.
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display, screen);
    attributes.event_mask = kX11WindowEvents;
    display_->beginErrorTrap();
    // XCreateWindow returns an id before the server has judged the request, so a nonzero window_
    // proves nothing until the trap has ended.
    window_ = XCreateWindow(display, topLevel ? display_->rootWindow() : parent, 0, 0,
                            static_cast<unsigned>(pixelWidth_), static_cast<unsigned>(pixelHeight_), 0, depth_,
                            InputOutput, visual, CWBackPixel | CWBorderPixel | CWColormap | CWEventMask,
                            &attributes);
    if (display_->endErrorTrap() != 0) {
        // Zero keeps the destructor from unregistering or destroying a window that was never made.
        window_ = 0;
        error = "the X server refused to make the window";
        return false;
    }
    display_->registerWindow(window_, this);
    // Starting from the requested size means a first ConfigureNotify that merely confirms it is
    // not reported as a resize.
    configuredWidth_ = pixelWidth_;
    configuredHeight_ = pixelHeight_;
    if (topLevel) {
        XStoreName(display, window_, title.c_str());
        // XStoreName sets the older WM_NAME property; _NET_WM_NAME carries the title as UTF-8,
        // which window managers that know it prefer.
        const Atom utf8 = display_->atom("UTF8_STRING");
        XChangeProperty(display, window_, display_->atom("_NET_WM_NAME"), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        decode_.wmProtocols = display_->atom("WM_PROTOCOLS");
        decode_.wmDeleteWindow = display_->atom("WM_DELETE_WINDOW");
        Atom deleteWindow = decode_.wmDeleteWindow;
        // With this protocol set, the close button sends a message; without it, the window manager
        // would typically cut the client's connection.
        XSetWMProtocols(display, window_, &deleteWindow, 1);
        setFixedSizeHints();
    }
    gc_ = XCreateGC(display, window_, 0, nullptr);
    cursor_ = std::make_unique<X11WindowCursor>(*display_, window_);
    popups_ = std::make_unique<X11PopupPresenter>(display);
    alerts_ = std::make_unique<X11AlertPresenter>(display, window_);
    XMapWindow(display, window_);
    XSync(display, False);
    return true;
}

void X11Window::setFixedSizeHints() {
    // The editor has one size at a time: the window manager offers no other (nothing unpainted to enlarge into).
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = PMinSize | PMaxSize | PBaseSize;
    hints->min_width = hints->max_width = hints->base_width = pixelWidth_;
    hints->min_height = hints->max_height = hints->base_height = pixelHeight_;
    XSetWMNormalHints(xDisplayOf(*display_), window_, hints);
    XFree(hints);
}

// Tries shared memory first and falls back to a cairo-owned surface at any failed step. The old
// buffers must have been released and the pixel size set before the call. Afterwards shmSegment_
// >= 0 means the shared path is in use, which present and releaseBuffers rely on.
bool X11Window::makeBuffers(std::string& error) {
    Display* display = xDisplayOf(*display_);
    Visual* visual = static_cast<Visual*>(visual_);
    if (display_->hasShm() && !display_->broken()) {
        shmInfo_ = std::make_unique<ShmInfo>();
        XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                                        &shmInfo_->segment, static_cast<unsigned>(pixelWidth_),
                                        static_cast<unsigned>(pixelHeight_));
        const int cairoStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth_);
        // Cairo and the X image describe the same bytes, so their row lengths must agree: a width
        // of 151 needs 604 bytes in both.
        if (image != nullptr && image->bits_per_pixel == 32 && image->bytes_per_line == cairoStride) {
            const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(pixelHeight_);
            const int segment = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            // shmat reports failure as -1, not as null.
            void* address = segment >= 0 ? shmat(segment, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (address != reinterpret_cast<void*>(-1)) {
                shmInfo_->segment.shmid = segment;
                shmInfo_->segment.shmaddr = image->data = static_cast<char*>(address);
                shmInfo_->segment.readOnly = False;
                // Attaching can fail on the server's side only, for instance when it runs on
                // another machine, and that shows up as an X error. The trap has to end before the
                // segment is marked for removal, since some systems refuse new attachments after
                // that.
                display_->beginErrorTrap();
                XShmAttach(display, &shmInfo_->segment);
                const bool attached = display_->endErrorTrap() == 0;
                // Marked for removal now, so the segment goes with the last process that has it attached.
                shmctl(segment, IPC_RMID, nullptr);
                if (attached) {
                    shmSegment_ = segment;
                    shmAddress_ = address;
                    image_ = image;
                    surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(address),
                                                                   CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_,
                                                                   cairoStride);
                    return true;
                }
                shmdt(address);
            } else if (segment >= 0) {
                // A System V segment outlives its process, so one that could not be mapped must be
                // removed explicitly.
                shmctl(segment, IPC_RMID, nullptr);
            }
        }
        if (image != nullptr) {
            // The pixel pointer is null or already unmapped at this point; clearing it keeps
            // XDestroyImage from touching it.
            image->data = nullptr;
            XDestroyImage(image);
        }
        shmInfo_.reset();
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        error = "cannot make the window's surface";
        return false;
    }
    // The image borrows the surface's pixels with its stride, so the surface has to outlive it.
    image_ = XCreateImage(display, visual, static_cast<unsigned>(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(cairo_image_surface_get_data(surface_)),
                          static_cast<unsigned>(pixelWidth_), static_cast<unsigned>(pixelHeight_), 32,
                          cairo_image_surface_get_stride(surface_));
    if (image_ == nullptr) {
        error = "cannot describe the window's surface to the X server";
        return false;
    }
    // States the order of the bytes in memory, so that Xlib swaps them itself for a server that
    // expects the other order.
    image_->byte_order = LSBFirst;
    return true;
}

// Handles are reset as they are freed, so a second call does nothing. The pixel size is left alone
// for makeBuffers.
void X11Window::releaseBuffers() {
    Display* display = xDisplayOf(*display_);
    const bool live = !display_->broken();
    if (shmSegment_ >= 0) {
        if (live) {
            // The server lets go of the segment first, and the sync waits until it has dealt with
            // earlier requests that use it.
            XShmDetach(display, &shmInfo_->segment);
            XSync(display, False);
        }
        shmdt(shmAddress_);
        shmSegment_ = -1;
        shmAddress_ = nullptr;
        shmInfo_.reset();
    }
    if (image_ != nullptr) {
        // The pixels belong to the surface or the shared segment, not to the image.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

X11Window::~X11Window() {
    Display* display = xDisplayOf(*display_);
    const bool live = !display_->broken();
    // Unregistered first, so the display no longer holds a pointer to this object while it is
    // taken apart.
    if (window_ != 0) display_->unregisterWindow(window_);
    cursor_.reset();
    releaseBuffers();
    // On a lost connection these only free Xlib's memory: Xlib sends nothing more there.
    if (gc_ != nullptr) XFreeGC(display, static_cast<GC>(gc_));
    if (window_ != 0) XDestroyWindow(display, window_);
    if (live) XFlush(display);
}

// Appends to a ring: with the head at slot 3 and 2 events waiting, the next goes to slot 5,
// wrapping at the capacity. When the ring is full the new event is dropped and the waiting ones
// keep their order.
void X11Window::queueX11Event(const XEvent& event) {
    if (queueCount_ == kQueueCapacity) return;
    queue_[(queueHead_ + queueCount_) % kQueueCapacity] = event;
    ++queueCount_;
}

// Returns the number of input events decoded, not of X events read: those taken by drag and drop,
// ignored by the decoder or repeating a known size do not count.
int X11Window::pumpEvents() {
    display_->dispatchPending();
    return deliverQueued();
}

int X11Window::pumpQueuedEvents() {
    display_->dispatchQueued();
    return deliverQueued();
}

int X11Window::deliverQueued() {
    int delivered = 0;
    while (queueCount_ > 0) {
        // The event is copied and taken off the ring before the handler runs, so a handler that
        // pumps again continues with the next event instead of repeating this one.
        const XEvent event = queue_[queueHead_];
        queueHead_ = (queueHead_ + 1) % kQueueCapacity;
        --queueCount_;
        // Drag and drop sees events first; what it takes never reaches the decoder.
        if (dnd_ && dnd_->handleEvent(event)) continue;
        const InputEvent input = decodeX11Event(event, decode_);
        // Focus is updated before the handler is called, so the handler already finds the new
        // state.
        if (input.kind == XKind::kFocusIn) focused_ = true;
        if (input.kind == XKind::kFocusOut) focused_ = false;
        if (input.kind == XKind::kResize) {
            // Moves report the same size again.
            if (event.xconfigure.width == configuredWidth_ && event.xconfigure.height == configuredHeight_) continue;
            configuredWidth_ = event.xconfigure.width;
            configuredHeight_ = event.xconfigure.height;
        }
        if (input.kind == XKind::kNone) continue;
        ++delivered;
        if (handler_) handler_(input);
    }
    return delivered;
}

void X11Window::setDropTarget(DropTarget* target) {
    if (display_->broken()) return;
    // The receiver is made on the first call and reused later; from then on deliverQueued offers
    // it events.
    if (!dnd_) dnd_ = std::make_unique<X11DndReceiver>(xDisplayOf(*display_), window_, scale_);
    dnd_->setTarget(target);
    XFlush(xDisplayOf(*display_));
}

int X11Window::eventDescriptor() const {
    // Gives -1 once the connection is lost, so that an event loop does not wait on a dead
    // descriptor.
    return display_->broken() ? -1 : ConnectionNumber(xDisplayOf(*display_));
}

// Sets the new size, then replaces the buffers. The new surface holds nothing of the old picture,
// so it must be painted again before present. If the buffers cannot be made, the failure is logged
// and present does nothing, as image_ stays null.
void X11Window::resize(CoreGraphics::Size points) {
    if (!(points.width > 0.0) || !(points.height > 0.0)) return;
    points_ = points;
    pixelWidth_ = pixelsFor(points.width, scale_);
    pixelHeight_ = pixelsFor(points.height, scale_);
    // Recorded ahead of the server's answer: after a resize to 300 points at scale 2, the
    // ConfigureNotify for 600 pixels matches and is not reported back to the handler.
    configuredWidth_ = pixelWidth_;
    configuredHeight_ = pixelHeight_;
    releaseBuffers();
    if (!display_->broken()) {
        // The hints still pin the old size, so they change before the request; otherwise a window
        // manager could hold the window to the old one.
        if (topLevel_) setFixedSizeHints();
        XResizeWindow(xDisplayOf(*display_), window_, static_cast<unsigned>(pixelWidth_),
                      static_cast<unsigned>(pixelHeight_));
    }
    std::string error;
    if (!makeBuffers(error)) x11Log(("X11 window: " + error).c_str());
}

void X11Window::present(const CoreGraphics::Rect& area) {
    if (display_->broken() || surface_ == nullptr || image_ == nullptr) return;
    // The edges are rounded outwards so that partly covered pixels are copied too: x 10 and width
    // 5 at scale 1.5 span 15 to 22.5, so pixels 15 to 23. Clamping keeps the copy inside the
    // buffers, and an area wholly outside them ends up empty.
    const int left = std::clamp(static_cast<int>(std::floor(area.origin.x * scale_)), 0, pixelWidth_);
    const int top = std::clamp(static_cast<int>(std::floor(area.origin.y * scale_)), 0, pixelHeight_);
    const int right =
        std::clamp(static_cast<int>(std::ceil((area.origin.x + area.size.width) * scale_)), 0, pixelWidth_);
    const int bottom =
        std::clamp(static_cast<int>(std::ceil((area.origin.y + area.size.height) * scale_)), 0, pixelHeight_);
    if (right <= left || bottom <= top) return;
    // Cairo may hold back drawing; it has to be finished before the pixels are read behind its
    // back.
    cairo_surface_flush(surface_);
    Display* display = xDisplayOf(*display_);
    const unsigned width = static_cast<unsigned>(right - left);
    const unsigned height = static_cast<unsigned>(bottom - top);
    if (shmSegment_ >= 0) {
        XShmPutImage(display, window_, static_cast<GC>(gc_), image_, left, top, left, top, width, height, False);
        // The server reads the shared pixels later: the editor may paint again only once it has.
        XSync(display, False);
    } else {
        // XPutImage copies the pixels into the request, so a flush is enough and the surface can
        // be painted again at once.
        XPutImage(display, window_, static_cast<GC>(gc_), image_, left, top, left, top, width, height);
        XFlush(display);
    }
}

// The window's centre on the root window, where the monitor it shows on is looked for.
void X11Window::centreOnRoot(int& x, int& y) const {
    Window child = 0;
    x = 0;
    y = 0;
    // The centre is taken from the buffer's pixel size, not from the last size the server
    // reported.
    XTranslateCoordinates(xDisplayOf(*display_), window_, display_->rootWindow(), pixelWidth_ / 2, pixelHeight_ / 2,
                          &x, &y, &child);
}

double X11Window::refreshRate() const {
    if (display_->broken() || !display_->hasRandr()) return kX11FallbackRefreshRate;
    int x = 0;
    int y = 0;
    centreOnRoot(x, y);
    X11Monitor monitor;
    // The negated test also sends a rate of 0, from a mode without timings, to the fallback.
    if (!x11MonitorAt(xDisplayOf(*display_), display_->rootWindow(), x, y, monitor) || !(monitor.refreshRate > 0.0))
        return kX11FallbackRefreshRate;
    return monitor.refreshRate;
}

bool X11Window::usableScreenSize(CoreGraphics::Size& size) const {
    if (display_->broken()) return false;
    int x = 0;
    int y = 0;
    centreOnRoot(x, y);
    const X11Area area =
        x11UsableArea(xDisplayOf(*display_), display_->screen(), display_->rootWindow(), display_->hasRandr(), x, y);
    // Back from pixels to points: 1920 pixels at scale 1.5 are 1280 points.
    size.width = static_cast<double>(area.width) / scale_;
    size.height = static_cast<double>(area.height) / scale_;
    return size.width > 0.0 && size.height > 0.0;
}

bool X11Window::pointerLocation(CoreGraphics::Point& point) const {
    if (display_->broken()) return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // Fails when the pointer is on another screen. Otherwise x and y are relative to this window
    // and may be negative or beyond its size when the pointer is outside.
    if (!XQueryPointer(xDisplayOf(*display_), window_, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    point.x = x / scale_;
    point.y = y / scale_;
    return true;
}

void X11Window::warpPointer(CoreGraphics::Point point) {
    if (display_->broken()) return;
    Display* display = xDisplayOf(*display_);
    // With no source window the move happens wherever the pointer is. Rounding to the nearest
    // pixel, not down, keeps a point obtained from pointerLocation on the same pixel.
    XWarpPointer(display, 0, window_, 0, 0, 0, 0, static_cast<int>(std::lround(point.x * scale_)),
                 static_cast<int>(std::lround(point.y * scale_)));
    XFlush(display);
}

}  // namespace Platform::AppKit
