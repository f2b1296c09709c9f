/*
 * Opens one X connection, shares it between its users and routes its events to the sink registered
 * for each window. The globals hold what Xlib's process-wide error handlers need: which
 * connections are ours, the handlers installed before, and the state of an error trap. acquire()
 * installs the handlers, then opens the connection; windows register their sinks, and the dispatch
 * calls feed them through route(). Once a connection is marked broken, dispatching stops and the
 * next acquire() opens a fresh one.
 */
#include "Platform/AppKit/X11Display.h"

#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

namespace Platform::AppKit {
namespace {

void writeX11LogToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

X11LogFunction gX11LogFunction = &writeX11LogToStderr;
std::string gX11DisplayName;
// Weak, so this global does not keep the connection open: when the last user lets go, lock()
// yields null and acquire() connects again.
std::weak_ptr<X11Display> gX11SharedDisplay;
// The connections the handlers answer for: the open one, and lost ones that windows still hold. Errors of other
// connections (the host's) go to the handler that was installed before ours.
std::vector<X11Display*> gX11OwnDisplays;
XErrorHandler gX11PreviousErrorHandler = nullptr;
XIOErrorHandler gX11PreviousIOErrorHandler = nullptr;
bool gX11HandlerInstalled = false;
int gX11TrapDepth = 0;
int gX11TrappedErrors = 0;

X11Display* ownX11Display(Display* display) {
    for (X11Display* own : gX11OwnDisplays) {
        if (own->display() == display) return own;
    }
    return nullptr;
}

int handleX11Error(Display* display, XErrorEvent* error) {
    if (ownX11Display(display) == nullptr) {
        return gX11PreviousErrorHandler != nullptr ? gX11PreviousErrorHandler(display, error) : 0;
    }
    // Trapped errors are only counted. The count is shared by all our connections, not kept for
    // each.
    if (gX11TrapDepth > 0) {
        ++gX11TrappedErrors;
        return 0;
    }
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char line[320];
    std::snprintf(line, sizeof line, "X11 error: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
                  error->minor_code, error->resourceid);
    x11Log(line);
    return 0;
}

// Xlib's own handlers end the process when a connection breaks. For ours the loss is logged and the exit handler
// returns to Xlib, which then fails every later request on the connection instead; other connections (the host's)
// keep the handler that was there before.
int handleX11IOError(Display* display) {
    X11Display* own = ownX11Display(display);
    if (own == nullptr) {
        return gX11PreviousIOErrorHandler != nullptr ? gX11PreviousIOErrorHandler(display) : 0;
    }
    // Xlib can report the same loss more than once; the flag limits it to one log line.
    if (!own->broken()) {
        own->markBroken();
        x11Log("X11 connection lost: the editor windows stop drawing");
    }
    return 0;
}

// Xlib calls this after the I/O error handler returns, in place of its default that exits the
// process. The loss is normally marked by then and nothing more happens; if the host has since
// replaced the process-wide I/O handler, the loss is still recorded here.
void handleX11ConnectionLost(Display* display, void*) { handleX11IOError(display); }

void installX11ErrorHandler() {
    // A second installation would save our own handlers as the previous ones, and an error on a
    // foreign connection would then recurse without end.
    if (gX11HandlerInstalled) return;
    gX11PreviousErrorHandler = XSetErrorHandler(&handleX11Error);
    gX11PreviousIOErrorHandler = XSetIOErrorHandler(&handleX11IOError);
    gX11HandlerInstalled = true;
}

}  // namespace

void setX11LogFunction(X11LogFunction function) {
    gX11LogFunction = function != nullptr ? function : &writeX11LogToStderr;
}

void x11Log(const char* line) { gX11LogFunction(line); }

void setX11DisplayName(const std::string& name) { gX11DisplayName = name; }

// An empty VOXARUM_X11_DISPLAY counts as unset and falls through to DISPLAY; an empty DISPLAY
// gives an empty name, which acquire() reports as an error.
std::string x11DisplayName() {
    if (!gX11DisplayName.empty()) return gX11DisplayName;
    if (const char* own = std::getenv("VOXARUM_X11_DISPLAY"); own != nullptr && *own != '\0') return own;
    if (const char* display = std::getenv("DISPLAY"); display != nullptr) return display;
    return {};
}

std::shared_ptr<X11Display> X11Display::acquire(std::string& error) {
    if (auto shared = gX11SharedDisplay.lock()) {
        // A lost connection is not handed out again. Windows still holding it keep it alive, while
        // the global moves on to the new one.
        if (!shared->broken()) return shared;
    }
    const std::string name = x11DisplayName();
    if (name.empty()) {
        error = "no X display: neither VOXARUM_X11_DISPLAY nor DISPLAY is set";
        return nullptr;
    }
    installX11ErrorHandler();
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        error = "cannot open X display \"" + name + "\"";
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot be used here.
    std::shared_ptr<X11Display> shared(new X11Display(display));
    gX11SharedDisplay = shared;
    return shared;
}

X11Display::X11Display(_XDisplay* display) : display_(display), screen_(DefaultScreen(display)) {
    // Registered before any request below, so that errors those requests cause are already treated
    // as ours.
    gX11OwnDisplays.push_back(this);
    XSetIOErrorExitHandler(display, &handleX11ConnectionLost, nullptr);
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    // Asked first: Xlib warns on standard error when a missing extension is used.
    hasShm_ = XQueryExtension(display, "MIT-SHM", &opcode, &eventBase, &errorBase) == True &&
              XShmQueryVersion(display, &major, &minor, &pixmaps) == True;
    hasXFixes_ = XFixesQueryExtension(display, &eventBase, &errorBase) == True;
    if (hasXFixes_) {
        major = 4;
        minor = 0;
        // Hiding and showing the pointer came with version 4 of the extension, so an older server
        // counts as having none.
        hasXFixes_ = XFixesQueryVersion(display, &major, &minor) != 0 && major >= 4;
    }
    hasRandr_ = XRRQueryExtension(display, &eventBase, &errorBase) == True;
    // A few editors at a time; registering never allocates while events run.
    windows_.reserve(16);
}

X11Display::~X11Display() {
    // Still ours while it closes: a lost connection reports its loss again here.
    XCloseDisplay(display_);
    std::erase(gX11OwnDisplays, this);
}

uint64_t X11Display::rootWindow() const { return RootWindow(display_, screen_); }


uint64_t X11Display::atom(const char* name) const { return XInternAtom(display_, name, False); }

void X11Display::dispatchPending() {
    if (broken()) return;
    while (XPending(display_) > 0 && !broken()) route();
    // The loop above ends on an XPending() that flushed the output buffer, so requests the sinks
    // made while handling events are covered by this number too.
    if (!broken()) requestAtLastRead_ = NextRequest(display_);
}

void X11Display::dispatchQueued() {
    if (broken()) return;
    // If the stored number is 120 and a window has since made one request, the next is 121 and a
    // full read follows; if nothing was asked, only the queue is emptied.
    if (NextRequest(display_) != requestAtLastRead_) {
        dispatchPending();
        return;
    }
    while (XEventsQueued(display_, QueuedAlready) > 0 && !broken()) route();
}

void X11Display::route() {
    XEvent event;
    // Blocks when the queue is empty, so callers check for an event first.
    XNextEvent(display_, &event);
    for (const Registration& registration : windows_) {
        // In selection events this field overlays the owner or requestor window, so they find
        // their sink the same way.
        if (registration.window == event.xany.window) {
            registration.sink->queueX11Event(event);
            // Leaving the loop at once matters: the sink may have registered or unregistered
            // windows, which invalidates the iteration.
            break;
        }
    }
}

// The sink is not owned, so it must be unregistered before it is destroyed. If a window is
// registered twice, the first entry gets the events.
void X11Display::registerWindow(uint64_t window, X11EventSink* sink) { windows_.push_back({window, sink}); }

void X11Display::unregisterWindow(uint64_t window) {
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->window == window) {
            windows_.erase(it);
            return;
        }
    }
}

void X11Display::beginErrorTrap() {
    if (broken()) return;
    // Waits until errors of earlier requests have arrived, so they are logged and not charged to
    // the trap.
    XSync(display_, False);
    // Only the outermost trap resets the count; an inner one adds to it.
    if (gX11TrapDepth++ == 0) gX11TrappedErrors = 0;
}

int X11Display::endErrorTrap() {
    if (!broken()) XSync(display_, False);
    if (gX11TrapDepth > 0) --gX11TrapDepth;
    // A lost connection reports one error, so callers see a failure even though no answer came.
    return broken() ? 1 : gX11TrappedErrors;
}

}  // namespace Platform::AppKit
