// The MIDI-learn overlay of a 1200 x 800 editor at scale 2: rebuilding its dimming images (mask with two
// through-learn selectors, blur, alpha multiply) into the images it has, building them at a new size, and a redraw
// that composites the ready image.
#include <benchmark/benchmark.h>

#include <memory>

#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Learn/QV_View_MidiLearnPane.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Panes/PaneFixture.h"

// Inside the fixture's namespace, so that nothing of this file meets the names of other files of a unity batch.
namespace PaneFixture {

namespace {

constexpr float kLearnBenchWidth = 1200.0f;
constexpr float kLearnBenchHeight = 800.0f;
constexpr float kLearnBenchScale = 2.0f;

struct LearnBenchEditor {
    ControlFixtures::FakeControlInterface engine;
    PixelViewMan host{&engine};
    QV_ViewControl* root = nullptr;
    QV_View_MidiLearnPane* pane = nullptr;
    std::unique_ptr<QV_Colour> dim;
    QV_CG_Context screen{int(kLearnBenchWidth * kLearnBenchScale), int(kLearnBenchHeight * kLearnBenchScale)};

    LearnBenchEditor() {
        host.setEditMode(false);
        host.setGUIScale(kLearnBenchScale);
        root = new ControlFixtures::TableControl(&host, {0, 0, kLearnBenchWidth, kLearnBenchHeight});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        for (float y : {20.0f, 400.0f}) {
            auto* selector = new QV_View_LayerSelector(&host, {40, y, 600, 20});
            selector->throughMidiLearn = true;
            add(selector);
        }
        pane = new QV_View_MidiLearnPane(&host, {0, 0, kLearnBenchWidth, kLearnBenchHeight});
        pane->setName("MidiLearnPane");
        add(pane);
        dim = std::make_unique<QV_Colour>(&host, "dim", 0x101820B0u);
        pane->setColour(dim.get(), 0);
        screen.setScale(kLearnBenchScale, kLearnBenchWidth * kLearnBenchScale, kLearnBenchHeight * kLearnBenchScale);
    }
    void add(QV_ViewControl* control) {
        control->setEditMode(false);
        root->addControl(control, QV_ViewControl::kAllLayers, false);
        control->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
};

// A rebuild of stale images (a new alpha, a selector that moved): the pane's images of this size exist.
void BM_MidiLearnPaneDimmingRebuild1200x800Scale2(benchmark::State& state) {
    LearnBenchEditor editor;
    editor.pane->draw(&editor.screen);
    for (auto _ : state) {
        editor.pane->imagesStale = true;
        editor.pane->draw(&editor.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MidiLearnPaneDimmingRebuild1200x800Scale2)->Unit(benchmark::kMillisecond);

// The first build at a size (the pane shown for the first time, or resized): new images as well. The width
// changes by one point every step, so that no image can be kept.
void BM_MidiLearnPaneDimmingFirstBuild1200x800Scale2(benchmark::State& state) {
    LearnBenchEditor editor;
    float width = kLearnBenchWidth;
    for (auto _ : state) {
        width = width == kLearnBenchWidth ? kLearnBenchWidth - 1.0f : kLearnBenchWidth;
        editor.pane->setBounds({0, 0, width, kLearnBenchHeight});
        editor.pane->draw(&editor.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MidiLearnPaneDimmingFirstBuild1200x800Scale2)->Unit(benchmark::kMillisecond);

void BM_MidiLearnPaneRedraw1200x800Scale2(benchmark::State& state) {
    LearnBenchEditor editor;
    editor.pane->draw(&editor.screen);
    for (auto _ : state) {
        editor.pane->draw(&editor.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MidiLearnPaneRedraw1200x800Scale2)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace PaneFixture
