// A window on the editor for a person to look and click: the harness's editor in an X11 top-level window, its
// run loop pumped at 60 Hz, the log on standard error. Exits 0 when the window is closed, after --frames N, or on
// SIGINT, SIGTERM or SIGHUP; each way the temporary skin folder goes with the harness.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "EditorHarness/Harness.h"
#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/X11Clipboard.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "QV_View/Linux/QV_LinuxView.h"

namespace {

volatile sig_atomic_t gEditorViewerStop = 0;

void stopEditorViewer(int) { gEditorViewerStop = 1; }

void installEditorViewerStopSignals() {
    struct sigaction action {};
    action.sa_handler = &stopEditorViewer;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

void printEditorViewerUsage() {
    std::fputs("usage: pindra3_editor_viewer [--script NAME|none] [--scale S] [--size WxH] [--theme NAME] "
               "[--skin FOLDER] [--frames N]\n",
               stderr);
}

bool readEditorViewerNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    EditorHarness::HarnessOptions options;
    options.x11 = true;
    options.realClock = true;
    options.logToStandardError = true;
    // A person looks at the product's own skin; --skin names another (the tests' own: tests/skin).
    options.skinFolder = PINDRA3_PRODUCT_SKIN_DIR;
    // The product's skin has no locale of its own yet: the tests' "en" gives its texts.
    options.localeFolder = std::string(PINDRA3_TEST_SKIN_DIR) + "/Locale";
    long frames = -1;
    // Every option takes a value: they come in pairs.
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0.0;
        bool good = value != nullptr;
        if (option == "--script" && good) options.script = value;
        else if (option == "--theme" && good) options.theme = value;
        else if (option == "--skin" && good) options.skinFolder = value;
        else if (option == "--scale" && good) good = readEditorViewerNumber(value, options.scale) && options.scale >= 0.5 && options.scale <= 4.0;
        else if (option == "--frames" && good) {
            good = readEditorViewerNumber(value, number) && number >= 1 && number <= 1e9;
            frames = long(number);
        }
        else if (option == "--size" && good) good = std::sscanf(value, "%lfx%lf", &options.width, &options.height) == 2 &&
                                                   options.width >= 1 && options.height >= 1;
        else good = false;
        if (!good) {
            printEditorViewerUsage();
            return 2;
        }
    }

    installEditorViewerStopSignals();
    EditorHarness::Harness harness(options);
    std::string error;
    if (!harness.open(error)) {
        std::fprintf(stderr, "pindra3_editor_viewer: %s\n", error.c_str());
        return 1;
    }
    // Someone sits at the viewer's window: its alerts wait for an answer there.
    if (Platform::AppKit::NativeWindow* window = harness.window()) window->setDrawsAlerts(true);
    // Its window is the only one on the screen that shows the editor's drags.
    if (QV_LinuxView* view = harness.view()) view->setDrawsDragImage(true);
    // Copies and pastes reach other programs through the X server's CLIPBOARD.
    std::unique_ptr<Platform::AppKit::X11Clipboard> clipboard =
        Platform::AppKit::X11Clipboard::create(Platform::AppKit::Pasteboard::general(), error);
    if (!clipboard) std::fprintf(stderr, "pindra3_editor_viewer: no CLIPBOARD: %s\n", error.c_str());
    long shown = 0;
    while (!gEditorViewerStop && !harness.closeRequested() && (frames < 0 || shown < frames)) {
        harness.pumpQueuedWindow();
        if (clipboard) clipboard->update();
        // Asleep until the view timer or the window has something to do: one wake-up for each tick.
        harness.loop().runOnce(1.0 / 60.0);
        harness.display();
        ++shown;
    }
    const EditorHarness::Picture last = harness.picture();
    bool painted = false;
    for (size_t i = 3; i < last.rgba.size() && !painted; i += 4) painted = last.rgba[i] != 0;
    std::fprintf(stderr, "pindra3_editor_viewer: %ld frames, %dx%d pixels, %s\n", shown, last.width, last.height,
                 painted ? "painted" : "nothing painted");
    clipboard.reset();
    harness.close();
    return 0;
}

// The labels draw with the system's fallback font, which brings in fontconfig: fontconfig 2.14 loses a block
// while it parses its configuration files, once per process, and the sanitised build must not report it as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
