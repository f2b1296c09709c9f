// The colour view's palette: laying out its items (eight filters, 256 colour cells, three headings), drawing a
// 445 x 530 palette of 256 colours at scale 2 (the "swatches" counter says how many cells fit and are drawn), and
// setting the items up over 1,000 colours.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace {

// A headless editor with `colours` named colours, a colour view and its palette.
struct PaletteEditor {
    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host{&engine};
    ControlFixtures::TableControl* root = nullptr;
    QV_View_ColourView* view = nullptr;
    QV_View_Palette* palette = nullptr;

    explicit PaletteEditor(int colours) {
        root = new ControlFixtures::TableControl(&host, {0, 0, 1000, 800});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host.registerControl(root, nullptr);
        host.setRootControl(root);
        char name[32];
        for (int i = 0; i < colours; ++i) {
            std::snprintf(name, sizeof name, "Colour %04d", i);
            host.addColour(new QV_Colour(&host, name, 0x10203000u | uint32_t(i % 255) << 24 | uint32_t(0x80 + i % 128)));
        }
        view = new QV_View_ColourView(&host, {0, 0, 20, 20});
        root->addControl(view, QV_ViewControl::kAllLayers, false);
        // The palette the main editor makes for itself, with its cell settings.
        view->createPalette({10, 10, 445, 530});
        palette = view->getPalette();
        // Small cells without labels; the cells that lie wholly inside the palette are drawn.
        view->paletteItemSelected(6, 1, 0);
        view->paletteItemSelected(7, 0, 0);
    }
};

void BM_LayoutColourViewItems(benchmark::State& state) {
    PaletteEditor editor(256);
    for (auto _ : state) {
        editor.palette->layoutItems();
        benchmark::ClobberMemory();
    }
    state.counters["items"] = double(editor.palette->entries().size());
}
BENCHMARK(BM_LayoutColourViewItems)->Unit(benchmark::kMicrosecond);

void BM_DrawPaletteOf256SwatchesScale2(benchmark::State& state) {
    PaletteEditor editor(256);
    SoftwareContext context;
    context.setScale(2, 1000, 1200);
    context.setSize(1000, 1200);
    for (auto _ : state) {
        editor.palette->draw(&context);
        benchmark::ClobberMemory();
    }
    int drawn = 0;
    for (const PaletteItem* entry : editor.palette->entries())
        drawn += entry->visible && entry->y + entry->height <= 540.0f && entry->id >= 100 ? 1 : 0;
    state.counters["swatches"] = double(drawn);
}
BENCHMARK(BM_DrawPaletteOf256SwatchesScale2)->Unit(benchmark::kMillisecond);

void BM_UpdatePaletteItemsOver1000Colours(benchmark::State& state) {
    PaletteEditor editor(1000);
    for (auto _ : state) {
        editor.view->updatePaletteItems();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdatePaletteItemsOver1000Colours)->Unit(benchmark::kMicrosecond);

}  // namespace
