// From one pointer event to the painted area on the X server: a drag step on a knob of the test skin, handled by
// the native view, then the view-timer tick that paints it and presents it into an X11 window of a private Xvfb.
// The clock is the harness's, so the time until the tick is due is not part of the figure: only the work is.
#include <benchmark/benchmark.h>

#include <string>

#include "EditorHarness/Harness.h"
#include "Platform/AppKit/InputEvent.h"
#include "support/XvfbDisplay.h"

namespace {

using Platform::AppKit::EventKind;
using Platform::AppKit::InputEvent;

void BM_EventToPaintUnderXvfb(benchmark::State& state) {
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        state.SkipWithError(("no Xvfb: " + xvfb.failure()).c_str());
        return;
    }
    EditorHarness::HarnessOptions options;
    options.x11 = true;
    EditorHarness::Harness harness(options);
    std::string error;
    if (!harness.open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The stand-in knob "OscVolume" spans 12..60 × 40..88; a press at its centre, then drags up and down.
    InputEvent event;
    event.kind = EventKind::ButtonPress;
    event.button = 1;
    event.x = 36;
    event.y = 64;
    harness.send(event);
    harness.advance(0.3);
    event.kind = EventKind::Motion;
    event.button = 0;
    bool up = true;
    for (auto _ : state) {
        event.y = up ? 34 : 64;
        up = !up;
        harness.send(event);
        harness.tick();
    }
    event.kind = EventKind::ButtonRelease;
    event.button = 1;
    harness.send(event);
}
BENCHMARK(BM_EventToPaintUnderXvfb)->Unit(benchmark::kMicrosecond);

}  // namespace
