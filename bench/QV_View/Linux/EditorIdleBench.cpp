// What an open editor costs while nobody touches it, against the least any 60 Hz X11 program costs, in one run on
// one private Xvfb: the product's editor (its own skin, GUI scale 1) is opened and left to finish its opening work
// (the preset library's first scan, fonts and images) for 5 s; then periods of 4 s take turns, eight in all: a
// bare loop (a mapped window of the editor's size, its events read, a sleep to the next frame) while the editor
// waits unpumped, and the editor run as the viewer runs it (its loop asleep until the view timer or the window has
// something to do) or as a VST 2 host runs it (the host's idle call at 60 Hz, the host asleep in between). The
// figures are the process's CPU time (every thread) over the wall time, in percent of one core, summed over each
// kind of period: "bare_percent", "editor_percent" and their ratio "ratio_to_bare_x11".
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "EditorHarness/Harness.h"
#include "EditorHarness/SkinRoot.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_VST/common/QV_VST_Edit.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "Vst2Host.h"
#include "support/XvfbDisplay.h"

// Xlib's macros would rename the project's own names: it comes last.
#include <X11/Xlib.h>

namespace {

constexpr auto kWarmUp = std::chrono::seconds(5);
constexpr auto kPeriod = std::chrono::seconds(4);
constexpr int kTurns = 4;
constexpr auto kFrame = std::chrono::microseconds(16667);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least a 60 Hz X11 program does: a mapped window of the editor's size, its events read every frame.
class BareX11Loop {
public:
    explicit BareX11Loop(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1200, 600, 0, 0, 0);
        XSelectInput(display_, window_, ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                            KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~BareX11Loop() {
        if (!display_) return;
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    bool open() const { return display_ != nullptr; }
    void frame() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
        XFlush(display_);
        next_ += kFrame;
        std::this_thread::sleep_until(next_);
    }
    void restartClock() { next_ = std::chrono::steady_clock::now(); }

private:
    Display* display_;
    Window window_ = 0;
    std::chrono::steady_clock::time_point next_;
};

// CPU seconds and wall seconds of one kind of period, summed.
struct Periods {
    double cpu = 0.0, wall = 0.0;
    double percent() const { return wall > 0.0 ? 100.0 * cpu / wall : 0.0; }
};

template <typename Frame>
void measurePeriod(Periods& into, std::chrono::steady_clock::duration time, Frame frame) {
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < time) frame();
    into.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    into.cpu += processCpuSeconds() - cpuBefore;
}

// The editor (opened by `open`, idled by `frame`, closed by `close`) against the bare loop, in turns.
template <typename Open, typename Frame, typename Close>
void measureAgainstBareLoop(benchmark::State& state, const std::string& displayName, Open open, Frame frame,
                            Close close) {
    for (auto _ : state) {
        BareX11Loop bare(displayName);
        std::string error;
        if (!bare.open()) error = "no X connection for the bare loop";
        if (!bare.open() || !open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto warmUpStart = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - warmUpStart < kWarmUp) frame();
        Periods barePeriods, editorPeriods;
        for (int turn = 0; turn < kTurns; ++turn) {
            const bool bareFirst = turn % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                if ((k == 0) == bareFirst) {
                    bare.restartClock();
                    measurePeriod(barePeriods, kPeriod, [&bare] { bare.frame(); });
                } else {
                    measurePeriod(editorPeriods, kPeriod, frame);
                }
            }
        }
        close();
        state.counters["bare_percent"] = barePeriods.percent();
        state.counters["editor_percent"] = editorPeriods.percent();
        state.counters["ratio_to_bare_x11"] =
            barePeriods.percent() > 0.0 ? editorPeriods.percent() / barePeriods.percent() : 0.0;
    }
}

void BM_ViewerIdle(benchmark::State& state) {
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        state.SkipWithError(("no Xvfb: " + xvfb.failure()).c_str());
        return;
    }
    std::unique_ptr<EditorHarness::Harness> harness;
    measureAgainstBareLoop(
        state, xvfb.name(),
        [&](std::string& error) {
            // As the viewer opens it: the product's skin in a window of its own, the steady clock.
            EditorHarness::HarnessOptions options;
            options.x11 = true;
            options.realClock = true;
            options.skinFolder = PINDRA3_PRODUCT_SKIN_DIR;
            options.width = 1200;
            options.height = 600;
            harness = std::make_unique<EditorHarness::Harness>(options);
            return harness->open(error);
        },
        [&] {
            harness->pumpQueuedWindow();
            harness->loop().runOnce(1.0 / 60.0);
            harness->display();
        },
        [&] { harness.reset(); });
}
BENCHMARK(BM_ViewerIdle)->Iterations(1)->Unit(benchmark::kSecond);

AEffect* idleBenchEntry(Vst2::HostCallback host) { return QV_VST_Edit::createEffect(host)->getAeffect(); }

void BM_Vst2EditorIdle(benchmark::State& state) {
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        state.SkipWithError(("no Xvfb: " + xvfb.failure()).c_str());
        return;
    }
    // The product's skin where an installed plug-in finds its resources, in a temporary root of its own.
    std::string error;
    QV_PluginDefinitions::clear();
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    std::unique_ptr<EditorHarness::SkinRoot> skin;
    Vst2Host host;
    host.useEntryPoint(&idleBenchEntry);
    AEffect* effect = nullptr;
    Display* hostDisplay = XOpenDisplay(xvfb.name().c_str());
    Window parent = 0;
    auto next = std::chrono::steady_clock::now();
    measureAgainstBareLoop(
        state, xvfb.name(),
        [&](std::string& failure) {
            effect = host.create();
            auto& plugin = *static_cast<QV_VST_Edit*>(effect->object);
            skin = EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *plugin.getAudioMan()->getPluginInfo(),
                                                 failure);
            if (!skin) return false;
            ERect rect{};
            host.editorRect(effect, &rect);
            parent = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0,
                                         unsigned(rect.right - rect.left), unsigned(rect.bottom - rect.top), 0, 0, 0);
            XMapWindow(hostDisplay, parent);
            XSync(hostDisplay, False);
            if (!host.openEditor(effect, parent)) {
                failure = "the editor did not open";
                return false;
            }
            next = std::chrono::steady_clock::now();
            return true;
        },
        [&] {
            host.idleEditor(effect);
            // After a period of the bare loop the rhythm starts again: no burst of idle calls to catch up.
            next = std::max(next + kFrame, std::chrono::steady_clock::now());
            std::this_thread::sleep_until(next);
        },
        [&] {
            host.closeEditor(effect);
            host.destroy(effect);
            effect = nullptr;
            XDestroyWindow(hostDisplay, parent);
            XSync(hostDisplay, False);
            skin.reset();
        });
    if (effect) host.destroy(effect);
    XCloseDisplay(hostDisplay);
}
BENCHMARK(BM_Vst2EditorIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
