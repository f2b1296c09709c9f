// Golden images of the multi data graph (the five styles in "fast", and after 10 ticks of "glow" over fixed data)
// and of the graphics plotter with three items, scale 1 and 2.
#include <gtest/gtest.h>

#include <functional>

#include "support/GoldenImage.h"
#include "tests/QV_View/DataGraph/SceneAndMultiGraphFixtures.h"
#include "tests/QV_View/Graphics/StackFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SceneGraphFixtures {

namespace SceneGraphsGoldenTests {

namespace {

// Compares the control with its reference images at scale 1 and 2. The scale is set before
// boundsChanged, so that the control meets the new scale before it ticks or paints. The prepare
// step runs again for each scale because the graph mode is shared by all instances and a rendered
// frame can replace it.
void expectGraphGolden(GraphEditor& editor, QV_ViewControl& control, const char* name, int ticks,
                       const std::function<void()>& prepare) {
    for (int scale : {1, 2}) {
        editor.host.setGUIScale(float(scale));
        prepare();
        control.boundsChanged();
        for (int k = 0; k < ticks; ++k) control.timer();
        SoftwareContext context;
        paintControl(control, context, scale);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "datagraph", name, scale)) << name << " @" << scale << "x";
    }
    editor.host.setGUIScale(1.0f);
}

// Series i takes colour i and style i, so a difference in the image points to one style. No axes
// are written, which leaves both running from 0 to 1, with larger y nearer the top.
void fiveStyles(GraphEditor& editor, QV_View_MultiDataGraph* graph) {
    const uint32_t colours[5] = {0xE57373FF, 0x81C784FF, 0x64B5F6FF, 0xFFD54FFF, 0xBA68C8FF};
    for (int c = 0; c < 5; ++c) graph->setColour(editor.colour("c", colours[c]), c);
    graph->setColour(editor.colour("bg", 0x101820FF), 10);
    graph->setColour(editor.colour("border", 0x607080FF), 11);
    graph->setColour(editor.colour("blur", 0x90A0B0E0), 14);
    // Constructing a writer zeroes the whole record, so a single writer has to add all five
    // series.
    SeriesWriter writer(editor.engine.series());
    writer.version(1);
    writer.add({{0.05f, 0.9f}, {0.3f, 0.7f}, {0.6f, 0.85f}, {0.95f, 0.75f}}, 0, 0);
    // The x values go back from 0.3 to 0.2, so this series is not sorted by x.
    writer.add({{0.1f, 0.5f}, {0.3f, 0.6f}, {0.2f, 0.4f}}, 1, 1);
    writer.add({{0.5f, 0.3f}, {0.7f, 0.6f}, {0.9f, 0.35f}}, 2, 2);
    writer.add({{0.15f, 0.2f}, {0.25f, 0.3f}, {0.35f, 0.15f}}, 3, 3);
    writer.add({{0.6f, 0.1f}, {0.8f, 0.2f}}, 4, 4);
}

}  // namespace

TEST(SceneGraphGolden, MultiDataGraphFastAndGlow) {
    GraphEditor editor;
    auto* graph = editor.add<QV_View_MultiDataGraph>({0, 0, 128, 96});
    editor.bind(graph, 0, kSeries);
    fiveStyles(editor, graph);
    expectGraphGolden(editor, *graph, "multidatagraph-fast", 0, [] {
        QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kFast;
    });
    // A rendered frame reads this preference into the shared mode, so the stored text has to agree
    // with the mode set below.
    editor.host.preferences["MultiDataGraph/Graph Mode"] = "glow";
    // Port 2 is not bound, so the graph renders on every second tick: ten ticks make five frames
    // of trails over unchanged data.
    expectGraphGolden(editor, *graph, "multidatagraph-glow-10", 10, [] {
        QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kGlow;
    });
    editor.host.preferences.clear();
    // The mode is static and would otherwise carry over into later tests of the same process.
    QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kFast;
}

TEST(SceneGraphGolden, PlotterWithThreeItems) {
    GraphEditor editor;
    auto* plotter = editor.add<QV_View_GraphicsPlotter>({0, 0, 100, 103});
    editor.bind(plotter, 0, kScene);
    plotter->setColour(editor.colour("bg", 0x202830FF), 0);
    SolidGraphic red(&editor.host, "red", 0xE53935FF, 20, 12), blue(&editor.host, "blue", 0x1E88E5FF, 16, 16);
    plotter->setGraphic(&red, 0);
    plotter->setGraphic(&blue, 4);
    QV_SceneRecord& scene = editor.engine.scene();
    // Centre (50, 51.5) at scale 2: the 20 x 12 graphic covers 40 x 24 from (30, 39.5). The next
    // two items share slot 4 and differ in opacity and scale.
    scene.items[0] = {0.5f, 0.5f, 0, 1.0f, 2.0f};
    scene.items[1] = {0.2f, 0.8f, 4, 0.5f, 1.0f};
    scene.items[2] = {0.85f, 0.15f, 4, 1.0f, 0.75f};
    scene.itemCount = 3;
    for (int scale : {1, 2}) {
        SoftwareContext context;
        paintControl(*plotter, context, scale);
        EXPECT_TRUE(GoldenImage::matchesReference(context, "datagraph", "graphics-plotter", scale)) << scale;
    }
    // The graphics are locals that are destroyed before the editor, so the plotter must let go of
    // them first.
    plotter->setGraphic(nullptr, 0);
    plotter->setGraphic(nullptr, 4);
}

}  // namespace SceneGraphsGoldenTests

}  // namespace SceneGraphFixtures
