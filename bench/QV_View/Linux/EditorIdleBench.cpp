// What an open editor costs while nobody touches it: 10 s of an editor window on a private Xvfb, as the viewer
// runs it (its 60 Hz loop) and as a VST 2 host runs it (the host's idle call at 60 Hz, the host asleep in
// between). "cpu_percent" is the process's CPU time over the wall time, in percent of one core. The editor's
// background work at opening (the preset library's first scan, font and image loading) is left to finish in a
// warm-up before the measured period. BM_SleepLoopReference is the floor of this machine: the same 60 Hz loop
// doing nothing but sleep, so the editor's own share is the difference.
#include <benchmark/benchmark.h>

#include <time.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "EditorHarness/Harness.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "QV_VST/common/QV_VST_Edit.h"
#include "Vst2Host.h"
#include "support/XvfbDisplay.h"

// Xlib's macros would rename the project's own names: it comes last.
#include <X11/Xlib.h>

namespace {

constexpr auto kWarmUp = std::chrono::seconds(5);
constexpr auto kIdleTime = std::chrono::seconds(10);
constexpr auto kFrame = std::chrono::microseconds(16667);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs one idle period and reports the share of a core it took.
template <typename Frame>
void measureIdle(benchmark::State& state, Frame frame) {
    const auto warmUpStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - warmUpStart < kWarmUp) frame();
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kIdleTime) frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
}

void BM_SleepLoopReference(benchmark::State& state) {
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        measureIdle(state, [&next] {
            next += kFrame;
            std::this_thread::sleep_until(next);
        });
    }
}
BENCHMARK(BM_SleepLoopReference)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ViewerIdle(benchmark::State& state) {
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        state.SkipWithError(("no Xvfb: " + xvfb.failure()).c_str());
        return;
    }
    EditorHarness::HarnessOptions options;
    options.x11 = true;
    options.realClock = true;
    EditorHarness::Harness harness(options);
    std::string error;
    if (!harness.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        measureIdle(state, [&harness] {
            harness.pumpWindow();
            harness.loop().runFor(1.0 / 60.0);
            harness.display();
        });
    }
}
BENCHMARK(BM_ViewerIdle)->Iterations(1)->Unit(benchmark::kSecond);

AEffect* idleBenchEntry(Vst2::HostCallback host) { return QV_VST_Edit::createEffect(host)->getAeffect(); }

void BM_Vst2EditorIdle(benchmark::State& state) {
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        state.SkipWithError(("no Xvfb: " + xvfb.failure()).c_str());
        return;
    }
    // The plug-in's folders in a temporary root, never the user's own.
    const boost::filesystem::path root =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("pindra3-idle-%%%%%%");
    boost::filesystem::create_directories(root);
    setenv("VOXARUM_ROOT", root.string().c_str(), 1);
    Display* hostDisplay = XOpenDisplay(xvfb.name().c_str());
    Vst2Host host;
    host.useEntryPoint(&idleBenchEntry);
    AEffect* effect = host.create();
    ERect rect{};
    host.editorRect(effect, &rect);
    const Window parent = XCreateSimpleWindow(hostDisplay, DefaultRootWindow(hostDisplay), 0, 0,
                                              unsigned(rect.right - rect.left), unsigned(rect.bottom - rect.top), 0,
                                              0, 0);
    XMapWindow(hostDisplay, parent);
    XSync(hostDisplay, False);
    if (!host.openEditor(effect, parent)) state.SkipWithError("the editor did not open");
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        measureIdle(state, [&] {
            host.idleEditor(effect);
            next += kFrame;
            std::this_thread::sleep_until(next);
        });
    }
    host.closeEditor(effect);
    host.destroy(effect);
    XDestroyWindow(hostDisplay, parent);
    XCloseDisplay(hostDisplay);
    unsetenv("VOXARUM_ROOT");
    boost::system::error_code ignored;
    boost::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_Vst2EditorIdle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
