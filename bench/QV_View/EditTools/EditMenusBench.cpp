// The edit mode's steady costs: one view-timer tick over 200 bound inspector fields when nothing changed, a
// 128-pixel hue strip at GUI scale 2, and the layout grid over a 1000 x 700 root.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace {

// A headless editor with a root of the size given; fields are made in it.
struct Editor {
    // Members are destroyed in reverse order: the colours, which were made with the address of
    // host, go before host, and host goes before the engine it points to.
    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host{&engine};
    ControlFixtures::TableControl* root = nullptr;
    std::vector<std::unique_ptr<QV_Colour>> colours;
    explicit Editor(const QV_Rect& bounds) {
        root = new ControlFixtures::TableControl(&host, bounds);
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
    }
    QV_View_EditMenus* field(const QV_Rect& bounds) {
        auto* made = new QV_View_EditMenus(&host, bounds);
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setEditMode(false);
        return made;
    }
    // The vector holds pointers, so a returned colour stays at its address when more are added.
    // updateHSV runs before the colour is handed out, so no field is bound to one that hasn't had
    // it.
    QV_Colour* colour(const char* name, uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(&host, name, rgba));
        colours.back()->updateHSV();
        return colours.back().get();
    }
};

void BM_TimerTickOver200Fields(benchmark::State& state) {
    Editor editor({0, 0, 1000, 3000});
    QV_Colour* colour = editor.colour("picked", 0x3366CCFFu);
    // Sized once and never grown, because bindInt gets the addresses of its elements.
    std::vector<int32_t> values(100, 5);
    std::vector<QV_View_EditMenus*> fields;
    // Fields stand in 20 rows of 10. Even ones bind an integer each, so field 198 gets values[99];
    // odd ones share the one colour and use component i % 8, which for odd i is 1, 3, 5 or 7.
    for (int i = 0; i < 200; ++i) {
        QV_View_EditMenus* field = editor.field({float(i % 10) * 70, float(i / 10) * 14, 64, 12});
        if (i % 2 == 0) field->bindInt(editor.root, nullptr, &values[size_t(i / 2)], nullptr, 0, 0, 16);
        else field->bindColourComponent(editor.root, colour, i % 8);
        fields.push_back(field);
    }
    // A first tick lets each field take up its value, and the list is cleared after it. The
    // "redraws" counter therefore holds only what the measured ticks asked for, summed over all
    // rounds.
    for (QV_View_EditMenus* field : fields) field->timer();
    editor.host.invalidated.clear();
    for (auto _ : state)
        for (QV_View_EditMenus* field : fields) field->timer();
    state.counters["redraws"] = double(editor.host.invalidated.size());
}
BENCHMARK(BM_TimerTickOver200Fields)->Unit(benchmark::kMicrosecond);

void BM_HueStripAtScale2(benchmark::State& state) {
    Editor editor({0, 0, 400, 300});
    QV_Colour* colour = editor.colour("picked", 0xFF0000FFu);
    QV_View_EditMenus* field = editor.field({0, 0, 130, 12});
    field->bindColourComponent(editor.root, colour, 5);
    SoftwareContext context;
    // The field's 130 x 12 units need 260 x 24 pixels at scale 2.
    context.setSize(260, 24);
    context.setScale(2.0f, 260, 24);
    for (auto _ : state) field->draw(&context);
}
BENCHMARK(BM_HueStripAtScale2)->Unit(benchmark::kMicrosecond);

void BM_GridOf1000By700Root(benchmark::State& state) {
    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host(&engine);
    // Owned here and not given to the host as its root; declared after the host, it is destroyed
    // while the host still exists.
    auto root = std::make_unique<QV_RootView>(&host, QV_Rect{0, 0, 1000, 700});
    // The message toggles the grid, so it is sent once, before the loop; a second one would switch
    // the grid off again.
    root->receiveMessage(nullptr, QV_ControlMessage::kToggleGrid, 0, nullptr);
    SoftwareContext context;
    context.setSize(1000, 700);
    for (auto _ : state) root->drawOverlay(&context);
}
BENCHMARK(BM_GridOf1000By700Root)->Unit(benchmark::kMicrosecond);

}  // namespace
