// Drawing 500 labels at scale 2, half of them wrapped over several lines, with their caches warm; and one
// view-timer tick over 1,000 value displays whose values did not change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Displays/QV_View_ValueDisplay.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Drawing/HeadlessViewMan.h"
#include "QV_View/Drawing/NullViewInterface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every parameter's value is one float that never changes.
class SteadyInterface : public NullViewInterface {
public:
    // The ID is ignored, so all displays read the same 0.5. The pointer refers to the member
    // itself and is valid only as long as this object lives.
    void* getParameterValue(int32_t) override { return &value; }
    float value = 0.5f;
};

// Counts the redraws the displays ask for.
class CountingViewMan : public HeadlessViewMan {
public:
    using HeadlessViewMan::HeadlessViewMan;
    // Counts without calling the base class, so a request costs one increment and no rectangle is
    // kept.
    void invalidateRect(const QV_Rect&) override { ++invalidations; }
    int invalidations = 0;
};

void BM_Draw500LabelsScale2(benchmark::State& state) {
    // The empty sink swallows log messages, so that writing them adds nothing to the timings. It
    // goes in before the host and the labels are made.
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    HeadlessViewMan host;
    QV_Font font("DejaVuSans", kFontPath);
    // Declared after the host and the font, so the labels are destroyed first, while both still
    // exist.
    std::vector<std::unique_ptr<QV_View_Label>> labels;
    for (int i = 0; i < 500; ++i) {
        // Ten columns 120 apart and fifty rows 40 apart. Label 499 lies at x = 1080, y = 1960 and
        // ends at 1190 by 1996, just inside the 1200 x 2000 area of the bitmap.
        const float x = float(i % 10) * 120.0f, y = float(i / 10) * 40.0f;
        auto label = std::make_unique<QV_View_Label>(&host, QV_Rect{x, y, 110, 36});
        label->setFont(&font);
        if (i % 2 == 0) {
            label->multiLine = true;
            label->lineHeight = 12.0f;
            label->setTextString("Warm pad, slow attack: long release " + std::to_string(i));
        } else {
            label->setText(("Cutoff " + std::to_string(i)).c_str());
        }
        labels.push_back(std::move(label));
    }
    QV_CG_Context bitmap(1200 * 2, 2000 * 2);
    bitmap.setScale(2.0f, 2400.0f, 4000.0f);
    for (auto& label : labels) label->draw(&bitmap);  // caches and glyphs warm
    for (auto _ : state) {
        for (auto& label : labels) label->draw(&bitmap);
        benchmark::ClobberMemory();
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_Draw500LabelsScale2)->Unit(benchmark::kMillisecond);

void BM_TimerTick1000SteadyValueDisplays(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    SteadyInterface engine;
    CountingViewMan host(&engine);
    QV_ParameterInfo parameter = QV_ParameterInfo::make("Lvl", "Level", 1, 0, 0.0f, 1.0f, 0.5f);
    std::vector<std::unique_ptr<QV_View_ValueDisplay>> displays;
    for (int i = 0; i < 1000; ++i) {
        // Forty columns by 25 rows: display 999 lies at x = 39 * 70 = 2730, y = 24 * 14 = 336.
        auto display = std::make_unique<QV_View_ValueDisplay>(&host, QV_Rect{float(i % 40) * 70, float(i / 40) * 14, 64, 12});
        display->setVisible(true, QV_ViewControl::kAllLayers, false);
        display->setEditMode(false);
        display->connectParameterPort(0, &parameter);
        displays.push_back(std::move(display));
    }
    // The first tick may redraw, as the displays meet the value 0.5 for the first time. It runs
    // untimed, and the counter is reset after it so that only redraws from the timed ticks are
    // reported.
    for (auto& display : displays) display->timer();
    host.invalidations = 0;
    for (auto _ : state)
        for (auto& display : displays) display->timer();
    // A total over all iterations, not a figure per tick. It stays 0 as long as no display asks
    // for a redraw.
    state.counters["redraws"] = double(host.invalidations);
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_TimerTick1000SteadyValueDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace
