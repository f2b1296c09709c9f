// Golden images of the whole draw operation at scale 1 and 2: the scope's trail effects after ten renders, a
// record with area fill and dots, the meter split, the hover bubble, reference rings, the edit-mode hexagon and a
// spectrum name. Texts are not painted by the test context.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/DataGraph/DataGraphEditorFixture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

namespace DataGraphDrawingGoldenTests {

using namespace DataGraphEditorFixture;

// Holds the colours by value and lends their addresses to the graph, so it must outlive the graph.
// expectGolden declares it first for that reason: locals are destroyed in reverse order.
struct Colours {
    Colours() {
        for (QV_Colour* c : {&background, &border, &value, &value2, &marks, &grid}) c->setTemporary(false);
    }
    void give(DG& graph) {
        graph.setColour(&background, DG::kColourBackground);
        graph.setColour(&border, DG::kColourBorder);
        graph.setColour(&value, DG::kColourValue);
        graph.setColour(&value2, DG::kColourValue2);
        graph.setColour(&marks, DG::kColourMarks);
        graph.setColour(&grid, DG::kColourGrid);
    }
    QV_Colour background{nullptr, "background", 0x181818FFu};
    QV_Colour border{nullptr, "border", 0x808080FFu};
    QV_Colour value{nullptr, "value", 0x50E070FFu};
    QV_Colour value2{nullptr, "value2", 0x2C6AE0FFu};
    QV_Colour marks{nullptr, "marks", 0xE8E8E8FFu};
    QV_Colour grid{nullptr, "grid", 0x404040FFu};
};

// Two sine periods around 0.5, from 0.15 to 0.85. With n = 48 the first peak is at k = 6, where
// the angle is a quarter turn.
float wave(int k, int n) { return 0.5f + 0.35f * std::sin(6.2831853f * 2.0f * float(k) / float(n)); }

// Makes the graph for one scale (the graph image follows the editor's scale), prepares it, draws it and then
// paints what `after` adds on top.
void expectGolden(const char* name, int32_t mode, const std::function<void(EditorRig&, DG&)>& prepare,
                  const std::function<void(DG&, QV_Context&)>& after = {}) {
    for (int scale : {1, 2}) {
        EditorRig rig;
        rig.host->setGUIScale(float(scale));
        rig.useMode(mode);
        Colours colours;
        auto graph = rig.graph({0, 0, 200, 100});
        colours.give(*graph);
        prepare(rig, *graph);
        SoftwareContext c;
        // The context gets its size in device pixels, 400 by 200 at scale 2, while the graph keeps
        // its 200 by 100 bounds.
        c.setScale(float(scale), float(200 * scale), float(100 * scale));
        c.setSize(200 * scale, 100 * scale);
        graph->draw(&c);
        if (after) after(*graph, c);
        EXPECT_TRUE(GoldenImage::matchesReference(c, "datagraph", name, scale, 2)) << name << " @" << scale << "x";
    }
    // The mode is shared by all graphs and was changed by useMode, so it is put back for tests
    // that run later in the same process.
    DG::graphMode() = DG::kModeFast;
}

// Fills the scope with ten differing curves. The levels swing between 38 and 218, which fits a
// byte, and 512 of them fill the parameter exactly. It returns void because ASSERT_TRUE requires
// that.
void scopeAfterTenRenders(EditorRig& rig, DG& graph) {
    std::vector<uint8_t> levels(512);
    for (size_t k = 0; k < levels.size(); ++k) levels[k] = uint8_t(128 + 90 * std::sin(0.06 * double(k)));
    rig.publish(kScope, levels);
    ASSERT_TRUE(graph.connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
    for (int tick = 0; tick < 10; ++tick) {
        // Shifting the phase by one radian per render moves the curve, so earlier renders stay
        // visible as a trail beside the newest one.
        for (size_t k = 0; k < levels.size(); ++k) levels[k] = uint8_t(128 + 90 * std::sin(0.06 * double(k) + tick));
        rig.publish(kScope, levels);
        graph.renderGraphImage(true);
    }
}

// The data is the same for the three modes, so the references differ by the trail effect alone.
TEST(DataGraphDrawingGolden, ScopeTrailEffects) {
    expectGolden("scope-glow", DG::kModeGlow, scopeAfterTenRenders);
    expectGolden("scope-fire", DG::kModeFire, scopeAfterTenRenders);
    expectGolden("scope-wind", DG::kModeWind, scopeAfterTenRenders);
}

TEST(DataGraphDrawingGolden, RecordWithAreaFillAndDots) {
    expectGolden("fast-fill-dots", DG::kModeFast, [](EditorRig& rig, DG& graph) {
        // 48 samples over a width of 200 lie about 4 units apart, which leaves room to tell single
        // dots apart.
        rig.publish(kBigPlot, plot(wave, 48).bytes);
        ASSERT_TRUE(graph.connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        graph.setProperty("PolygonLine", 0, "4");
        graph.setProperty("Point Threshold", 0, "2");
    });
}

TEST(DataGraphDrawingGolden, MeterSplit) {
    expectGolden("meter-split", DG::kModeFast, [](EditorRig& rig, DG& graph) {
        rig.publish(kBigPlot, plot(wave, 100).bytes);
        ASSERT_TRUE(graph.connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        ASSERT_TRUE(graph.connectParameterPort(DG::kPortMeterOn, rig.param(kMeter)));
        graph.setProperty("Line Width Graph", 0, "3");
        // The meter state is set directly on the graph instead of through the engine. Spread
        // evenly, samples 20 and 60 of 100 would lie near x = 40 and x = 120.
        graph.meterOn = 0.6f;
        graph.meterOffSample = 20;
        graph.meterOnSample = 60;
    });
}

TEST(DataGraphDrawingGolden, OverlayBubbleRingsHexagonAndName) {
    // The bubble as the overlay ends the draw with it, for a read-out of two lines.
    expectGolden("hover-bubble", DG::kModeGlow, [](EditorRig&, DG&) {}, [](DG& graph, QV_Context& context) {
        DG::HoverInfo info;
        info.point = {40, 30};
        // The two lines agree with each other: 20 * log10(0.5) is -6.02.
        std::strcpy(info.lines[0], "Value: 0.50000");
        std::strcpy(info.lines[1], "Decibel: -6.02");
        graph.drawHoverBubble(info, &context, graph.getBounds());
    });
    expectGolden("reference-rings", DG::kModeGlow, [](EditorRig& rig, DG& graph) {
        ASSERT_TRUE(graph.connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        // The axis runs logarithmically from 20 to 20000, three decades, so 100 belongs at
        // log10(100 / 20) / 3 = 0.23 of the width.
        graph.logX = 1;
        graph.axisParameters[0] = 20000;
        graph.axisParameters[1] = 20;
        graph.zeroLine[0] = 0.0f;
        graph.yScale[0] = 0.01f;
        // With a scale of 0.01 the heights 20, 50 and 80 come to 0.2, 0.5 and 0.8. The last point
        // has x = 5, below the axis start of 20, and covers a point outside the range.
        graph.referencePoints[0] = {{100, 20}, {1000, 50}, {10000, 80}, {5, 50}};
    });
    expectGolden("edit-hexagon", DG::kModeGlow,
                 [](EditorRig&, DG& graph) { graph.setProperty("hexagonClip", 0, "10"); });
    // As texts are not painted, the image can show just what is drawn besides the name itself.
    expectGolden("spectrum-name", DG::kModeGlow, [](EditorRig&, DG& graph) { graph.spectrumName = "Saw"; });
}

}  // namespace DataGraphDrawingGoldenTests
