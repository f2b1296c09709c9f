#pragma once
// The editor without a host, for tests, benchmarks and the viewer: the product's engine made and engaged on its
// own, the base view interface over it, the Linux view manager and native view over that in an offscreen surface
// (or an X11 top-level window), the test skin in a temporary VOXARUM_ROOT, the view timer on a run loop whose
// clock the harness moves. Input goes in through the native view's one entry point, as a window would send it,
// so an event script drives pixel-free checks and pictures alike. GUI thread only; one harness at a time (the
// skin root and the stand-in control types are process-wide).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EditorHarness/EventScript.h"
#include "Platform/AppKit/InputEvent.h"

namespace Platform::AppKit {
class NativeWindow;
}
namespace Platform::CoreFoundation {
class RunLoop;
}
class QV_AudioMan;
class QV_Linux_ViewMan;
class QV_LinuxView;

namespace EditorHarness {

struct HarnessOptions {
    // The editor's size in GUI units and its GUI scale: the window is size × scale points.
    double width = 640.0;
    double height = 400.0;
    double scale = 1.0;
    // A script of the skin's Scripts folder; "none" shows the built-in error screen.
    std::string script = "Pindra3.txt";
    // A theme of the skin (its folder name); empty for the main skin.
    std::string theme;
    // The editor starts with its edit mode available, loading the script for editing (what a save needs).
    bool editMode = false;
    // A top-level X11 window (the viewer) instead of an offscreen surface.
    bool x11 = false;
    std::string title = "Pindra3 editor";
    // The steady clock instead of the fake one the harness moves.
    bool realClock = false;
    // Every log line also to standard error.
    bool logToStandardError = false;
    std::string skinFolder = PINDRA3_TEST_SKIN_DIR;
    // A folder holding "en": the texts of a skin that has no locale of its own.
    std::string localeFolder;
    // Runs once the temporary root exists, before the engine starts and the editor opens: what a test puts into
    // the product's folders beforehand, as an install does before the first start.
    std::function<void(const std::string& rootFolder)> prepareRoot;
    // The product's folders as an install left them, the user's and the machine's own, instead of a temporary root
    // with a copy of the skin: the editor a musician opens after `make install-plugin`. Only the product's main
    // script; prepareRoot does not run.
    bool installed = false;
};

// A straight (un-premultiplied) RGBA picture, rows top first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class Harness {
public:
    // Compares a snapshot with its reference: empty when it matches, else what differs.
    using SnapshotCheck = std::function<std::string(const std::string& name, int scale, const Picture& picture)>;

    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Makes the engine, the skin root, the window and the editor, and runs the view timer's first tick. False,
    // with the reason, when any of them fails; the harness is then closed.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return view_ != nullptr; }
    HarnessOptions& options() { return options_; }

    // Runs an event script (parsed first: a bad line runs nothing). Size, scale and script lines reopen the editor
    // before the next command that needs it. The points of presses, drags and releases are where the user's hand
    // takes the mouse: a 40-point drag is 40 points whatever the steps, also while a control hides the pointer and
    // puts it back. Empty when every line ran and every expectation held; else the first failure with its line
    // number.
    std::string run(std::string_view script, const SnapshotCheck& check = {});
    std::string run(const std::vector<EventCommand>& commands, const SnapshotCheck& check = {});

    // Timer ticks: the fake clock moves one timer interval each and the loop is pumped; what was invalidated
    // is painted.
    void tick(int count = 1);
    // Moves the fake clock without waiting for a tick (the view timer still fires when due).
    void advance(double seconds);
    // Seconds on the harness's clock since the editor opened.
    double now() const;
    // One event through the native view's entry point, stamped with the clock; then what it invalidated is
    // painted. True when the editor used it.
    bool send(Platform::AppKit::InputEvent event);
    // Paints whatever is waiting to be shown.
    void display();
    // A window's own events (the viewer's X11 window): reads what is queued, hands it to the editor, paints.
    // Answers how many events there were.
    int pumpWindow();
    // As pumpWindow(), for a caller that runs loop() next: the loop reads the connection when it has data, and
    // this hands on what is already read (see NativeWindow::pumpQueuedEvents).
    int pumpQueuedWindow();
    // The window's close button was pressed.
    bool closeRequested() const { return closeRequested_; }

    // The root pixel buffer (the window's surface) as a picture, and as a PNG file.
    Picture picture() const;
    bool writePng(const std::string& path) const;

    // A parameter's value read back through the engine, by "MODULE:PARAMETER".
    std::optional<float> parameterValue(const std::string& moduleAndName) const;
    // What the editor and engine logged since open (or the last clearLog).
    const std::string& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The button the next alert is answered with (without one the view manager's own answer stands).
    void queueAlertAnswer(int button) { alertAnswers_.push_back(button); }

    QV_Linux_ViewMan* host() const;
    QV_LinuxView* view() const { return view_.get(); }
    Platform::AppKit::NativeWindow* window() const { return window_.get(); }
    Platform::CoreFoundation::RunLoop& loop() const { return *loop_; }
    QV_AudioMan* engine() const;
    const std::string& rootFolder() const;

private:
    struct Parts;
    class HarnessViewMan;
    friend class HarnessViewMan;

    static void appendLog(void* context, const char* piece);
    // Sizes the window to the editor's root control at the GUI scale.
    void fitWindow();
    std::string runCommand(const EventCommand& command, const SnapshotCheck& check);
    Platform::AppKit::InputEvent pointerEvent(const EventCommand& command, Platform::AppKit::EventKind kind,
                                              int button) const;
    // The same for a move or a release while a button is held: the script's points are where the hand takes the
    // mouse, and once the editor has put the pointer somewhere itself, each move counts from there.
    Platform::AppKit::InputEvent movedPointerEvent(const EventCommand& command, Platform::AppKit::EventKind kind,
                                                   int button);

    HarnessOptions options_;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<Platform::CoreFoundation::RunLoop> loop_;
    std::unique_ptr<Platform::AppKit::NativeWindow> window_;
    std::unique_ptr<QV_LinuxView> view_;
    int64_t clockNanoseconds_ = 0;  // the fake clock, from the harness's start
    double openedAt_ = 0.0;
    bool reopen_ = false;
    bool closeRequested_ = false;
    int heldButton_ = 1;  // the button the script pressed last, for its release
    // The hand while the script holds a button: its last point in the script, where its last event went, the
    // offscreen window's count of pointer moves by the editor, and whether the editor has moved the pointer.
    bool buttonHeld_ = false;
    double handX_ = 0.0, handY_ = 0.0;
    double deliveredX_ = 0.0, deliveredY_ = 0.0;
    int editorWarps_ = 0;
    bool handRelative_ = false;
    std::string log_;
    std::vector<int> alertAnswers_;
};

}  // namespace EditorHarness
