// Drawing the info display with a progress bar at scale 2, and one idle view-timer tick of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Drawing/HeadlessViewMan.h"
#include "QV_View/Drawing/NullViewInterface.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Controls/Text/FixedProgress.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace InfoDisplayBenches {

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_DrawInfoDisplayProgressScale2(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    NullViewInterface engine;
    HeadlessViewMan host(&engine);
    QV_Font font("DejaVuSans", kFontPath);
    QV_View_InfoDisplay display(&host, {0, 0, 200, 24});
    display.setFont(&font);
    auto halfway = std::make_shared<FixedProgress>();
    halfway->message = "Installing sounds";
    halfway->percent = 50.0f;
    halfway->current = 3;
    halfway->total = 7;
    std::shared_ptr<QV_DisplayInfo::Progress> progress = halfway;
    display.receiveMessage(nullptr, QV_ControlMessage::kProgress, 0, &progress);
    display.timer();
    QV_CG_Context bitmap(400, 48);
    bitmap.setScale(2.0f, 400.0f, 48.0f);
    display.draw(&bitmap);
    for (auto _ : state) {
        display.draw(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawInfoDisplayProgressScale2)->Unit(benchmark::kMillisecond);

void BM_IdleTimerTickInfoDisplay(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    NullViewInterface engine;
    HeadlessViewMan host(&engine);
    QV_View_InfoDisplay display(&host, {0, 0, 200, 24});
    display.setVisible(true, QV_ViewControl::kAllLayers, false);
    for (int i = 0; i < 200; ++i) display.timer();
    const int32_t redraws = display.getRedrawCount();
    for (auto _ : state) {
        display.timer();
        benchmark::ClobberMemory();
    }
    if (display.getRedrawCount() != redraws) state.SkipWithError("an idle tick redrew");
}
BENCHMARK(BM_IdleTimerTickInfoDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace InfoDisplayBenches
