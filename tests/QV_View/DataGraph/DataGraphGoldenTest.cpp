// Golden images of the grid layer with the computed paths, drawn here as the graph draws them: polylines, filled
// polygons or pixels between the separators, at scale 1 and 2. Texts are not painted by the test context.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphGoldenTests {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;


// Owns the colours whose addresses the graph receives, and also picks the colour for drawPath,
// since the paths are painted by the test here. It must outlive the graphs it is given to.
struct Palette {
    Palette() {
        for (QV_Colour* c : {&marks, &grid, &value, &value2, &value3}) c->setTemporary(false);
    }
    void give(DG& graph) {
        graph.setColour(&marks, DG::kColourMarks);
        graph.setColour(&grid, DG::kColourGrid);
        graph.setColour(&value, DG::kColourValue);
        graph.setColour(&value2, DG::kColourValue2);
        graph.setColour(&value3, DG::kColourValue3);
    }
    // Graphs from index 2 on share the third value colour.
    QV_Colour* colourOf(int g) { return g == 0 ? &value : g == 1 ? &value2 : &value3; }
    QV_Colour marks{nullptr, "marks", 0xE8E8E8FFu};
    QV_Colour grid{nullptr, "grid", 0x606060FFu};
    QV_Colour value{nullptr, "value", 0xE08A2CFFu};
    QV_Colour value2{nullptr, "value2", 0x2C6AE0FFu};
    QV_Colour value3{nullptr, "value3", 0x3CB04AFFu};
};

// The path of each graph as its kind asks, one piece per run between separators.
void drawPath(DG& graph, QV_Context& context, Palette& palette) {
    // All graphs share one point array; pathStart and numPoints mark the part that belongs to
    // graph g.
    for (int g = 0; g < DG::kMaxGraphs; ++g) {
        if (graph.numPoints[g] <= 0) continue;
        context.setColour(palette.colourOf(g));
        std::vector<vecT<float>> piece;
        // Paints the collected run and empties it for the next one. A polygon needs at least three
        // points and a polyline two; shorter runs are dropped, while pixels are painted for any
        // number of points.
        auto flush = [&] {
            if (graph.pathKind == DG::kPathPolygons && piece.size() > 2) context.fillPath(piece.data(), int(piece.size()));
            else if (graph.pathKind == DG::kPathPolylines && piece.size() > 1)
                context.strokePath(piece.data(), int(piece.size()), false, 1.0f);
            else if (graph.pathKind == DG::kPathPixels)
                for (const auto& p : piece) context.fillRect({std::floor(p.x), std::floor(p.y), 1, 1});
            piece.clear();
        };
        for (int i = graph.pathStart[g]; i < graph.pathStart[g] + graph.numPoints[g]; ++i) {
            const vecT<float> p = graph.points[size_t(i)];
            // A separator is a marker in x, not a position, so it must not enter a run. The
            // polyline A, B, separator, C, D, E becomes the strokes A-B and C-D-E, with no line
            // from B to C.
            if (p.x == DG::kSeparator) flush();
            else piece.push_back(p);
        }
        // The last run need not end with a separator, so it is painted here.
        flush();
    }
}

// Expects a graph whose calculatePath has already run. The same points serve both scales, because
// the scaling lies in the context alone.
void expectGolden(const char* name, DG& graph, Palette& palette) {
    const int w = int(graph.getBounds().w), h = int(graph.getBounds().h);
    for (int scale : {1, 2}) {
        SoftwareContext c;
        c.setScale(float(scale), float(w * scale), float(h * scale));
        c.setSize(w * scale, h * scale);
        c.setColour(0x181818FFu);
        c.fillRect({0, 0, float(w), float(h)});
        graph.drawGrid(&c);
        drawPath(graph, c, palette);
        EXPECT_TRUE(GoldenImage::matchesReference(c, "datagraph", name, scale, 0)) << name << " @" << scale << "x";
    }
}

// Two sine periods whose swing fades linearly to nothing at the end. The first peak, at k = n / 8,
// reaches 0.5 + 0.4 * 7/8 = 0.85.
float wave(int k, int n) { return 0.5f + 0.4f * std::sin(6.2831853f * 2.0f * float(k) / float(n)) * float(n - k) / float(n); }
// One slow period with a small ripple on top; the sum stays between 0.15 and 0.85.
float shaped(int k, int n) { return 0.5f + 0.3f * std::sin(6.2831853f * float(k) / float(n)) + 0.05f * std::sin(float(k)); }

// The graph mode is shared state, so it is set anew for each test. Rig and palette are members and
// thus outlive the graphs, which are locals of the test bodies.
struct GoldenFixture : ::testing::Test {
    GoldenFixture() { DG::graphMode() = DG::kModeFast; }
    Rig rig;
    Palette palette;
};


TEST_F(GoldenFixture, SpectrumWithLabelsAndDecibelGrid) {
    std::vector<uint8_t> record = spectrumRecord(2048, 44100.0f, 0.0f);
    // A falling spectrum with two peaks.
    for (int i = 1; i < 1024; ++i) {
        // The level falls from 2 in bin 1 to about 0.002 in bin 1023. The peaks of 3 stand where
        // the slope gives 0.1 and about 0.007; bin 0 stays at zero.
        float m = 2.0f / float(i);
        if (i == 20 || i == 300) m = 3.0f;
        std::memcpy(record.data() + QV_SpectrumRecord::kData + 4 * size_t(i), &m, 4);
    }
    rig.publish(kSpectrum, record);
    auto graph = rig.graph({0, 0, 240, 120});
    palette.give(*graph);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum)));
    graph->calculatePath();
    expectGolden("spectrum", *graph, palette);
}

TEST_F(GoldenFixture, RecordStylesWithValueGrids) {
    // The number is the value of the PolygonLine property, the text the name of the reference
    // image. Record and graph are built anew for each style, so no setting carries over.
    for (const auto& [style, name] : {std::pair{0, "style-line"}, std::pair{1, "style-band"},
                                      std::pair{2, "style-envelope"}, std::pair{4, "style-outline"}}) {
        GraphRecord record(2, 512);
        record.fill(0, wave);
        record.fill(1, shaped);
        record.name(0, "Wave");
        record.name(1, "Shape");
        // Zero lines at a quarter and at three quarters, with both scales halved, give the two
        // graphs separate places in the image.
        record.zeroLine(0, 0.25f);
        record.zeroLine(1, 0.75f);
        record.scale(0, 0.5f);
        record.scale(1, 0.5f);
        rig.publish(kBigPlot, record.bytes);
        auto graph = rig.graph({0, 0, 160, 100});
        palette.give(*graph);
        ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        // The style is set before calculatePath, so that the computed points can follow it.
        graph->setProperty("PolygonLine", 0, std::to_string(style).c_str());
        graph->gridYLevel = 2;
        graph->setProperty("Line Width Graph", 0, "2");
        graph->calculatePath();
        expectGolden(name, *graph, palette);
    }
}

TEST_F(GoldenFixture, PartialsDisplay) {
    GraphRecord record(3, 6);
    const float positions[6] = {0, 1, 2, 3, 5, 8}, levels[6] = {1, 0.8f, 0, 0.5f, 0.3f, 0.2f},
                lengths[6] = {1, 0.7f, 0.5f, 0.4f, 0.3f, 0.2f};
    // The three graphs act as columns of one table: partial i takes its position, level and length
    // from sample i of graphs 0, 1 and 2. Partial 4, for example, is position 5, level 0.3 and
    // length 0.3. Partial 2 has level 0, and positions 4, 6 and 7 are left empty.
    for (int i = 0; i < 6; ++i) {
        record.sample(0, i, positions[i]);
        record.sample(1, i, levels[i]);
        record.sample(2, i, lengths[i]);
    }
    // The kind is set on graph 0 alone, although the data spans three graphs.
    record.kind(0, QV_DataGraphRecord::kKindPartials);
    rig.publish(kBigPlot, record.bytes);
    auto graph = rig.graph({0, 0, 160, 100});
    palette.give(*graph);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    graph->calculatePath();
    expectGolden("partials", *graph, palette);
}

TEST_F(GoldenFixture, HexagonClippedValueGrid) {
    GraphRecord record(1, 64);
    record.fill(0, wave);
    record.name(0, "Wave");
    // The scale is a tenth of the record's default of 1, so the value grid has to label a
    // different range.
    record.scale(0, 0.1f);
    rig.publish(kBigPlot, record.bytes);
    auto graph = rig.graph({0, 0, 160, 100});
    palette.give(*graph);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    graph->gridYLevel = 3;
    // The clip is set before the path is computed, and drawGrid runs with it too, so the image
    // covers both the curve and the grid.
    graph->setProperty("hexagonClip", 0, "25");
    graph->calculatePath();
    expectGolden("hexagon-grid", *graph, palette);
}

}  // namespace DataGraphGoldenTests
