// The timer's redraw schedule, the trail effects on pixels, the alpha mask, and the draw operation's layers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/QV_View/DataGraph/DataGraphEditorFixture.h"
#include "tests/support/LogCapture.h"

namespace DataGraphRefreshTests {

using namespace DataGraphEditorFixture;

// A constant 0 puts the trace along the bottom edge, which leaves the pixels higher up free for
// checks on fading.
float flat(int, int) { return 0.0f; }

// The graph mode outlives the graphs that use it, so the destructor puts it back even when a
// failed ASSERT leaves the test early.
struct ModeGuard {
    ~ModeGuard() { DG::graphMode() = DG::kModeFast; }
};

struct TimerCase {
    const char* name;
    int32_t mode;
    bool doUpdate;
    bool scopeOnly;                  // only the oscilloscope bound
    std::function<float(int)> value;  // DoUpdate at tick t (from 1)
    int ticks;
    std::vector<int> expected;  // ticks that redraw
};

// A change of DoUpdate redraws its own tick and the four after it; from then on an unchanged value
// costs one redraw in 120 ticks. Glow starts as if tick 1 were a change, hence 1 to 5, then 5 +
// 120 = 125 and 245. Eco lets through the odd ticks.
TEST(DataGraphTimer, RedrawScheduleFollowsDoUpdateTheDividerAndStandby) {
    ModeGuard guard;
    const auto constant = [](int) { return 0.0f; };
    const auto everyTick = [](int t) { return float(t); };
    // The value climbs to 6 and stays there, so the last change falls on tick 6 and redraws run on
    // to tick 10. The next standby refresh would lie beyond the 30 ticks of this case.
    const auto firstSix = [](int t) { return float(std::min(t, 6)); };
    const TimerCase cases[] = {
        {"glow, never changing", DG::kModeGlow, true, false, constant, 250, {1, 2, 3, 4, 5, 125, 245}},
        {"eco, changing", DG::kModeEco, true, false, everyTick, 10, {1, 3, 5, 7, 9}},
        {"glow, changing", DG::kModeGlow, true, false, everyTick, 6, {1, 2, 3, 4, 5, 6}},
        {"glow, last change on 6", DG::kModeGlow, true, false, firstSix, 30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"eco, no DoUpdate", DG::kModeEco, false, true, constant, 9, {1, 3, 5, 7, 9}},
        {"glow, no DoUpdate", DG::kModeGlow, false, false, constant, 4, {1, 2, 3, 4}},
    };
    for (const TimerCase& c : cases) {
        // A new rig and graph per case start the tick and standby counts afresh; a graph carried
        // over would shift the expected ticks.
        EditorRig rig;
        rig.useMode(c.mode);
        rig.publish(kBigPlot, plot(flat).bytes);
        auto graph = rig.counting();
        graph->setVisible(true, ~0u, false);
        if (c.scopeOnly) { ASSERT_TRUE(graph->connectParameterPort(DG::kPortOscilloscope, rig.param(kScope)));
        } else {
            ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        }
        if (c.doUpdate) {
            ASSERT_TRUE(graph->connectParameterPort(DG::kPortDoUpdate, rig.param(kDoUpdate)));
        }
        std::vector<int> redrawn;
        for (int t = 1; t <= c.ticks; ++t) {
            // Set before the timer runs, so tick t already sees the value for t. In the cases
            // without the port the graph is not bound to this parameter.
            rig.setValue(kDoUpdate, c.value(t));
            const int before = graph->redraws;
            graph->timer();
            // Notes the tick once, however many redraws it asked for.
            if (graph->redraws != before) redrawn.push_back(t);
        }
        EXPECT_EQ(redrawn, c.expected) << c.name;
    }
}

TEST(DataGraphTimer, StandbyRendersOnceIn120TicksAndOnlyAMeterMoveAboveItsThresholdForcesMore) {
    ModeGuard guard;
    EditorRig rig;
    rig.useMode(DG::kModeGlow);
    rig.publish(kBigPlot, plot(flat).bytes);
    auto graph = rig.counting();
    graph->setVisible(true, ~0u, false);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortDoUpdate, rig.param(kDoUpdate)));
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortMeterOn, rig.param(kMeter)));
    rig.setValue(kMeter, 0.5f);
    // Ten ticks carry the graph past its opening redraws (1 to 5) and into standby before the
    // render count is read.
    for (int t = 0; t < 10; ++t) graph->timer();
    // Standby: 120 ticks of unchanged data cost at most one render.
    const int rendered = graph->renderCount;
    for (int t = 0; t < 120; ++t) graph->timer();
    EXPECT_LE(graph->renderCount - rendered, 1);
    // Read after the 120 ticks, so the standby refresh among them is already counted. The two
    // ticks that follow lie far from the next one, so a redraw there can come from the meter
    // alone.
    const int settled = graph->redraws;
    // A move of 0.000005 stays under the meter's threshold and must not wake the graph; the step
    // to 0.6 below must do so on the very next tick.
    rig.setValue(kMeter, 0.500005f);
    graph->timer();
    EXPECT_EQ(graph->redraws, settled);
    rig.setValue(kMeter, 0.6f);
    graph->timer();
    EXPECT_EQ(graph->redraws, settled + 1);
    EXPECT_FLOAT_EQ(graph->meterOn, 0.6f);
}

// Differs from the flat record in every sample but the first, so a refresh that compares the data
// has something new to find.
float ramp(int k, int n) { return float(k) / float(n); }

// Where the path goes straight to the view, a standby refresh should ask for a redraw only if the
// record, a setting or the state of the painted pixels has changed. Each of the three is provoked
// once, in a different 120-tick interval.
TEST(DataGraphTimer, AStandbyRefreshOfAPathDrawnStraightRedrawsOnlyWhenItWouldDrawSomethingNew) {
    ModeGuard guard;
    for (const int32_t mode : {DG::kModeEco, DG::kModeFast}) {
        SCOPED_TRACE(mode);
        EditorRig rig;
        rig.useMode(mode);
        rig.publish(kBigPlot, plot(flat).bytes);
        auto graph = rig.counting();
        graph->setVisible(true, ~0u, false);
        ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
        ASSERT_TRUE(graph->connectParameterPort(DG::kPortDoUpdate, rig.param(kDoUpdate)));
        ASSERT_TRUE(graph->connectParameterPort(DG::kPortBlur, rig.param(kBlur)));
        rig.setValue(kBlur, 100.0f);
        std::vector<int> redrawn;
        bool halfDrawn = false;
        for (int t = 1; t <= 500; ++t) {
            // DoUpdate never moves: only the standby refresh can show these.
            if (t == 200) rig.publish(kBigPlot, plot(ramp).bytes);
            // Falls between the second and third refresh (241 and 361 in eco, 245 and 365 in
            // fast), so the third one is due to the blur alone.
            if (t == 300) rig.setValue(kBlur, 40.0f);
            const int before = graph->redraws;
            graph->timer();
            // Nothing is painted on a tick without a redraw request, so the graph's notion of what
            // is on screen changes only through the draw below.
            if (graph->redraws == before) continue;
            redrawn.push_back(t);
            // The view paints the whole control at the end of the tick, except once after the blur changed: a
            // neighbour's repaint that covers half of it leaves pixels of two moments.
            TextRecordingContext view{100, 60};
            // The first redraw after tick 300 is the one for the blur, at 361 or 365. Cutting it
            // to the left half must cause one more redraw 120 ticks later, at 481 or 485, although
            // no data has changed by then.
            if (t > 300 && !halfDrawn) {
                view.replaceClipRect({0, 0, 50, 60});
                halfDrawn = true;
            }
            graph->draw(&view);
        }
        // Standby refreshes every 120 ticks: unchanged at the first, then the new record, the new blur and the
        // half draw.
        const std::vector<int> expected = mode == DG::kModeEco ? std::vector<int>{1, 241, 361, 481}
                                                                : std::vector<int>{1, 2, 3, 4, 5, 245, 365, 485};
        EXPECT_EQ(redrawn, expected);
    }
}

using Pixel = std::array<uint8_t, 4>;

// Pins the exact bytes, rounding included. Without the second formulas, modes 2, 3 and 5 give
// channels 0 and 3 the same result; the second formulas give two equal pairs, such as 109, 219,
// 109, 219. In mode 11 the blur scales all four channels: 50 turns 200 into 149 and 255 into 190,
// 100 keeps the pixel and 0 clears it.
TEST(DataGraphTrail, PerPixelFormulasOfEveryMode) {
    struct Case {
        const char* name;
        int32_t mode;
        bool alternate;
        float blur;
        Pixel in;
        Pixel out;
    };
    // Every input at 255 where it matters: no formula may pass 255.
    const Case cases[] = {
        {"glow", 2, false, 0, {10, 200, 30, 255}, {224, 125, 28, 224}},
        {"glow, second formulas", 2, true, 0, {10, 200, 30, 255}, {109, 219, 109, 219}},
        {"fire", 3, false, 0, {10, 200, 30, 255}, {229, 140, 28, 229}},
        {"fire, second formulas", 3, true, 0, {10, 200, 30, 255}, {119, 239, 119, 239}},
        {"others", 5, false, 0, {10, 255, 30, 255}, {224, 169, 28, 224}},
        {"glow function, blur 50", 11, false, 50, {200, 100, 50, 255}, {149, 74, 37, 190}},
        {"glow function, blur 100", 11, false, 100, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"glow function, blur 0", 11, false, 0, {200, 100, 50, 255}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image;
        // Four equal pixels, all checked afterwards, show a loop that stops short of the last
        // pixel or row.
        for (int k = 0; k < 4; ++k) image.insert(image.end(), c.in.begin(), c.in.end());
        DG::applyTrailPixels(image.data(), 2, 2, c.mode, c.alternate, c.blur);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ((Pixel{image[4 * k], image[4 * k + 1], image[4 * k + 2], image[4 * k + 3]}), c.out) << c.name;
    }
    // Mode 11 has no smear values, so a caller has to test the pointer before reading from it.
    EXPECT_EQ(DG::trailSmear(11), nullptr);
    ASSERT_NE(DG::trailSmear(2), nullptr);
    EXPECT_FLOAT_EQ(DG::trailSmear(3)[6], 0.8f);
}

// The pixel at (1, 3) must land at (3, 1), two to the right and two up, with its channels reduced
// on the way.
TEST(DataGraphTrail, WindTakesThePixelTwoLeftAndTwoDownAndClearsItsEdges) {
    constexpr int w = 6, h = 5;
    std::vector<uint8_t> image(size_t(w * h * 4), 0);
    auto at = [&](int x, int y) { return &image[size_t((y * w + x) * 4)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(x, y)[3] = 40;  // every pixel something to clear
    const Pixel source{200, 100, 50, 255};
    std::copy(source.begin(), source.end(), at(1, 3));
    DG::applyTrailPixels(image.data(), w, h, DG::kModeWind, false, 0);
    EXPECT_EQ((Pixel{at(3, 1)[0], at(3, 1)[1], at(3, 1)[2], at(3, 1)[3]}), (Pixel{179, 78, 0, 229}));
    for (int y = 0; y < h; ++y) EXPECT_EQ(at(0, y)[3], 0) << "column 0, row " << y;
    // Stops at h - 3 = 2, the last row whose source two rows down, row 4, still lies in the image.
    for (int y = 0; y <= h - 3; ++y) EXPECT_EQ(at(1, y)[3], 0) << "column 1, row " << y;
    for (int x = 0; x < w; ++x) EXPECT_EQ(at(x, h - 1)[3], 0) << "last row, column " << x;
    // Too small to shift: cleared.
    std::vector<uint8_t> tiny(2 * 2 * 4, 255);
    DG::applyTrailPixels(tiny.data(), 2, 2, DG::kModeWind, false, 0);
    EXPECT_EQ(tiny, std::vector<uint8_t>(16, 0));
}

// A 100 x 60 graph of a flat record in glow mode.
struct DataGraphGlowFixture : ::testing::Test {
    DataGraphGlowFixture() {
        rig.useMode(DG::kModeGlow);
        rig.publish(kBigPlot, plot(flat).bytes);
        EXPECT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    }
    ~DataGraphGlowFixture() override { DG::graphMode() = DG::kModeFast; }
    EditorRig rig;
    // Declared after the rig it is made from, so it is built second and destroyed first. It also
    // exists before the constructor body connects its port.
    std::unique_ptr<DG> graph = rig.graph({0, 0, 100, 60});
};

TEST_F(DataGraphGlowFixture, WithoutScopeGlowFadesAndBlurs) {
    // The first render creates the image. The second one, below, fades what the test has written
    // into it, and the pixel pointer taken in between relies on the image being kept.
    graph->renderGraphImage(true);
    ASSERT_NE(graph->graphImage, nullptr);
    uint8_t* pixels = graph->graphImage->getPixels();
    // The row length serves as the stride, since a row may hold more pixels than the graph is
    // wide.
    const int width = graph->graphImage->getPixelRowLength();
    for (int k = 0; k < width * graph->graphImage->getPixelHeight(); ++k) {
        pixels[4 * k] = 0;
        pixels[4 * k + 3] = 200;
    }
    graph->renderGraphImage(true);
    // Far from the trace: 200 faded by 191/256, red untouched (the scope formulas would make it 175).
    const uint8_t* p = pixels + size_t(5 * width + 50) * 4;
    EXPECT_EQ(p[0], 0);
    // 200 x 191 / 256 is about 149; the tolerance leaves room for the blur's rounding.
    EXPECT_NEAR(p[3], 149, 6);
}

// The log counts add up over the test: two renders with one graphic give 1, a new graphic gives 2
// and a new width gives 3. A rebuild on every render would already give 2 at the first check.
TEST_F(DataGraphGlowFixture, TheMaskIsRebuiltOncePerGraphicOrSize) {
    FlatGraphic first(rig.host.get(), 0xFFFFFF80u);
    FlatGraphic second(rig.host.get(), 0xFFFFFFFFu);
    graph->setGraphic(&first, 1);
    LogCapture log;
    graph->renderGraphImage(true);
    graph->renderGraphImage(true);
    EXPECT_EQ(log.count("setting up alphaMask"), 1u);
    graph->setGraphic(&second, 1);
    graph->renderGraphImage(true);
    graph->renderGraphImage(true);
    EXPECT_EQ(log.count("setting up alphaMask"), 2u);
    graph->setBounds({0, 0, 120, 60});
    graph->boundsChanged();
    graph->renderGraphImage(true);
    EXPECT_EQ(log.count("setting up alphaMask"), 3u);
    // Both graphics are locals and die before the fixture's graph, so the graph must let go of its
    // pointer first.
    graph->setGraphic(nullptr, 1);
}

// The strokes of the graph layer: point count, width and colour.
struct Stroke {
    size_t count;
    float width;
    float red;
    // Compares floats exactly, which works because the expected colours come from the same
    // getRGBA() values and the widths are whole numbers.
    bool operator==(const Stroke&) const = default;
};
std::vector<Stroke> strokes(const TextRecordingContext& context) {
    std::vector<Stroke> out;
    for (const auto& call : context.of("strokePath")) out.push_back({call.points.size(), call.numbers[0], call.colour[0]});
    return out;
}

struct DataGraphDrawFixture : ::testing::Test {
    DataGraphDrawFixture() {
        for (QV_Colour* colour : {&c0, &c1, &c2, &c3}) colour->setTemporary(false);
        graph = rig.graph({0, 0, 200, 100});
        graph->setColour(&c0, DG::kColourValue);
        graph->setColour(&c1, DG::kColourValue2);
        graph->setColour(&c2, DG::kColourValue3);
        graph->setColour(&c3, DG::kColourValue4);
        graph->setProperty("Line Width Graph", 0, "3");
    }
    ~DataGraphDrawFixture() override { DG::graphMode() = DG::kModeFast; }
    // Writes the points straight into the path buffer, bypassing calculatePath(), so the draw
    // tests know every count and position. It adds no separator; callers must keep the ranges of
    // different graphs apart.
    void line(int g, int start, int count) {
        graph->pathStart[g] = start;
        graph->numPoints[g] = count;
        for (int k = 0; k < count; ++k) graph->points[size_t(start + k)] = {float(k), float(10 * g)};
    }
    EditorRig rig;
    // Told apart by red: 0.1 per graph.
    QV_Colour c0{nullptr, "v0", 0x00FF00FFu}, c1{nullptr, "v1", 0x1A0000FFu}, c2{nullptr, "v2", 0x330000FFu},
        c3{nullptr, "v3", 0x4D0000FFu};
    // Declared after the colours it points to, so it is destroyed before them.
    std::unique_ptr<DG> graph;
    TextRecordingContext context{200, 100};
};

TEST_F(DataGraphDrawFixture, MeterSplitAndItsNormalisation) {
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortMeterOn, rig.param(kMeter)));
    line(0, 0, 100);
    const float value = c0.getRGBA()[0];
    const float value2 = c1.getRGBA()[0];
    graph->meterOffSample = 10;
    graph->meterOnSample = 40;
    graph->drawPolylines(&context);
    // 11 + 30 + 61 is 102, two more than the 100 points, because neighbouring strokes share the
    // point where they meet and leave no gap. The stretch between the off and on samples has the
    // full width and the first colour.
    EXPECT_EQ(strokes(context), (std::vector<Stroke>{{11, 1, value2}, {30, 3, value}, {61, 1, value2}}));
    context.calls.clear();
    // With the off sample (50) after the on sample (40) there is no split: one stroke covers all
    // 100 points, at full width but in the second colour.
    graph->meterOffSample = 50;
    graph->drawPolylines(&context);
    EXPECT_EQ(strokes(context), (std::vector<Stroke>{{100, 3, value2}}));
}

// Drawing backwards leaves graph 0 on top where curves cross.
TEST_F(DataGraphDrawFixture, GraphsDrawFromTheLastToTheFirstAndLabelsStepDown) {
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    graph->numGraphs = 4;
    for (int g = 0; g < 4; ++g) line(g, 10 * g, 5);
    graph->drawPolylines(&context);
    std::vector<float> order;
    for (const Stroke& s : strokes(context)) order.push_back(s.red);
    EXPECT_EQ(order, (std::vector<float>{c3.getRGBA()[0], c2.getRGBA()[0], c1.getRGBA()[0], c0.getRGBA()[0]}));

    std::strcpy(graph->graphName[0], "First");
    std::strcpy(graph->graphName[1], "Second");
    // Equal zero lines would put both labels at the same height; the second must step down by 20,
    // from 34 to 54. The two graphs left without a name add no text.
    graph->zeroLine[0] = graph->zeroLine[1] = 0.5f;
    graph->drawGraphOverlay(&context);
    ASSERT_EQ(context.texts.size(), 2u);
    EXPECT_FLOAT_EQ(context.texts[0].box.y, 34.0f);
    EXPECT_FLOAT_EQ(context.texts[1].box.y, 54.0f);
}

// The hover point is the centre of the 200 x 100 control, where a centred bubble would hide it. x0
// and y0 are that centred position, and the box must move right and down by equal amounts. The
// draw call stores the final box in info, which is read back here.
TEST_F(DataGraphDrawFixture, ABubbleAtTheCentreMovesAlongTheDiagonal) {
    DG::HoverInfo info;
    std::strcpy(info.lines[0], "Value: 1.00000");
    info.point = {100, 50};
    graph->drawHoverBubble(info, &context, graph->getBounds());
    const float width = context.getTextWidth("Value: 1.00000");
    const float x0 = std::floor(100 - width / 2 - 10);
    const float y0 = std::floor(50 - 6 - 10);
    EXPECT_GT(info.box.x, x0);
    EXPECT_FLOAT_EQ(info.box.x - x0, info.box.y - y0);
    // The connector leaves the nearest of the box's points: its top-left corner.
    const auto lines = context.of("drawLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].points[0].x, info.box.x);
    EXPECT_FLOAT_EQ(lines[0].points[0].y, info.box.y);
}

TEST_F(DataGraphDrawFixture, EffectModesPaintTheImageInsteadOfThePath) {
    rig.publish(kBigPlot, plot(flat).bytes);
    ASSERT_TRUE(graph->connectParameterPort(DG::kPortValue, rig.param(kBigPlot)));
    // Counts strokes of 64 points or more, so short strokes from other layers are not taken for
    // the trace.
    const auto graphStrokes = [](const TextRecordingContext& c) {
        size_t n = 0;
        for (const Stroke& s : strokes(c)) n += s.count >= 64 ? 1 : 0;
        return n;
    };
    rig.useMode(DG::kModeFast);
    graph->draw(&context);
    EXPECT_EQ(graphStrokes(context), 1u);
    rig.useMode(DG::kModeGlow);
    // The image has to be rendered before draw(), which in this mode paints it in place of the
    // path.
    graph->renderGraphImage(true);
    ASSERT_NE(graph->graphImage, nullptr);
    // A fresh context, as the first one already holds the stroke and pixels of the fast mode and
    // would satisfy the pixel check by itself.
    TextRecordingContext glow{200, 100};
    graph->draw(&glow);
    EXPECT_EQ(graphStrokes(glow), 0u);
    // The trace (green, along the bottom) reached the editor's pixels through the image.
    const uint8_t* pixels = glow.getPixels();
    int lit = 0;
    for (int k = 0; k < 200 * 100; ++k) lit += pixels[4 * k + 1] > 100 ? 1 : 0;
    EXPECT_GT(lit, 100);
}

}  // namespace DataGraphRefreshTests
