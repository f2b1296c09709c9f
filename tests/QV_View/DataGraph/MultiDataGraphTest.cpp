// The multi data graph over synthetic series records: the axis mapping, the series checks, the cached line pass,
// the timer's pace, the shared graph mode and what an empty record shows.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tests/QV_View/DataGraph/SceneAndMultiGraphFixtures.h"

namespace SceneGraphFixtures {

namespace MultiDataGraphTests {

namespace {

// Compositing rounds: channels within 2 of the colour.
void expectPixelNear(uint32_t actual, uint32_t expected) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int((actual >> (8 * c)) & 0xffu), int((expected >> (8 * c)) & 0xffu), 2) << std::hex << actual;
}

struct GraphSetup {
    GraphEditor editor;
    QV_View_MultiDataGraph* graph = nullptr;
    SeriesWriter writer{editor.engine.series()};
    explicit GraphSetup(bool bind = true, const QV_Rect& bounds = {0, 0, 104, 64}) {
        QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kFast;
        graph = editor.add<QV_View_MultiDataGraph>(bounds);
        if (bind) editor.bind(graph, 0, kSeries);
    }
};

}  // namespace

TEST(MultiDataGraph, MapsLinearAndLogarithmicAxes) {
    GraphSetup setup;
    // w 104, h 64: linear x 0..1 spans 2 .. 102, y from floor(62) upwards by 60.
    const int s = setup.writer.add({{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.25f}}, 0, 0);
    std::vector<vecT<float>> out;
    setup.graph->renderFrame();
    ASSERT_EQ(setup.graph->mapPoints(s, out), 3);
    EXPECT_EQ(out[0].x, 2.0f);
    EXPECT_EQ(out[1].x, 102.0f);
    EXPECT_EQ(out[0].y, 62.0f);
    EXPECT_EQ(out[1].y, 2.0f);
    EXPECT_EQ(out[2].y, 47.0f);
    // Log x from 20 to 20000: x 200 lies a third of the way.
    setup.writer.axes(0, 1, 20, 20000, true);
    setup.writer.add({{200.0f, 0.5f}, {0.0f, 0.5f}}, 0, 0);
    ASSERT_EQ(setup.graph->mapPoints(1, out), 2);
    EXPECT_NEAR(out[0].x, 2.0f + 100.0f / 3.0f, 1e-3f);
    // A zero bound starts the log axis at 1e-13; a zero span uses the scale 1e13.
    setup.writer.axes(0, 1, 0, 10, true);
    setup.graph->mapPoints(1, out);
    EXPECT_NEAR(out[0].x, 2.0f + (2.3f + 13.0f) / 14.0f * 100.0f, 1e-2f);
    setup.writer.axes(0, 1, 5, 5, true);
    setup.graph->mapPoints(1, out);
    EXPECT_GT(out[0].x, 1e6f);
    // Port 1's axes win over the record's.
    float config[6] = {0, 2, 0, 2, 0, 0};
    std::memcpy(setup.editor.engine.texts[kConfig].data(), config, sizeof config);
    setup.editor.bind(setup.graph, 1, kConfig);
    setup.graph->mapPoints(0, out);
    EXPECT_EQ(out[1].x, 52.0f);
    // Equal linear bounds skip the series, with one log line however often it is asked.
    config[2] = config[3] = 1.0f;
    std::memcpy(setup.editor.engine.texts[kConfig].data(), config, sizeof config);
    LogCapture log;
    EXPECT_EQ(setup.graph->mapPoints(0, out), 0);
    EXPECT_EQ(setup.graph->mapPoints(0, out), 0);
    EXPECT_EQ(log.count("equal axis bounds"), 1u);
}

TEST(MultiDataGraph, SeriesOutsideTheParameterAreSkipped) {
    GraphSetup setup;
    std::vector<vecT<float>> out;
    setup.writer.add({{0.5f, 0.5f}}, 0, 0);
    setup.graph->renderFrame();
    const struct {
        size_t offset;
        uint64_t value;
    } faults[] = {{128 + 8, uint64_t(kSeriesBytes)},                 // points beyond the end
                  {16, uint64_t(kSeriesBytes) - 8},                   // series record cut off
                  {24, uint64_t(1) << 62},                            // stride overflowing
                  {128 + 20, uint64_t(1) << 31}};                     // point count past the end
    for (const auto& f : faults) {
        GraphSetup broken;
        broken.writer.add({{0.5f, 0.5f}}, 0, 0);
        broken.writer.add({{0.5f, 0.5f}}, 0, 0);
        if (f.offset == 128 + 20)
            broken.writer.put<uint32_t>(f.offset, uint32_t(f.value));
        else
            broken.writer.put<uint64_t>(f.offset, f.value);
        broken.graph->renderFrame();
        EXPECT_EQ(broken.graph->mapPoints(f.offset == 24 ? 1 : 0, out), 0) << f.offset;
    }
}

TEST(MultiDataGraph, DrawsStylesAndSkipsUnchangedVersions) {
    GraphSetup setup;
    setup.graph->setColour(setup.editor.colour("red", 0xff0000ff), 0);
    setup.writer.version(7);
    // Style 3: a bar from below the bottom edge (h + 2) up to the point.
    setup.writer.add({{0.5f, 0.5f}}, 0, 3);
    setup.writer.add({{0.2f, 0.5f}}, 11, 0);  // colour index beyond 10
    setup.graph->renderFrame();
    EXPECT_EQ(setup.graph->linePasses, 1);
    QV_Context* frame = setup.graph->frameContext();
    ASSERT_NE(frame, nullptr);
    auto* soft = static_cast<SoftwareContext*>(frame);
    EXPECT_NE(soft->pixel(52, 63), 0u);
    EXPECT_NE(soft->pixel(52, 40), 0u);
    EXPECT_EQ(soft->pixel(52, 20), 0u);
    EXPECT_EQ(soft->pixel(22, 32), 0u);
    // The same version draws from the cached lines.
    setup.graph->renderFrame();
    EXPECT_EQ(setup.graph->linePasses, 1);
    EXPECT_NE(soft->pixel(52, 40), 0u);
    setup.writer.version(8);
    setup.graph->renderFrame();
    EXPECT_EQ(setup.graph->linePasses, 2);
}

TEST(MultiDataGraph, NoSeriesShowsBackgroundAndBorderOnly) {
    GraphSetup setup;
    setup.graph->setColour(setup.editor.colour("red", 0xff0000ff), 0);
    setup.graph->setColour(setup.editor.colour("bg", 0x000080ff), 10);
    setup.graph->setColour(setup.editor.colour("border", 0xffffffff), 11);
    setup.writer.add({{0.5f, 0.5f}}, 0, 3, false);
    SoftwareContext context;
    paintControl(*setup.graph, context);
    paintControl(*setup.graph, context);
    expectPixelNear(context.pixel(52, 40), 0xff800000u);
    expectPixelNear(context.pixel(0, 30), 0xffffffffu);
    // Unbound: the background fills the bounds directly.
    GraphSetup unbound(false);
    unbound.graph->setColour(unbound.editor.colour("bg", 0x000080ff), 10);
    SoftwareContext direct;
    paintControl(*unbound.graph, direct);
    EXPECT_EQ(direct.pixel(52, 40), 0xff800000u);
    EXPECT_EQ(unbound.graph->frameContext(), nullptr);
}

TEST(MultiDataGraph, TimerPacesRedrawsAndPolledUpdates) {
    GraphSetup setup;
    setup.writer.version(1);
    setup.writer.add({{0.5f, 0.5f}}, 0, 3);
    setup.graph->setColour(setup.editor.colour("red", 0xff0000ff), 0);
    setup.editor.bind(setup.graph, 2, kUpdate);
    setup.graph->renderFrame();
    const int passes = setup.graph->linePasses;
    std::vector<int> redraws;
    for (int k = 0; k < 9; ++k) {
        setup.editor.host.invalidated.clear();
        setup.graph->timer();
        redraws.push_back(setup.editor.host.invalidated.empty() ? 0 : 1);
    }
    EXPECT_EQ(redraws, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
    setup.writer.version(2);
    setup.graph->timer();
    EXPECT_EQ(setup.graph->linePasses, passes);  // nothing asked for a frame
    setup.editor.engine.values[kUpdate] = 1.0f;
    setup.graph->timer();
    EXPECT_EQ(setup.graph->linePasses, passes + 1);
    // Without port 2: "eco" renders every third tick, the others every second.
    for (auto [mode, period] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, 2}}) {
        GraphSetup paced;
        paced.graph->setColour(paced.editor.colour("red", 0xff0000ff), 0);
        paced.writer.add({{0.5f, 0.5f}}, 0, 3);
        QV_View_MultiDataGraph::graphMode() = mode;
        const int before = paced.graph->linePasses;
        for (int k = 0; k < 6; ++k) paced.graph->timer();
        EXPECT_EQ(paced.graph->linePasses - before, 6 / period) << mode;
    }
}

TEST(MultiDataGraph, ModeMenuSwitchesEveryInstanceAndUnknownTextsKeepIt) {
    GraphSetup setup;
    GraphSetup other(false);
    setup.graph->mouseDown({10, 10}, 2);
    EXPECT_EQ(setup.editor.host.texts(), (std::vector<std::string>{"eco", "fast", "glow", "fire", "wind"}));
    ASSERT_NE(setup.editor.host.find("fast"), nullptr);
    EXPECT_TRUE(setup.editor.host.find("fast")->checked());
    other.graph->mouseDown({10, 10}, 2);
    EXPECT_EQ(other.editor.host.texts(), (std::vector<std::string>{"eco", "fast", "glow"}));
    // "fire" chosen in one instance is every instance's mode, and stored as the preference.
    setup.editor.host.pick = "fire";
    setup.graph->mouseDown({10, 10}, 2);
    EXPECT_EQ(QV_View_MultiDataGraph::graphMode(), QV_View_MultiDataGraph::kFire);
    EXPECT_EQ(setup.editor.host.preferences["MultiDataGraph/Graph Mode"], "fire");
    // An unknown stored text keeps the mode when a frame reads it.
    setup.writer.add({{0.5f, 0.5f}}, 0, 3);
    setup.editor.host.setPreferenceValue("MultiDataGraph", "Graph Mode", "sparkle", 0, 1, false);
    setup.graph->renderFrame();
    EXPECT_EQ(QV_View_MultiDataGraph::graphMode(), QV_View_MultiDataGraph::kFire);
    setup.editor.host.setPreferenceValue("MultiDataGraph", "Graph Mode", "eco", 0, 1, false);
    setup.graph->renderFrame();
    EXPECT_EQ(QV_View_MultiDataGraph::graphMode(), QV_View_MultiDataGraph::kEco);
    // One preference item for every instance, made by the first to ask.
    std::vector<const QV_PreferenceDescriptor*> a, b;
    setup.graph->getPreferenceDescriptors(a);
    other.graph->getPreferenceDescriptors(b);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_STREQ(a[0]->defaultText, "glow");
    LogCapture log;
    setup.graph->preferenceChanged("Graph Mode", const_cast<char*>("wind"));
    EXPECT_TRUE(log.contains("notifyPreferenceChanged Graph Mode, wind"));
}

TEST(MultiDataGraph, GlowKeepsTrailsUpToEachPixelsAlpha) {
    GraphSetup setup;
    setup.graph->setColour(setup.editor.colour("red", 0xff0000ff), 0);
    setup.graph->setColour(setup.editor.colour("white", 0xffffffff), 14);
    QV_View_MultiDataGraph::graphMode() = QV_View_MultiDataGraph::kGlow;
    setup.editor.host.setPreferenceValue("MultiDataGraph", "Graph Mode", "glow", 0, 1, false);
    setup.writer.version(1);
    setup.writer.add({{0.5f, 0.5f}}, 0, 3);
    setup.graph->renderFrame();
    auto* frame = static_cast<SoftwareContext*>(setup.graph->frameContext());
    const uint32_t before = frame->pixel(52, 50);
    for (int k = 0; k < 10; ++k) setup.graph->renderFrame();
    const uint32_t after = frame->pixel(52, 50);
    EXPECT_GE(after & 0xffu, before & 0xffu);  // the doubled trail only brightens the bar's edge
    for (int c = 0; c < 4; ++c) EXPECT_LE((after >> (8 * c)) & 0xffu, after >> 24) << c;
}

}  // namespace MultiDataGraphTests

}  // namespace SceneGraphFixtures
