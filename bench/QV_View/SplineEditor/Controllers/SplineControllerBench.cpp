// The base controller's drag step through the editor on a curve of 256 points: snapshot restore, the point tool
// moving every other point, bad-point removal and the editor's commit of four curve values (pre-listen, edit
// curve, morph target, guide); no drawing. And the clipboard classification of a 1 MB text that holds no marker,
// so every check reads all of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_ClipboardClass.h"
#include "tests/QV_View/SplineEditor/Controllers/BaseControllerFixture.h"
#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace BaseControllerFixture {

namespace {

// Shows a guide, so that the commit sends four curves as it does while a guide is edited.
struct GuidedController : TestController {
    int getGuideIndex() override { return 0; }
};

using BenchEditorBase = SplineEditorFixtures::BasicSplineEditor<ControlFixtures::ControlViewMan>;

void BM_SplineControllerDragStep256(benchmark::State& state) {
    BenchEditorBase scene;
    GuidedController controller;
    QV_UnorderedSplineEditor& editor = *scene.editor;
    editor.setControllers(&controller, &controller, &controller, nullptr);
    controller.setSharedTools(&editor.sharedTools);
    controller.bind(ToolCode::ArrowTool, {.pointTool = &editor.sharedTools.pointTool});
    UnoSpline::Array& curve = editor.editCurve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.3f * std::sin(float(i) * 0.2f)};
        curve.Points[i].flags = i % 2 == 0 ? UnoSpline::PointFlag::selected : 0;
    }
    const vecT<float> press = TestController::toScreen(controller.frame, curve.Points[100].XY);
    if (!editor.mouseDown(press, 0)) state.SkipWithError("the press reached no tool");
    float step = 0.0f;
    for (auto _ : state) {
        step = step >= 20.0f ? 1.0f : step + 1.0f;
        editor.mouseDrag({press.x + step, press.y - step}, 0);
        benchmark::DoNotOptimize(curve.Points[100].XY.y);
    }
    editor.mouseUp(press, 0);
}
BENCHMARK(BM_SplineControllerDragStep256)->Unit(benchmark::kMicrosecond);

void BM_SplineClassifyClipboard1MB(benchmark::State& state) {
    std::string text(1 << 20, 'a');
    for (size_t i = 0; i < text.size(); i += 64) text[i] = '\n';
    QV_Clipboard::Clipboard clipboard;
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    clipboard.addItem(std::move(item));
    for (auto _ : state) benchmark::DoNotOptimize(classifyClipboard(clipboard));
}
BENCHMARK(BM_SplineClassifyClipboard1MB)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace BaseControllerFixture
