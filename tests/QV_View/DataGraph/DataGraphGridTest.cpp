// The grid layer, seen through a context that notes its strokes, lines and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphGridTests {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;


// Draws the graph's grid into a recording context and checks the strokes, lines and texts that
// come out, so layout is tested by numbers and not by an image. The fixture owns four colours and
// a rig; graph() binds the colours to a new graph, and recordGraph() also publishes a record,
// connects it and computes the path. A test then sets grid fields or properties, calls drawGrid
// and reads the context back. The graph mode is static and shared by all graphs, so the fixture
// sets it before a test and puts the fast mode back afterwards.
struct GridFixture : ::testing::Test {
    GridFixture() {
        for (QV_Colour* colour : {&marks, &grid, &red, &blue}) colour->setTemporary(false);
        DG::graphMode() = DG::kModeGlow;
    }
    ~GridFixture() override { DG::graphMode() = DG::kModeFast; }
    std::unique_ptr<DG> graph(const QV_Rect& bounds) {
        auto g = rig.graph(bounds);
        // The colours tell the strokes apart later: the first value colour is pure red and the
        // second pure blue, so the red component alone shows which graph a stroke belongs to.
        g->setColour(&marks, DG::kColourMarks);
        g->setColour(&grid, DG::kColourGrid);
        g->setColour(&red, DG::kColourValue);
        g->setColour(&blue, DG::kColourValue2);
        return g;
    }
    // A graph showing a record of named graphs, with its path computed.
    std::unique_ptr<DG> recordGraph(const GraphRecord& record, const QV_Rect& bounds = {0, 0, 200, 100}) {
        // The record is published before it is connected and the path is computed last, so a
        // following drawGrid works with the names, zero lines and scales of this record.
        rig.publish(kBigPlot, record.bytes);
        auto g = graph(bounds);
        EXPECT_TRUE(g->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        g->calculatePath();
        return g;
    }
    // The heights of the horizontal strokes, with their widths.
    static std::vector<std::pair<float, float>> horizontalStrokes(const TextRecordingContext& c) {
        std::vector<std::pair<float, float>> out;
        // Only two-point strokes at one height count; vertical markers and longer paths drop out.
        // The first number of a strokePath call is its width.
        for (const auto& call : c.of("strokePath"))
            if (call.points.size() == 2 && call.points[0].y == call.points[1].y)
                out.emplace_back(call.points[0].y, call.numbers[0]);
        // Pairs sort by height and then by width, so expected lists run from the top down whatever
        // order the grid was drawn in.
        std::sort(out.begin(), out.end());
        return out;
    }
    Rig rig;
    QV_Colour marks{nullptr, "marks", 0xFFFFFFFFu};
    QV_Colour grid{nullptr, "grid", 0x808080FFu};
    QV_Colour red{nullptr, "red", 0xFF0000FFu};
    QV_Colour blue{nullptr, "blue", 0x0000FFFFu};
};

// Builds a record of 16 samples per graph. Every sample equals the graph's zero line, so the
// curves are flat and only names, zero lines and the common scale vary between tests. An empty
// name is allowed and makes a graph without a grid.
GraphRecord namedGraphs(std::initializer_list<std::pair<const char*, float>> graphs, float scale = 0.25f) {
    GraphRecord record(int(graphs.size()), 16);
    int g = 0;
    for (const auto& [name, zero] : graphs) {
        record.name(g, name);
        record.zeroLine(g, zero);
        record.scale(g, scale);
        for (int k = 0; k < 16; ++k) record.sample(g, k, zero);
        ++g;
    }
    return record;
}


TEST(DataGraphGridTexts, FrequencyLabels) {
    struct Case {
        float hz;
        const char* text;
    };
    // Digits are cut off, not rounded: 999.9 gives 999, and 19999 gives 19.9k where rounding would
    // give 20.0k. From 1000 on the text has one decimal and a k. Zero, negative values and 20000
    // give an empty text.
    for (const Case& c : {Case{440, "440"}, Case{999.9f, "999"}, Case{1000, "1.0k"}, Case{1500, "1.5k"},
                          Case{1250, "1.2k"}, Case{19999, "19.9k"}, Case{20000, ""}, Case{0, ""}, Case{-5, ""}}) {
        char text[16];
        DG::formatFrequencyLabel(text, sizeof text, c.hz);
        EXPECT_STREQ(text, c.text) << c.hz;
    }
}

TEST_F(GridFixture, DecibelGridLeavesOutTheBottomValue) {
    struct Case {
        float height;
        std::vector<std::string> texts;
        std::vector<float> lines;
    };
    // 91 / 48 pixels a decibel; at height 30 the labels overlap and the lower ones are skipped.
    for (const Case& c : {Case{100, {"+24", "+18", "+12", "+6", "0", "-6", "-12", "-18"}, {1, 12, 23, 35, 46, 57, 69, 80}},
                          Case{30, {"+24", "0"}, {1, 3, 6, 8, 11, 14, 16, 19}}}) {
        auto g = graph({0, 0, 200, c.height});
        ASSERT_TRUE(g->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum)));
        // Without frequency labels the texts recorded are the decibel labels alone, so the whole
        // list can be compared.
        g->numFrequencyLabels = 0;
        TextRecordingContext context(200, 100);
        g->drawGrid(&context);
        EXPECT_EQ(context.textsOnly(), c.texts) << c.height;
        std::vector<float> lines;
        for (const auto& [y, width] : horizontalStrokes(context)) lines.push_back(y);
        EXPECT_EQ(lines, c.lines) << c.height;
        // Right aligned against the right edge, in a column as wide as the widest text.
        EXPECT_FLOAT_EQ(context.texts[0].box.x, 200.0f - 3.0f - 2.0f);
        EXPECT_EQ(context.texts[0].hAlign, 2);
    }
}

TEST_F(GridFixture, FrequencyMarkersStopAroundTheirLabel) {
    // The left edge at 10 shows that label positions count from the control's edge: position 50
    // gives a marker at 10 + 50 + 0.5 = 60.5.
    auto g = graph({10, 0, 200, 100});
    ASSERT_TRUE(g->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum)));
    g->numFrequencyLabels = 2;
    g->frequencyLabelHz[0] = 440;
    g->frequencyLabelX[0] = 50;
    // 25000 Hz is above the range formatFrequencyLabel writes, so this entry must leave no text.
    g->frequencyLabelHz[1] = 25000;
    g->frequencyLabelX[1] = 100;
    TextRecordingContext context(220, 100);
    g->drawGrid(&context);
    ASSERT_GE(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0].text, "440");
    // The text is centred on its position: "440" measures 3 wide in this context, so its box
    // starts 1.5 to the left.
    EXPECT_FLOAT_EQ(context.texts[0].box.x, 10 + 50 - 1.5f);
    EXPECT_FLOAT_EQ(context.texts[0].box.y, 96 - 9 + 2);
    const auto verticals = context.of("strokePath");
    // Horizontal decibel strokes may be in the same list, so the first stroke with equal x at both
    // ends is taken as the marker.
    const auto marker = std::find_if(verticals.begin(), verticals.end(), [](const RecordingContext::Call& call) {
        return call.points[0].x == call.points[1].x;
    });
    ASSERT_NE(marker, verticals.end());
    EXPECT_FLOAT_EQ(marker->points[0].x, 60.5f);
    // The marker ends at 96 - 9 = 87, two pixels above the top of the label box at 89.
    EXPECT_FLOAT_EQ(marker->points[1].y, 87.0f);
    const auto texts = context.textsOnly();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("25k")), 0);
}

TEST_F(GridFixture, LogarithmicXGrid) {
    auto g = graph({0, 0, 1000, 100});
    g->logFrequencyGrid = 1;
    // The first axis parameter is the upper frequency and the second the lower one.
    g->axisParameters[0] = 20000;
    g->axisParameters[1] = 20;
    TextRecordingContext context(1000, 100);
    g->drawGrid(&context);
    const auto lines = context.of("drawLine");
    // Labels stand at 20 to 90, 100 to 900, 1k to 9k and 10k: 8 + 9 + 9 + 1 = 27. There is one
    // line fewer, because 20 Hz falls on x = 0, left of the limit of 50; 30 Hz is the first line,
    // near 58.7.
    ASSERT_EQ(lines.size(), 26u);
    for (const auto& line : lines) {
        EXPECT_GE(line.points[0].x, 50.0f);
        EXPECT_LT(line.points[0].x, 1000.0f);
    }
    const auto texts = context.textsOnly();
    ASSERT_EQ(texts.size(), 27u);
    EXPECT_EQ(texts.front(), "20");
    // The eight labels from 20 to 90 come first, so 100 has index 8, and nine more bring 1k to
    // index 17.
    EXPECT_EQ(texts[8], "100");
    EXPECT_EQ(texts[17], "1k");
    EXPECT_EQ(texts.back(), "10k");
    // 10k lies at about 899.7, so every label starts from a position below 900.
    for (const auto& t : context.texts) EXPECT_LT(t.box.x - 5.0f, 900.0f);
}

TEST_F(GridFixture, LinearXGridSnapsToPixelCentres) {
    auto g = graph({0, 0, 200, 100});
    g->axisParameters[0] = 0.25f;
    g->axisParameters[1] = 0.5f;
    TextRecordingContext context(200, 100);
    g->drawGrid(&context);
    std::vector<float> xs;
    for (const auto& line : context.of("drawLine")) xs.push_back(line.points[0].x);
    // The step is 0.25 of the width, 50 pixels, and the first line stands half a step in at 25.
    // Adding 0.5 puts it on a pixel centre.
    EXPECT_EQ(xs, (std::vector<float>{25.5f, 75.5f, 125.5f, 175.5f}));
}

TEST_F(GridFixture, ValueGridStylesAndLabels) {
    struct Case {
        int level;
        float scale;
        std::vector<std::pair<float, float>> strokes;  // height, width
        std::vector<std::string> texts;
    };
    // Zero line at 50; style 2 at +-25 and +-12.5 (snapped to pixel centres); style 3 from the plain table.
    for (const Case& c : {Case{1, 0.25f, {{50.5f, 0.5f}}, {}},
                          Case{2, 0.25f, {{25.5f, 0.5f}, {38.5f, 0.25f}, {50.5f, 0.5f}, {63.5f, 0.25f}, {75.5f, 0.5f}},
                               {"1.00", "-1.00", "0.50", "-0.50"}},
                          Case{3, 0.25f, {{25.5f, 0.25f}, {50.5f, 0.5f}, {75.5f, 0.25f}}, {"1.00", "-1.00"}},
                          Case{3, 0.01f, {{50.5f, 0.5f}}, {}}, Case{0, 0.25f, {}, {}}}) {
        auto g = recordGraph(namedGraphs({{"Osc", 0.5f}}, c.scale));
        g->gridYLevel = c.level;
        TextRecordingContext context(200, 100);
        g->drawGrid(&context);
        EXPECT_EQ(horizontalStrokes(context), c.strokes) << "style " << c.level;
        // Texts are compared in the order they were drawn, the whole values before the halves,
        // unlike the strokes, which were sorted.
        EXPECT_EQ(context.textsOnly(), c.texts) << "style " << c.level;
    }
}

TEST_F(GridFixture, LabelGapFollowsTheLabelPosition) {
    // A label takes 40 of the 200 pixels. At the left the line starts at 40, at the right it ends
    // at 160, and in the middle it breaks into two pieces around 80 to 120.
    for (const auto& [position, pieces] : {std::pair{0, std::vector<std::pair<float, float>>{{40, 200}}},
                                           std::pair{2, std::vector<std::pair<float, float>>{{0, 160}}},
                                           std::pair{1, std::vector<std::pair<float, float>>{{0, 80}, {120, 200}}}}) {
        auto g = recordGraph(namedGraphs({{"Osc", 0.5f}}));
        g->gridYLevel = 2;
        g->setProperty("Label Position", 0, std::to_string(position).c_str());
        TextRecordingContext context(200, 100);
        g->drawGrid(&context);
        std::vector<std::pair<float, float>> at25;
        for (const auto& call : context.of("strokePath"))
            if (call.points[0].y == 25.5f) at25.emplace_back(call.points[0].x, call.points[1].x);
        EXPECT_EQ(at25, pieces) << position;
        EXPECT_EQ(context.texts[0].hAlign, position);
        // The box starts at 8 for all three positions; only the alignment moves the text.
        EXPECT_FLOAT_EQ(context.texts[0].box.x, 8.0f);
    }
}

TEST_F(GridFixture, GraphsShareTheHeightByTheirZeroLines) {
    // Equal zero lines: only the lower-numbered graph has a grid (all strokes in its colour).
    auto same = recordGraph(namedGraphs({{"A", 0.5f}, {"B", 0.5f}}));
    same->gridYLevel = 2;
    TextRecordingContext context(200, 100);
    same->drawGrid(&context);
    // Five strokes are what one graph alone gives in style 2, so the second graph added none.
    ASSERT_EQ(horizontalStrokes(context).size(), 5u);
    for (const auto& call : context.of("strokePath")) EXPECT_FLOAT_EQ(call.colour[0], 1.0f);

    // Zero lines 0.25 and 0.75 split the height at 0.5: each grid keeps to its half.
    auto split = recordGraph(namedGraphs({{"A", 0.25f}, {"B", 0.75f}}, 0.1f));
    split->gridYLevel = 2;
    TextRecordingContext halves(200, 100);
    split->drawGrid(&halves);
    for (const auto& call : halves.of("strokePath")) {
        const bool lower = call.colour[0] == 1.0f;
        if (lower) EXPECT_GT(call.points[0].y, 54.0f);
        else EXPECT_LT(call.points[0].y, 46.0f);
    }
    EXPECT_EQ(horizontalStrokes(halves).size(), 10u);

    // A graph without a name has no grid; the title sits at the bottom left.
    GraphRecord unnamed = namedGraphs({{"", 0.5f}});
    unnamed.title("Wave");
    auto titled = recordGraph(unnamed);
    TextRecordingContext titles(200, 100);
    titled->drawGrid(&titles);
    EXPECT_TRUE(horizontalStrokes(titles).empty());
    ASSERT_EQ(titles.textsOnly(), std::vector<std::string>{"Wave"});
    EXPECT_EQ(titles.texts[0].hAlign, 0);
    EXPECT_EQ(titles.texts[0].vAlign, 2);
}

TEST_F(GridFixture, HexagonClipShortensTheLines) {
    auto g = recordGraph(namedGraphs({{"Osc", 0.5f}}), {0, 0, 200, 100});
    // Style 1 draws the zero line alone and without a label, so there is one unbroken stroke to
    // measure.
    g->gridYLevel = 1;
    g->setProperty("hexagonClip", 0, "20");
    TextRecordingContext context(200, 100);
    g->drawGrid(&context);
    const auto zero = context.of("strokePath");
    ASSERT_EQ(zero.size(), 1u);
    // Halfway down, the zero line meets the hexagon's side corners: the top edge's inset (20 % of the inner
    // width) less the run of a 60-degree slant over 49 pixels.
    const float corner = 1.0f + 0.2f * 198.0f - 49.0f * 0.5f / 0.8660254f;
    EXPECT_NEAR(zero[0].points[0].x, corner, 0.01f);
    EXPECT_NEAR(zero[0].points[1].x, 200.0f - corner, 0.01f);
}

}  // namespace DataGraphGridTests
