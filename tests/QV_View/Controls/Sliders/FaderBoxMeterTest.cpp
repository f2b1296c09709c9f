/*
 * Checks how a box of faders turns pointer positions into parameter values, and how a meter turns
 * engine values and byte records into frames, markers, cells and lamps. Each test builds a bench,
 * adds its parameters and binds them to the control's ports. Values and records are then written
 * into the bench's engine and picked up when the control's timer runs, so the usual order is
 * write, tick, then look at the control's fields, the invalidated areas or what a draw recorded.
 * Graphics and colours on a test's stack are taken off the meter before they go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "QV_View/Controls/Sliders/QV_View_FaderBox.h"
#include "QV_View/Controls/Sliders/QV_View_Meter.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Sliders/SliderFixture.h"
#include "tests/support/LogCapture.h"

namespace FaderBoxMeterTests {

namespace {

struct FaderBench : SliderFixture::Bench<QV_View_FaderBox> {
    // A box of 16 faders, each on its own 0..1 parameter; 16 inner pixels per fader.
    QV_View_FaderBox& box() {
        hilite = addParameter("Step", 3, 0, 100, 0);
        for (int k = 0; k < 16; ++k) ids[k] = addParameter(("F" + std::to_string(k)).c_str(), 1, 0, 1, 0);
        QV_View_FaderBox& b = make({0, 0, 258, 102});
        // Port 0 carries the highlight, so fader k sits on port k + 1.
        bind(0, hilite);
        for (int k = 0; k < 16; ++k) bind(k + 1, ids[k]);
        return b;
    }
    int hilite = 0;
    int ids[16] = {};
};

TEST(FaderBox, DragPaintsEveryFaderPassedAndGapsSetNothing) {
    FaderBench bench;
    QV_View_FaderBox& b = bench.box();
    // Cell k spans [1.5 + 16k, 16.5 + 16k); the pixel after it is the gap.
    EXPECT_TRUE(b.mouseDown({9, 26}, 0));
    // The inner height runs from y 1 to y 101 with the value 1 at the top, so y 26 gives 1 -
    // 25/100 = 0.75. The two ends must give exactly 1 and 0. Each drag point, x = 9 + 16k, lies
    // inside cell k.
    const float ys[] = {26, 51, 76, 1, 101};
    for (int k = 1; k < 5; ++k) b.mouseDrag({9.0f + 16.0f * float(k), ys[k]}, 0);
    b.mouseUp({9.0f + 16.0f * 4, 101}, 0);
    const float expected[] = {0.75f, 0.5f, 0.25f, 1.0f, 0.0f};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(bench.sentValue(bench.ids[k]), expected[k], 1e-6f) << k;
    EXPECT_EQ(b.faderAt({17, 50}), -1);
    EXPECT_EQ(b.faderAt({16.9f, 50}), -1);
    // The left edge belongs to its cell: 17.5 is already fader 1, while 16.9 and 17 still lie
    // between the two cells.
    EXPECT_EQ(b.faderAt({17.5f, 50}), 1);
    const size_t sent = bench.engine.sent.size();
    b.mouseDrag({17, 10}, 0);
    EXPECT_EQ(bench.engine.sent.size(), sent);
    EXPECT_FALSE(b.mouseDown({9, 10}, 2));
}

TEST(FaderBox, HighlightIsTheTruncatedValueModuloTheCount) {
    // The fraction is dropped first, then the remainder by 16 is taken: 17 gives 1 and 32 gives 0.
    // The remainder keeps its sign, so -1 stays -1 and does not wrap to fader 15.
    const struct {
        float value;
        int expected;
    } cases[] = {{17, 1}, {3.9f, 3}, {15, 15}, {-1, -1}, {32, 0}};
    for (const auto& c : cases) {
        FaderBench bench;
        QV_View_FaderBox& b = bench.box();
        // 5 is none of the expected results, so a case passes only if the second tick really moves
        // the highlight.
        bench.engine.values[size_t(bench.hilite)] = 5;
        b.timer();
        bench.engine.values[size_t(bench.hilite)] = c.value;
        b.timer();
        EXPECT_EQ(b.highlighted, c.expected) << c.value;
    }
}

struct MeterBench : SliderFixture::Bench<QV_View_Meter> {
    QV_View_Meter& meter(bool withValue = true) {
        // Without the value parameter the member value stays 0 and must not be used as an id; such
        // tests add a parameter of their own if they need one.
        if (withValue) value = addParameter("Level", 3, 0, 1, 0);
        multi = addParameter("Multi", 260, 0, 16, 0);
        surround = addParameter("Surround", 260, 0, 16, 0);
        return make({0, 0, 103, 16});
    }
    // The record holds one byte per level from offset 0 and a 32-bit count of divisions at offset
    // 8. Pass at most eight levels, or they run into the divisions; a shorter list leaves the
    // remaining level bytes as they were. This only fills the record, and the meter sees it on a
    // later tick.
    void setRecord(int id, std::initializer_list<uint8_t> levels, int32_t divisions) {
        char* bytes = this->bytes(id);
        size_t i = 0;
        for (uint8_t level : levels) bytes[i++] = char(level);
        std::memcpy(bytes + 8, &divisions, 4);
    }
    // The engine's value of the parameter, as the meter's timer reads it.
    void poll(int id, float v) {
        engine.values[size_t(id)] = v;
        made->timer();
    }
    // A meter with only its "MultiMeter" port bound, to a record of these levels.
    QV_View_Meter& multiMeter(std::initializer_list<uint8_t> levels, int32_t divisions) {
        QV_View_Meter& m = meter(false);
        bind(QV_View_Meter::kMultiMeterPort, multi);
        setRecord(multi, levels, divisions);
        return m;
    }
    int value = 0;
    int multi = 0;
    int surround = 0;
};

TEST(Meter, RedrawsOnlyWhenTheShownFrameOrValueChanges) {
    // With 11 frames, 0.52 and 0.54 fall on the same frame and 0.56 on the next. Without a graphic
    // the size of the change decides: 0.005 is ignored, 0.02 redraws.
    struct Case {
        const char* what;
        int frames;  // 0: no graphic
        float from, to;
        bool redraws;
    } cases[] = {
        {"same frame", 11, 0.52f, 0.54f, false},
        {"next frame", 11, 0.52f, 0.56f, true},
        {"small change", 0, 0.5f, 0.505f, false},
        {"large change", 0, 0.5f, 0.52f, true},
    };
    for (const Case& c : cases) {
        MeterBench bench;
        QV_View_Meter& m = bench.meter();
        bench.bind(QV_View_Meter::kValuePort, bench.value);
        SliderFixture::FramesGraphic frames(c.frames);
        if (c.frames) m.setGraphic(&frames, QV_View_Meter::kValueGraphic);
        bench.poll(bench.value, c.from);
        bench.engine.values[size_t(bench.value)] = c.to;
        const size_t before = bench.host->invalidated.size();
        m.timer();
        EXPECT_EQ(bench.host->invalidated.size() > before, c.redraws) << c.what;
        // When the redraw is skipped, the meter also keeps the old value, so m.value is the value
        // last shown and not the engine's latest.
        EXPECT_FLOAT_EQ(m.value, c.redraws ? c.to : c.from) << c.what;
        // frames is declared after bench and so destroyed before it; the meter must not be left
        // holding it.
        m.setGraphic(nullptr, QV_View_Meter::kValueGraphic);
    }
}

TEST(Meter, MarkersSitAtTheirLevelAndVuCellsShowTwoNibbles) {
    MeterBench bench;
    // Level 127 of 254 divisions is one half. The seven levels of 255 draw no marker, which is why
    // a single rectangle is expected.
    QV_View_Meter& m = bench.multiMeter({127, 255, 255, 255, 255, 255, 255, 255}, 254);
    m.timer();
    SliderFixture::RectContext context;
    m.draw(&context);
    ASSERT_EQ(context.filled.size(), 1u);
    EXPECT_FLOAT_EQ(context.filled[0].x, 51);  // halfway across the 102 pixels a marker can take
    EXPECT_FLOAT_EQ(context.filled[0].w, 1);

    // With 0 divisions the draw logs the problem but still places the marker: level 254 lands on
    // 102, the last pixel of a meter 103 wide.
    bench.setRecord(bench.multi, {254, 255, 255, 255, 255, 255, 255, 255}, 0);
    m.timer();
    // The context adds up the rectangles of successive draws, so the first marker has to go before
    // the next count.
    context.filled.clear();
    LogCapture log;
    m.draw(&context);
    EXPECT_TRUE(log.contains("div not set - 0"));
    ASSERT_EQ(context.filled.size(), 1u);
    EXPECT_FLOAT_EQ(context.filled[0].x, 102);

    MeterBench vu;
    QV_View_Meter& v = vu.meter(false);
    vu.bind(QV_View_Meter::kSurroundPort, vu.surround);
    // Each byte gives two cells, the high nibble first: 0xF3 is 15/15 = 1.0 and 3/15 = 0.2. Eight
    // bytes make 16 cells, and the second one starts at y 8, half of the height of 16, below the
    // first.
    vu.setRecord(vu.surround, {0xF3, 0, 0, 0, 0, 0, 0, 0}, 0);
    SliderFixture::FramesGraphic cells(16);
    v.setGraphic(&cells, QV_View_Meter::kValueGraphic);
    v.timer();
    v.draw(&context);
    ASSERT_EQ(cells.painted.size(), 16u);
    EXPECT_FLOAT_EQ(cells.painted[0].second, 1.0f);
    EXPECT_FLOAT_EQ(cells.painted[1].second, 0.2f);
    EXPECT_FLOAT_EQ(cells.painted[0].first.w, 13);
    EXPECT_FLOAT_EQ(cells.painted[1].first.y, 8);
    v.setGraphic(nullptr, QV_View_Meter::kValueGraphic);
}

TEST(Meter, UnchangedRecordsAreReadAgainOnTheFifthTick) {
    MeterBench bench;
    QV_View_Meter& m = bench.multiMeter({1, 2, 3, 4, 5, 6, 7, 8}, 10);
    m.timer();
    EXPECT_EQ(m.levels[0], 1);
    m.timer();  // unchanged: the next four ticks skip
    // The change comes just after the tick that found the record unchanged, which is the longest
    // wait: four ticks still show the old level 1.
    bench.setRecord(bench.multi, {9, 2, 3, 4, 5, 6, 7, 8}, 10);
    for (int tick = 0; tick < 4; ++tick) {
        m.timer();
        EXPECT_EQ(m.levels[0], 1) << tick;
    }
    m.timer();
    EXPECT_EQ(m.levels[0], 9);
}

TEST(Meter, MissingRecordsAreLoggedAndSkipped) {
    const struct {
        int port;
        const char* line;
    } cases[] = {{QV_View_Meter::kMultiMeterPort, "QV_MultiMeterRecord* mr"},
                 {QV_View_Meter::kSurroundPort, "QV_MultiMeterRecord* sr"}};
    for (const auto& c : cases) {
        MeterBench bench;
        QV_View_Meter& m = bench.meter(false);
        const int id = c.port == QV_View_Meter::kMultiMeterPort ? bench.multi : bench.surround;
        bench.bind(c.port, id);
        // Each port names its own record in the log, so the two cases also tell which read failed.
        bench.engine.texts[size_t(id)] = std::vector<char>();  // the engine answers no record
        LogCapture log;
        m.timer();
        EXPECT_TRUE(log.contains(c.line)) << c.port;
    }
}

TEST(Meter, RunningLightLampsAndTheirChain) {
    MeterBench bench;
    const int step = bench.addParameter("Step", 3, 0, 8, 0);
    QV_View_Meter& m = bench.meter(false);
    bench.bind(QV_View_Meter::kValuePort, step);
    m.setProperty("RunningLight", 0, "");
    m.setProperty("runningStep", 0, "2");
    m.setProperty("runningRange", 0, "1");
    QV_Colour lamp(nullptr, "Value", 0xFFFFFFFFu);
    m.setColour(&lamp, QV_View_Meter::kValueColour);
    // "Dimming" cannot be switched off again: the plain cases come first.
    const struct {
        // The lamp is lit from runningStep up to, but not including, runningStep + runningRange,
        // here 2 to 3: 2.5 fills one rectangle, while 3 and 1.9 fill none.
        float value;
        bool dimming;
        int filled;
    } cases[] = {{2.5f, false, 1}, {3, false, 0}, {1.9f, false, 0}, {2.5f, true, 1}};
    for (const auto& c : cases) {
        if (c.dimming) m.setProperty("Dimming", 0, "Yes");
        bench.poll(step, c.value);
        SliderFixture::RectContext context;
        m.draw(&context);
        EXPECT_EQ(int(context.filled.size()), c.filled) << c.value;
    }
    QV_View_Meter next(bench.host.get(), {0, 0, 103, 16});
    // The copy takes over the parameter and the range, but its step moves on from 2 to 3, so a
    // lamp copied from another lights for the following step.
    m.copyStyleTo(&next);
    EXPECT_TRUE(next.runningLight);
    EXPECT_FLOAT_EQ(next.runningStep, 3);
    EXPECT_FLOAT_EQ(next.runningRange, 1);
    EXPECT_EQ(next.getParamInfo(QV_View_Meter::kValuePort), bench.parameter(step));
    m.setColour(nullptr, QV_View_Meter::kValueColour);
}

TEST(Meter, DimmingFadesTheLampAcrossItsStep) {
    struct DimContext : SliderFixture::RectContext {
        void setColour(float, float, float, float a) override { alpha = a; }
        // -1 is no possible opacity, so it would show that the draw never set a colour.
        float alpha = -1;
    };
    MeterBench bench;
    const int step = bench.addParameter("Step", 3, 0, 8, 0);
    QV_View_Meter& m = bench.meter(false);
    bench.bind(QV_View_Meter::kValuePort, step);
    m.setProperty("RunningLight", 0, "");
    m.setProperty("runningStep", 0, "2");
    m.setProperty("Dimming", 0, "Yes");
    // 2.5 is halfway through the step that begins at 2, hence the opacity of 0.5. The lamp colour
    // itself is opaque, so the fading comes from the dimming alone.
    bench.poll(step, 2.5f);
    QV_Colour lamp(nullptr, "Value", 0xFFFFFFFFu);
    m.setColour(&lamp, QV_View_Meter::kValueColour);
    DimContext context;
    m.draw(&context);
    EXPECT_NEAR(context.alpha, 0.5f, 1e-6f);
    m.setColour(nullptr, QV_View_Meter::kValueColour);
}

TEST(Meter, ScriptFlagsArePresenceOnly) {
    MeterBench bench;
    QV_View_Meter& m = bench.meter(false);
    // Even "No" switches dimming on, since the text is not looked at; the script written back says
    // 'Yes'.
    m.setProperty("Dimming", 0, "No");
    m.setProperty("RunningLight", 0, "");
    m.setProperty("runningStep", 0, "4.00");
    EXPECT_TRUE(m.dimming);
    EXPECT_TRUE(m.runningLight);
    EXPECT_FLOAT_EQ(m.runningStep, 4);
    const std::string written = SliderFixture::scriptOf(m);
    EXPECT_NE(written.find("name='Dimming' id='0' value='Yes'"), std::string::npos);
    EXPECT_NE(written.find("name='runningStep' id='0' value='4.00'"), std::string::npos);
    // An option that was not set is left out of the written script.
    EXPECT_EQ(written.find("ModuleUpdate"), std::string::npos);
}

}  // namespace

}  // namespace FaderBoxMeterTests
