// One draw of the spline editor with its own curve edit controller, 600 x 300 at scale 2: a 256-point curve with
// every third point selected and handles on, a guide behind it in the shadow style, and a 32 x 24 grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SplineEditorFixtures {

namespace {

void fillDrawBenchWave(UnoSpline::Array& curve, float phase) {
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < UnoSpline::kMaxPoints; ++i) {
        const float x = float(i) / float(UnoSpline::kMaxPoints - 1);
        curve.Points[i] = UnoSpline::Point();
        curve.Points[i].XY = {x, 0.5f + 0.45f * std::sin(6.2832f * 3.0f * x + phase)};
        curve.Points[i].indexUnsorted = int16_t(i);
        if (i % 3 == 0) curve.Points[i].flags |= UnoSpline::PointFlag::selected;
    }
    curve.Points[0].flags |= UnoSpline::PointFlag::noInHandle;
    curve.Points[UnoSpline::kMaxPoints - 1].flags |= UnoSpline::PointFlag::noOutHandle;
}

void BM_SplineEditorDraw600x300Scale2(benchmark::State& state) {
    QV_STD::setLogSink([](void*, const char*) {}, nullptr);
    BasicSplineEditor<ControlFixtures::ControlViewMan> scene(false);
    QV_UnorderedSplineEditor& e = *scene.editor;
    e.setBounds({0, 0, 600, 300});
    e.setControllers(nullptr, nullptr, nullptr, nullptr);
    struct SlotColour {
        const char* slot;
        uint32_t rgba;
    };
    const SlotColour slots[] = {{"Background", 0x1C2230FF}, {"Grid", 0x3A4458FF},      {"GridThick", 0x5A6680FF},
                                {"GridLabel", 0x8A96B0FF},  {"Line", 0x4FC3F7FF},      {"LineSelect", 0xFFA726FF},
                                {"LineHilite", 0xFFFFFFFF}, {"LineShadow", 0x6A7488FF}, {"Dot", 0x4FC3F7FF},
                                {"DotSelect", 0xFFA726FF},  {"Knots", 0xFFFFFFA0}};
    std::vector<std::unique_ptr<QV_Colour>> colours;
    for (const SlotColour& c : slots) {
        colours.push_back(std::make_unique<QV_Colour>(nullptr, c.slot, c.rgba));
        e.setColourByName(colours.back().get(), c.slot);
    }
    fillDrawBenchWave(e.editCurve, 0.0f);
    fillDrawBenchWave(e.guide1, 1.0f);
    e.handleToolCode(ToolCode::GX, 32);
    e.handleToolCode(ToolCode::GY, 24);
    e.handleToolCode(ToolCode::Handles, 1);
    QV_CG_Context bitmap(1200, 600);
    bitmap.setScale(2.0f, 1200.0f, 600.0f);
    e.draw(&bitmap);
    e.handleKeyEvent('g', 0);
    e.handleKeyEvent('G', 0);  // the guide shown behind the curve
    bitmap.resetFilledPixelCount();
    e.draw(&bitmap);
    if (bitmap.getFilledPixelCount() == 0) state.SkipWithError("the editor drew nothing");
    for (auto _ : state) {
        e.draw(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SplineEditorDraw600x300Scale2)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace SplineEditorFixtures
