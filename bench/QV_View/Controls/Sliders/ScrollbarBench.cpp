// The scroll bar painted as the scroll view paints it: a 16 x 400 bar, rounded, at GUI scale 2, background, frame
// and handle.
#include <benchmark/benchmark.h>

#include "QV_View/Controls/Sliders/QV_Scrollbar.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/SoftwareContext.h"

namespace {

// Sets up a bar over a view of 400 with longer content and times it in two ways. The first draws
// it at a fixed position, a third of the way along its travel of 1200, into a context of its own.
// The second draws nothing and sends input instead: a wheel step, a fade update and a click on the
// handle in each pass.
void BM_ScrollbarDrawRounded16x400Scale2(benchmark::State& state) {
    QV_Colour background(nullptr, "Scroll Background", 0x202830FFu);
    QV_Colour frame(nullptr, "Scroll Frame", 0x8090A0FFu);
    QV_Colour handle(nullptr, "Scroll Handle", 0xE0A040FFu);
    SoftwareContext context;
    context.setScale(2.0f, 32.0f, 800.0f);
    context.setSize(32, 800);
    QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kAlways, 0, QV_Scrollbar::kRounded);
    bar.setBounds({0, 0, 200, 400}, {0, 0, 16, 400}, 5.0f);
    bar.setContentLength(1600);
    bar.setPosition(400);
    for (auto _ : state) {
        bar.draw(context, &background, &frame, &handle);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollbarDrawRounded16x400Scale2)->Unit(benchmark::kMicrosecond);

void BM_ScrollbarWheelAndDrag(benchmark::State& state) {
    QV_Scrollbar bar(QV_Scrollbar::kVertical, QV_Scrollbar::kOnScroll, 0, QV_Scrollbar::kRounded);
    bar.setBounds({0, 0, 200, 400}, {0, 0, 16, 400}, 5.0f);
    bar.setContentLength(100000);
    int direction = -1;
    for (auto _ : state) {
        // The wheel step comes first and the position is read after it. 99600 is the content's
        // 100000 less the 400 in view, so the direction turns at both ends and the bar keeps
        // moving.
        if (!bar.mouseWheel(0, direction, false, false) || bar.getPosition() <= 0.0f ||
            bar.getPosition() >= 99600.0f)
            direction = -direction;
        benchmark::DoNotOptimize(bar.updateFade());
        bool hit = false;
        // The wheel has moved the handle, so its place is asked for again before the press lands
        // just inside its top edge.
        bar.mouseDown({8, bar.getHandle().y + 0.5f}, hit);
        benchmark::DoNotOptimize(bar.mouseUp({8, bar.getHandle().y + 2.0f}));
    }
}
BENCHMARK(BM_ScrollbarWheelAndDrag);

}  // namespace
