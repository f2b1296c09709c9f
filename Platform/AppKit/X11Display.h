#pragma once
// The process's own connection to the X server, shared by every editor window of the process and never the
// host's. It opens with the first window and closes with the last. X protocol errors and a lost connection are
// logged and never end the host. All calls on the GUI thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace Platform::AppKit {

// Where the layer's log lines go; the default writes them to standard error. The editor hands its own log here.
using X11LogFunction = void (*)(const char* line);
void setX11LogFunction(X11LogFunction function);
void x11Log(const char* line);

// The display to open: the name set here, else the environment variable VOXARUM_X11_DISPLAY, else $DISPLAY.
void setX11DisplayName(const std::string& name);
std::string x11DisplayName();

// Receives the events of one window from the shared connection.
class X11EventSink {
public:
    virtual void queueX11Event(const _XEvent& event) = 0;

protected:
    ~X11EventSink() = default;
};

class X11Display {
public:
    // The open connection, or a new one; null with the reason in error when the display cannot be opened.
    static std::shared_ptr<X11Display> acquire(std::string& error);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    _XDisplay* display() const { return display_; }
    int screen() const { return screen_; }
    uint64_t rootWindow() const;
    // The connection was lost: nothing may be asked of it any more.
    bool broken() const { return broken_; }
    void markBroken() { broken_ = true; }

    bool hasShm() const { return hasShm_; }
    bool hasXFixes() const { return hasXFixes_; }
    bool hasRandr() const { return hasRandr_; }

    uint64_t atom(const char* name) const;

    // Reads everything the server has sent and hands each event to the sink of its window; events of windows
    // that are not registered are dropped.
    void dispatchPending();
    // Hands on the events Xlib has already read, without a system call. Only when a request was made since the
    // last read does it flush and read as dispatchPending() does: the request may still wait in Xlib's buffer, and
    // waiting for a reply may have left events in the connection's own buffer, where the descriptor no longer
    // shows them. The descriptor's readiness tells of everything else.
    void dispatchQueued();
    void registerWindow(uint64_t window, X11EventSink* sink);
    void unregisterWindow(uint64_t window);

    // Errors seen while a trap is open are counted instead of logged as unexpected; endTrap() waits for the
    // server's answers and tells how many there were.
    void beginErrorTrap();
    int endErrorTrap();

private:
    explicit X11Display(_XDisplay* display);
    // Takes the next event off Xlib's queue (reading the connection when it is empty) to its window's sink.
    void route();

    struct Registration {
        uint64_t window;
        X11EventSink* sink;
    };

    _XDisplay* display_;
    int screen_ = 0;
    bool hasShm_ = false;
    bool hasXFixes_ = false;
    bool hasRandr_ = false;
    bool broken_ = false;
    // The number the next request would get when the connection was last read.
    unsigned long requestAtLastRead_ = 0;
    std::vector<Registration> windows_;
};

}  // namespace Platform::AppKit
