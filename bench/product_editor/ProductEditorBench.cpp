// The product's editor (the skin of the product, the full engine) at GUI scale 2: opening it as a host opens the
// plug-in's editor (script load, control tree, first frame; target under 300 ms), a full redraw of the OSC page and
// of the VOICE page (under 16 ms; the VOICE page at scale 1 too), a view-timer tick with nothing changing (under
// 1 ms) and one step of a point drag in the oscillator's spline editor (curve sent to the engine, the editor's
// rectangle redrawn; under 4 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "EditorHarness/Harness.h"
#include "EditorHarness/SkinRoot.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_VST/common/QV_VST_Edit.h"
#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "Vst2Host.h"

namespace {

constexpr double kBenchScale = 2.0;

AEffect* productEditorBenchEntry(Vst2::HostCallback host) {
    if (!host || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
    return QV_VST_Edit::createEffect(host)->getAeffect();
}

QV_ViewControl* benchControlNamed(EditorHarness::Harness& harness, const char* name) {
    QV_ViewControl* root = harness.host() ? harness.host()->getRootViewControl() : nullptr;
    return root ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
}

// The harness on the product's skin at a scale (2 unless told), the named page on show.
std::unique_ptr<EditorHarness::Harness> openPage(benchmark::State& state, const char* page,
                                                 double scale = kBenchScale) {
    EditorHarness::HarnessOptions options;
    options.skinFolder = PINDRA3_PRODUCT_SKIN_DIR;
    options.width = 1200;
    options.height = 600;
    options.scale = scale;
    auto harness = std::make_unique<EditorHarness::Harness>(options);
    std::string error;
    if (!harness->open(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    auto* tabs = dynamic_cast<QV_View_LayerSelector*>(benchControlNamed(*harness, "PageTabs"));
    if (!tabs || !tabs->selectLayerByName(page)) {
        state.SkipWithError("no such page tab");
        return nullptr;
    }
    harness->tick(30);
    return harness;
}

std::unique_ptr<EditorHarness::Harness> openOscPage(benchmark::State& state) { return openPage(state, "OSC"); }

// The plug-in's editor opened by a host that gives no window (an offscreen surface of the same size), on the
// product's skin installed where the plug-in looks, until its first frame is painted; closing is not measured.
void BM_ProductEditorOpen(benchmark::State& state) {
    using RunLoop = Platform::CoreFoundation::RunLoop;
    RunLoop::TimePoint now{};
    RunLoop loop([&now] { return now; });
    Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
    Vst2Host host;
    host.useEntryPoint(&productEditorBenchEntry);
    AEffect* effect = host.create();
    auto& plugin = *static_cast<QV_VST_Edit*>(effect->object);
    std::string error;
    const std::unique_ptr<EditorHarness::SkinRoot> skin =
        EditorHarness::SkinRoot::make(PINDRA3_PRODUCT_SKIN_DIR, *plugin.getAudioMan()->getPluginInfo(), error);
    if (!skin) {
        state.SkipWithError(error.c_str());
        host.destroy(effect);
        return;
    }
    // The instance's own GUI scale: 200 %.
    {
        QV_View_AudioManInterface view(plugin.getAudioMan());
        const std::pair<const char*, float> settings[] = {{"GScSet", 1.0f}, {"GScale", 10.0f}};
        for (const auto& [name, value] : settings)
            if (QV_ParameterInfo* info = view.findParameter("PCore", name)) view.view_setParameter(info->ParamID, &value);
    }
    ERect rect{};
    for (auto _ : state) {
        if (!host.openEditor(effect, 0)) {
            state.SkipWithError("the editor did not open");
            break;
        }
        // The view timer's first tick paints the first frame, a little after opening.
        now += std::chrono::milliseconds(400);
        host.idleEditor(effect);
        state.PauseTiming();
        host.editorRect(effect, &rect);
        host.closeEditor(effect);
        state.ResumeTiming();
    }
    state.counters["width"] = double(rect.right - rect.left);
    state.counters["height"] = double(rect.bottom - rect.top);
    host.destroy(effect);
}
BENCHMARK(BM_ProductEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole OSC page invalidated and painted at the next view-timer tick.
void BM_ProductEditorOscPageRedraw(benchmark::State& state) {
    std::unique_ptr<EditorHarness::Harness> harness = openOscPage(state);
    if (!harness) return;
    for (auto _ : state) {
        harness->host()->redrawAll();
        harness->tick();
    }
}
BENCHMARK(BM_ProductEditorOscPageRedraw)->Unit(benchmark::kMillisecond);

// The whole VOICE page, whose keyboard is the largest picture of the editor, invalidated and painted at the next
// view-timer tick, at GUI scale 1 and 2; with "anew" 1 the keyboard's picture is made again before each repaint,
// as it was drawn before it was kept (the A/B of keeping it). "renders" counts the picture's renders a repaint.
[[gnu::noinline]] void repaintWholePage(EditorHarness::Harness& harness) {
    harness.host()->redrawAll();
    harness.tick();
}

void BM_ProductEditorVoicePageRedraw(benchmark::State& state) {
    std::unique_ptr<EditorHarness::Harness> harness = openPage(state, "VOICE", double(state.range(0)));
    if (!harness) return;
    auto* keyboard = dynamic_cast<QV_KeyboardControl*>(benchControlNamed(*harness, "VoiceKeyboard"));
    if (!keyboard) {
        state.SkipWithError("no keyboard");
        return;
    }
    const bool anew = state.range(1) != 0;
    const int rendersBefore = keyboard->getPicture().getRenderCount();
    for (auto _ : state) {
        if (anew) keyboard->receiveMessage(nullptr, QV_ControlMessage::kGraphicChanged, 0, nullptr);
        repaintWholePage(*harness);
    }
    const double renders = double(keyboard->getPicture().getRenderCount() - rendersBefore);
    state.counters["renders"] = benchmark::Counter(renders, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProductEditorVoicePageRedraw)
    ->ArgNames({"scale", "anew"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// A view-timer tick of the open OSC page when nothing changes.
void BM_ProductEditorIdleTick(benchmark::State& state) {
    std::unique_ptr<EditorHarness::Harness> harness = openOscPage(state);
    if (!harness) return;
    for (auto _ : state) harness->tick();
}
BENCHMARK(BM_ProductEditorIdleTick)->Unit(benchmark::kMicrosecond);

// One step of dragging the first point of the oscillator's curve up and down: the pointer moves, the editor sends the curve to the
// engine and the tick paints what the drag invalidated.
void BM_ProductEditorSplineDrag(benchmark::State& state) {
    std::unique_ptr<EditorHarness::Harness> harness = openOscPage(state);
    if (!harness) return;
    auto* editor = dynamic_cast<QV_UnorderedSplineEditor*>(benchControlNamed(*harness, "OscWave"));
    if (!editor || editor->editCurve.validCount() < 2) {
        state.SkipWithError("no oscillator curve");
        return;
    }
    // The curve's first point, where the editor's own mapping puts it on screen.
    CurveFrame frame;
    frame.bounds = editor->curveArea();
    frame.viewStart = editor->viewStart;
    frame.viewEnd = editor->viewEnd;
    frame.curve = &editor->editCurve;
    const UnoSpline::Array& curve = editor->editCurve;
    const float width = curve.Points[curve.validCount() - 1].XY.x - curve.Points[0].XY.x;
    const int inner = 0;
    // Events come in window pixels: the editor's points times the GUI scale.
    const vecT<float> point = UNO_FrameMapping::toScreen(frame, width, curve.Points[inner].XY);
    const vecT<float> at{point.x * float(kBenchScale), point.y * float(kBenchScale)};
    const std::string press = "press " + std::to_string(at.x) + " " + std::to_string(at.y) + "\ntick 1";
    if (const std::string failed = harness->run(press); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    const std::string up = "drag " + std::to_string(at.x) + " " + std::to_string(at.y + 20.0f * float(kBenchScale)) + "\ntick 1";
    const std::string down = "drag " + std::to_string(at.x) + " " + std::to_string(at.y) + "\ntick 1";
    const std::vector<EditorHarness::EventCommand> upCommands = EditorHarness::parseEventScript(up).commands;
    const std::vector<EditorHarness::EventCommand> downCommands = EditorHarness::parseEventScript(down).commands;
    const float before = curve.Points[inner].XY.y;
    bool flip = false, moved = false;
    for (auto _ : state) {
        harness->run((flip = !flip) ? upCommands : downCommands);
        moved = moved || curve.Points[inner].XY.y != before;
    }
    // 1 when the drag really moved the point (else the figure is of a drag that edits nothing).
    state.counters["point_moved"] = moved ? 1.0 : 0.0;
    harness->run("release " + std::to_string(at.x) + " " + std::to_string(at.y));
}
BENCHMARK(BM_ProductEditorSplineDrag)->Unit(benchmark::kMillisecond);

}  // namespace
