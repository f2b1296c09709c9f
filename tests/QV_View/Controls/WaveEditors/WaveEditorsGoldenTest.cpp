// Golden images at scale 1 and 2: the wave editor's default curve with its handles, then with one selected point
// and a dragged handle, and after a point passed its neighbour; the graph view with six cells, lanes down and up
// and a hovered cell (text drawn through the bitmap form of the host context).
#include <gtest/gtest.h>

#include "support/ControlGolden.h"
#include "tests/QV_View/Controls/WaveEditors/WaveEditorFixtures.h"

namespace WaveEditorFixtures {

namespace WaveEditorsGoldenTests {
namespace {

void expectGolden(const char* name, QV_ViewControl& view) { expectControlGolden("waveeditors", name, view); }

QV_SplineWaveEditor* colouredWave(Editor& editor) {
    auto* wave = editor.make<QV_SplineWaveEditor>({0, 0, 300, 120});
    const uint32_t colours[8] = {0x1A1E24FFu, 0x5A6478FFu, 0, 0, 0x4FC3F7FFu, 0x9CCC65FFu, 0, 0xFFB74DFFu};
    for (int i = 0; i < 8; ++i)
        if (colours[i]) wave->setColour(editor.colour(colours[i]), i);
    return wave;
}

TEST(WaveEditorsGolden, WaveEditorCurveSelectionAndDraggedHandle) {
    Editor editor;
    QV_SplineWaveEditor* wave = colouredWave(editor);
    expectGolden("splinewave-default", *wave);

    // Point 2 selected; record 1's first handle dragged down and right.
    const QV_Rect plot = wave->plotArea();
    const vecT<float> point2 = wave->toScreen(2, 0);
    wave->mouseDown(point2, 0);
    const vecT<float> handle = wave->toScreen(1, 1);
    wave->mouseDown(handle, 1);
    wave->mouseDrag({handle.x + 0.6f * plot.w / 4.0f, handle.y + 0.55f * plot.h}, 0);
    expectGolden("splinewave-selected-handle", *wave);

    // Point 2 dragged right past point 3 and up.
    wave->mouseDown(point2, 0);
    wave->mouseDrag({point2.x + 1.4f * plot.w / 4.0f, point2.y - 0.5f * plot.h}, 0);
    ASSERT_EQ(spans(wave->curves).size(), 4u);
    expectGolden("splinewave-point-passed", *wave);
}

TEST(WaveEditorsGolden, GraphViewWithLanesAndAHoveredCell) {
    Editor editor;
    auto* graph = editor.make<QV_View_ModGraphView>({0, 0, 260, 200});
    const uint32_t colours[6] = {0x181C22FFu, 0x2E3440FFu, 0x88C0D0FFu, 0xECEFF4FFu, 0xA3BE8CFFu, 0xEBCB8BFFu};
    for (int i = 0; i < 6; ++i) graph->setColour(editor.colour(colours[i]), i);
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    graph->setFont(&font);
    sixCells(graph->record);
    const vecT<float> inCell4{graph->columnLeft() + 5.0f, graph->cellTop(4) + 5.0f};
    graph->mouseEnter(inCell4, 0);
    graph->mouseHover(inCell4, 0);
    expectGolden("modgraph-six-cells", *graph);
}

}  // namespace

}  // namespace WaveEditorsGoldenTests

}  // namespace WaveEditorFixtures
