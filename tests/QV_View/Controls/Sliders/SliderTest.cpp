/*
 * Checks how a slider turns presses, drags, wheel events and menu choices into parameter values,
 * and how it draws its bar and modulation beam. A bench binds one slider to a new parameter, and
 * tests mostly read back the value the slider sent to the engine. Clicks and drags are either
 * absolute, following the pointer, or relative, scaled by the travel; range, handle graphic and
 * modifier keys decide which. The snap table is tested on raw bytes as well as through the slider.
 * Pixel sizes are picked so that the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "QV_View/Controls/Sliders/QV_SliderSnapTable.h"
#include "QV_View/Controls/Sliders/QV_View_Slider.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "tests/QV_View/Controls/Sliders/SliderFixture.h"
#include "tests/support/LogCapture.h"

namespace SliderTests {

namespace {

// Sets up one slider with its parameter, so a test has to state just size, range and values.
// value() reads what was sent for the parameter in id, which slider() fills in; a test that calls
// make() directly leaves id at 0.
struct SliderBench : SliderFixture::Bench<QV_View_Slider> {
    // A slider at the origin on a new parameter of that style and range, at that value.
    QV_View_Slider& slider(float w, float h, int32_t style, float minimum, float maximum, float value,
                           float defaultValue = 0.0f) {
        // The parameter has to exist before it can be bound, and the slider before it can be
        // connected. The value comes last so that it reaches a slider that is already connected.
        id = addParameter("Level", style, minimum, maximum, defaultValue);
        QV_View_Slider& s = make({0, 0, w, h});
        bind(QV_View_Slider::kValuePort, id);
        engineValue(id, value);
        return s;
    }
    float value() const { return sentValue(id); }
    int id = 0;
};

TEST(Slider, SteppedSliderGivesEachValueAnEqualShare) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 100, 0, 0, 3, 0);
    // Four values share 100 pixels, 25 each, with the largest at the top: 24.9 still gives 3 and
    // 30 gives 2. Points beyond either end count as that end.
    const struct {
        float y, expected;
    } cases[] = {{0, 3}, {10, 3}, {24.9f, 3}, {30, 2}, {60, 1}, {80, 0}, {100, 0}, {-5, 3}, {140, 0}};
    for (const auto& c : cases) EXPECT_EQ(s.pointToValue({12, c.y}), c.expected) << c.y;
    s.setProperty("order", 0, "upsideDown");
    EXPECT_EQ(s.pointToValue({12, 10}), 0);
}

TEST(Slider, IterativeModeStepsClicksAndWraps) {
    const struct {
        const char* mode;
        float maximum;
        std::vector<float> clicks;
    } cases[] = {
        {"All", 3, {1, 2, 3, 0, 1}},
        {"Only Buttons", 1, {1, 0, 1}},
        // Only two-state parameters step; a click on a wider one jumps to the value under the pointer (3 at the top).
        {"Only Buttons", 3, {3, 3}},
        {"Off", 1, {1, 1}},
    };
    for (const auto& c : cases) {
        // A new bench per mode starts again at 0, but the clicks within a case build on each
        // other: in "All" the fourth one wraps from 3 to 0.
        SliderBench bench;
        QV_View_Slider& s = bench.slider(24, 100, 0, 0, c.maximum, 0);
        s.preferenceChanged("Iterative Mode", const_cast<char*>(c.mode));
        for (float expected : c.clicks) {
            // Close to the top, where a jump to the pointer gives the maximum. That tells the
            // modes apart: with "Off" a second click stays at 1, while stepping would return to 0.
            s.mouseDown({12, 2}, 0);
            s.mouseUp({12, 2}, 0);
            EXPECT_EQ(bench.value(), expected) << c.mode << " " << c.maximum;
        }
    }
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 100, 0, 0, 3, 0);
    s.preferenceChanged("Iterative Mode", const_cast<char*>("nonsense"));
    // A mode name the slider does not know ends up as Off.
    EXPECT_EQ(s.iterativeMode, QV_View_Slider::kIterativeOff);
}

TEST(Slider, DragScaleClimbsTheLadder) {
    // The scale starts from range / travel and is brought down to a rung: 60 / 50 = 1.2 gives 1,
    // 40 / 50 = 0.8 gives 0.5 and 10 / 100 = 0.1 gives 0.05. The ratios 1, 2 and 20 are kept as
    // they are.
    const struct {
        float range, travel, expected;
    } cases[] = {{100, 50, 2}, {60, 50, 1}, {1, 100, 0.005f}, {1000, 50, 20}, {50, 50, 1}, {40, 50, 0.5f}, {10, 100, 0.05f}};
    for (const auto& c : cases) {
        SliderBench bench;
        QV_View_Slider& s = bench.slider(24, c.travel, 1, 0, c.range, 0);
        EXPECT_FLOAT_EQ(s.dragScale(), c.expected) << c.range << " over " << c.travel;
    }
}

TEST(Slider, SmallRangeDragsAbsolutelyAndShiftMovesFinely) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 1, 0.3f);
    s.mouseDown({12, 80}, 0);
    // The value follows the pointer and not the distance from the press at 80: 51.5 is half of
    // 103, and 10.3 from the top leaves 0.9.
    s.mouseDrag({12, 51.5f}, 0);
    EXPECT_NEAR(bench.value(), 0.5f, 1e-6f);
    s.mouseDrag({12, 10.3f}, 0);
    EXPECT_NEAR(bench.value(), 0.9f, 1e-6f);
    s.mouseUp({12, 10.3f}, 0);

    s.mouseDown({12, 50}, QV_Keys::kShift);
    // Shift moves 0.01 per pixel from the 0.9 left by the first drag. Ten pixels up give 1.0, and
    // the 15 down to 55 then give 0.85; an absolute drag would have gone to about 0.47.
    s.mouseDrag({12, 40}, QV_Keys::kShift);
    EXPECT_NEAR(bench.value(), 1.0f, 1e-6f);  // clamped at the top
    s.mouseDrag({12, 55}, QV_Keys::kShift);
    EXPECT_NEAR(bench.value(), 0.85f, 1e-5f);
}

TEST(Slider, HorizontalClickOffTheHandleJumpsAndOnItDragsRelatively) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(110, 24, 1, 0, 100, 0);
    s.setProperty("direction", 0, "horizontal");
    SliderFixture::RecordingGraphic handle(10, 24);
    // The handle's width of 10 keeps its centre 5 pixels away from both ends, which leaves 100 of
    // the 110 pixels as travel.
    s.setGraphic(&handle, QV_View_Slider::kHandleGraphic);
    {
        LogCapture log;
        s.mouseDown({55, 12}, 0);
        EXPECT_TRUE(log.contains("click ain't in handle, we set a straight value"));
        // (55 - 5) / 100 of the range, to the nearest integer.
        EXPECT_EQ(bench.value(), 50);
        s.mouseUp({55, 12}, 0);
    }
    // The handle now spans x 50 to 60. A press beside its centre leaves the value, and the drag moves it by the
    // travel, not to the value under the pointer (46 and 51).
    LogCapture log;
    // This log is a second capture, opened after the first one closed, so the message from the
    // earlier press cannot be found in it.
    s.mouseDown({51, 12}, 0);
    EXPECT_FALSE(log.contains("click ain't in handle"));
    EXPECT_EQ(bench.value(), 50);
    s.mouseDrag({56, 12}, 0);
    // The pointer moved 5 pixels, from 51 to 56; dragScale says what a pixel is worth.
    EXPECT_FLOAT_EQ(bench.value(), 50 + 5 * s.dragScale());
    // The handle is declared after the bench and so is destroyed before it. Detaching it here
    // keeps the slider from holding a pointer to a graphic that is gone.
    s.setGraphic(nullptr, QV_View_Slider::kHandleGraphic);
}

TEST(Slider, WheelStepsOneOrFineAndFollowsItsAxis) {
    struct Case {
        const char* what;
        float maximum;
        float start;
        float dx, dy;
        uint32_t modifiers;
        int32_t phase;
        // Whether a Shift event of phase 0 without movement comes first. Phase 0 decides between
        // fine and normal steps, and later phases keep that choice even when Shift is no longer
        // down.
        bool fineBefore;
        float expected;
    } cases[] = {
        {"0..1 moves 0.01", 1, 0.5f, 0, 1, 0, 0, false, 0.51f},
        {"0..10 moves 1", 10, 5, 0, 1, 0, 0, false, 6},
        {"Shift at phase 0 is fine", 10, 5, 0, -1, QV_Keys::kShift, 0, false, 4.99f},
        {"later phases keep fine", 10, 5, 0, 1, 0, 1, true, 5.01f},
        {"no movement on the axis", 10, 5, 3, 0, 0, 0, false, 5},
        {"mostly horizontal is ignored", 10, 5, 5, 1, 0, 0, false, 5},
    };
    for (const Case& c : cases) {
        SliderBench bench;
        QV_View_Slider& s = bench.slider(24, 103, 1, 0, c.maximum, c.start);
        // An event of phase 0 without movement leaves the fine setting the next events find.
        if (c.fineBefore) s.mouseWheel({12, 50}, 0, 0, QV_Keys::kShift, 0);
        // Read after the preparing event, so that anything sent by it is not charged to the one
        // under test.
        const size_t sentBefore = bench.engine.sent.size();
        s.mouseWheel({12, 50}, c.dx, c.dy, c.modifiers, c.phase);
        EXPECT_NEAR(bench.value(), c.expected, 1e-5f) << c.what;
        if (c.expected == c.start) {
            // An unchanged value could also come from sending the old one again; the count shows
            // that nothing went out at all.
            EXPECT_EQ(bench.engine.sent.size(), sentBefore) << c.what;
        }
    }
}

TEST(Slider, WantRTZIgnoresTheWheelAndSendsTheDefaultOnRelease) {
    SliderBench bench;
    // The current value 7 and the default 2 differ, so the release can be told apart from a slider
    // that does nothing.
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 10, 7, 2);
    s.setProperty("wantRTZ", 0, "YES");
    s.mouseWheel({12, 50}, 0, 1, 0, 0);
    EXPECT_EQ(bench.value(), 7);
    s.mouseDown({12, 50}, 0);
    s.mouseDrag({12, 40}, 0);
    s.mouseUp({12, 40}, 0);
    EXPECT_EQ(bench.value(), 2);
}

TEST(Slider, OptionClickAndDoubleClickSendTheDefault) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 10, 7, 2);
    // Modifier 4 is Option. The press is finished once the default is sent, and it returns false
    // where a plain click returns true.
    EXPECT_FALSE(s.mouseDown({12, 50}, 4));
    EXPECT_EQ(bench.value(), 2);
    // Moves the value away from the default again; otherwise the double click would have nothing
    // visible to do.
    bench.engineValue(bench.id, 8);
    const size_t steps = bench.host->steps.size();
    s.doubleClick({12, 50}, 0);
    EXPECT_EQ(bench.value(), 2);
    EXPECT_EQ(bench.host->steps.size(), steps + 1);
}

TEST(Slider, FeedbackIsAdoptedBeforeAClick) {
    SliderBench bench;
    const int fb = bench.addParameter("Meter", 3, 0, 10, 0);
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 10, 1);
    bench.bind(QV_View_Slider::kFeedbackPort, fb);
    s.setProperty("feedbackIsValue", 0, "YES");
    // Written straight into the engine's values, so the slider learns of it no sooner than its
    // timer runs.
    bench.engine.values[size_t(fb)] = 6;
    s.timer();
    EXPECT_EQ(s.feedback, 6);
    s.mouseDown({12, 50}, 0);
    // The click sends the 6 taken over from the feedback. The parameter itself still stood at 1.
    EXPECT_EQ(bench.value(), 6);
}

// Writes snap entries (position, name) and a count into the bytes of a "Snapping" parameter.
void writeSnaps(char* bytes, std::initializer_list<std::pair<float, const char*>> entries, int64_t count) {
    size_t i = 0;
    for (const auto& [position, name] : entries) {
        // An entry takes 24 bytes: a four-byte float followed by 20 bytes of name.
        std::memcpy(bytes + i * 24, &position, 4);
        // Shorter names are copied with their terminator, so "quarter" takes 8 bytes. A name of 20
        // characters or more fills the field and has none.
        std::memcpy(bytes + i * 24 + 4, name, std::strlen(name) < 20 ? std::strlen(name) + 1 : 20);
        ++i;
    }
    // The count follows sixteen entries, 16 * 24 = 384, so a longer list would run into it.
    std::memcpy(bytes + 384, &count, 8);
}

TEST(SliderSnapTable, SnapsToTheNearerPointOrTheFartherEnd) {
    alignas(8) char bytes[QV_SliderSnapTable::kDataBytes] = {};
    writeSnaps(bytes, {{0.25f, "quarter"}, {0.75f, "three"}}, 2);
    QV_SliderSnapTable table;
    table.load(bytes);
    // The ends 0 and 1 act as snap points too: 0.1 is 0.1 away from 0 but 0.15 from 0.25, so it
    // goes to 0, and 0.9 goes to 1 in the same way. At 0.5 both points are equally far and the
    // lower one wins.
    const struct {
        float t, expected;
    } cases[] = {{0.5f, 0.25f}, {0.1f, 0.0f}, {0.9f, 1.0f}, {0.3f, 0.25f}, {0.6f, 0.75f}, {0.2f, 0.25f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(table.snap(c.t), c.expected) << c.t;
    QV_SliderSnapTable empty;
    // Without any points the value passes through unchanged.
    EXPECT_FLOAT_EQ(empty.snap(0.4f), 0.4f);
}

TEST(SliderSnapTable, DistrustsTheStoredData) {
    alignas(8) char bytes[QV_SliderSnapTable::kDataBytes] = {};
    for (int i = 0; i < 16; ++i) {
        const float position = float(i) / 16.0f;
        std::memcpy(bytes + i * 24, &position, 4);
        std::memset(bytes + i * 24 + 4, 'a' + i, 20);  // no terminator
    }
    // The stored count is limited to 0..16, the number of entries the bytes have room for.
    const struct {
        int64_t stored;
        int64_t expected;
    } counts[] = {{40, 16}, {-3, 0}, {5, 5}};
    for (const auto& c : counts) {
        std::memcpy(bytes + 384, &c.stored, 8);
        QV_SliderSnapTable table;
        table.load(bytes);
        EXPECT_EQ(table.count, c.expected) << c.stored;
        if (table.count > 0) {
            // The positions rise with i but the loaded table starts with the highest, so entry 0
            // is the last one counted: 'p' for 16 and 'e' for 5. Reading exactly 20 letters shows
            // that the loaded name is terminated although the stored one is not.
            EXPECT_EQ(std::string(table.entries[0].name), std::string(20, char('a' + c.expected - 1)));
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offset 24 is the position of the second entry. An entry whose position is not a number is
    // dropped, so three stored entries load as two.
    std::memcpy(bytes + 24, &nan, 4);
    const int64_t three = 3;
    std::memcpy(bytes + 384, &three, 8);
    QV_SliderSnapTable table;
    table.load(bytes);
    EXPECT_EQ(table.count, 2);
}

TEST(Slider, SnapItemsListAscendingWithTheirIndices) {
    SliderBench bench;
    const int snaps = bench.addParameter("Snaps", 4, 0, 400, 0);
    QV_View_Slider& s = bench.slider(103, 24, 1, 0, 10, 0);
    bench.bind(QV_View_Slider::kSnappingPort, snaps);
    writeSnaps(bench.bytes(snaps), {{0.8f, "high"}, {0.2f, "low"}, {0.5f, "mid"}}, 3);
    // The bytes were changed behind the slider's back, so the table is loaded explicitly before
    // the menu is built.
    s.loadSnapPoints();
    bench.menus.items.clear();
    s.addSnapMenuItems(0);
    const auto& items = bench.menus.items;
    ASSERT_EQ(items.size(), 4u);
    // The table is sorted from high to low and its indices start at 2: high is 2, mid 3, low 4.
    // The menu lists it backwards, which makes the texts ascend while the indices fall.
    const struct {
        const char* text;
        int index;
    } expected[] = {{"set to low", 4}, {"set to mid", 3}, {"set to high", 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i + 1].text, expected[i].text);
        // The upper half of the value carries the index and the lower half the command number 5.
        // Item 0 comes ahead of the snap entries, hence the + 1.
        EXPECT_EQ(items[i + 1].value, (expected[i].index << 16) | 5);
        EXPECT_EQ(items[i + 1].flags, 0x100000);
    }
    // Choosing "set to mid" in the context menu sends its position.
    QV_MenuItemRecord record{"set to mid", 0, (3 << 16) | 5, nullptr};
    s.performMenuCommand({0, 0}, 0, true, &record);
    // Index 3 is "mid" at 0.5, which is 5 on the range 0 to 10.
    EXPECT_FLOAT_EQ(bench.value(), 5);
}

TEST(Slider, CommandDragOnAHorizontalSliderSnaps) {
    SliderBench bench;
    const int snaps = bench.addParameter("Snaps", 4, 0, 400, 0);
    QV_View_Slider& s = bench.slider(103, 24, 1, 0, 10, 0);
    bench.bind(QV_View_Slider::kSnappingPort, snaps);
    writeSnaps(bench.bytes(snaps), {{0.25f, "a"}, {0.75f, "b"}}, 2);
    s.setProperty("direction", 0, "horizontal");
    // An absolute drag (range 10 on 103 pixels, no handle graphic): 3.86 at the point snaps to a quarter.
    s.mouseDown({40, 12}, 8);
    EXPECT_FLOAT_EQ(bench.value(), 2.5f);
    s.mouseDrag({80, 12}, 8);
    // 80 of 103 pixels is about 0.78, closer to 0.75 than to the end at 1, so the drag snaps to
    // 7.5.
    EXPECT_FLOAT_EQ(bench.value(), 7.5f);
    s.mouseUp({80, 12}, 8);
    // Without Command the click jumps to the integer at the point and nothing snaps.
    s.mouseDown({40, 12}, 0);
    // 40 of 103 pixels is about 3.9 on this range and rounds to 4.
    EXPECT_FLOAT_EQ(bench.value(), 4);
}

TEST(Slider, ZeroWidthRangeMapsToItsMinimumAndDrawsNoBar) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 103, 1, 4, 4, 4);
    // With minimum and maximum both 4 there is no range to divide by, so any point has to give the
    // minimum.
    EXPECT_EQ(s.pointToValue({12, 10}), 4);
    QV_Colour value(nullptr, "Value", 0xFF0000FFu);
    s.setColour(&value, QV_View_Slider::kValueColour);
    SliderFixture::RectContext context;
    s.draw(&context);
    EXPECT_TRUE(context.filled.empty());
    s.setColour(nullptr, QV_View_Slider::kValueColour);
}

TEST(Slider, ValueBarStartsAtTheZeroLine) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 102, 1, -1, 1, 0.5f);
    QV_Colour value(nullptr, "Value", 0xFF0000FFu);
    s.setColour(&value, QV_View_Slider::kValueColour);
    SliderFixture::RectContext context;
    s.draw(&context);
    ASSERT_EQ(context.filled.size(), 1u);
    // Zero line at the middle of the inner 100 pixels, a quarter of them long, upward.
    EXPECT_FLOAT_EQ(context.filled[0].y, 26);
    // The value 0.5 is a quarter of the range of 2, which makes 25 of the inner 100 pixels. The
    // zero line lies at y 51, so the bar starts at 51 - 25 = 26.
    EXPECT_FLOAT_EQ(context.filled[0].h, 25);
    s.setColour(nullptr, QV_View_Slider::kValueColour);
}

TEST(Slider, BeamRunsFromTheHandleCentreClamped) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 1, 0.5f);
    SliderFixture::RecordingGraphic handle(24, 10);
    s.setGraphic(&handle, QV_View_Slider::kHandleGraphic);
    SliderFixture::RectContext context;
    // A depth of 200 reaches far beyond the slider, so the end of the beam has to be clamped. It
    // is stroked twice, first wide and then at half that width.
    s.drawModulationDepth(&context, 0, nullptr, nullptr, 200);
    ASSERT_EQ(context.strokes.size(), 2u);
    EXPECT_FLOAT_EQ(context.strokes[0].width, 3);
    EXPECT_FLOAT_EQ(context.strokes[1].width, 1.5f);
    EXPECT_FLOAT_EQ(context.strokes[0].points[0].y, 51.5f);
    EXPECT_FLOAT_EQ(context.strokes[0].points[1].y, 5);  // clamped to half a handle below the top
    // Strokes pile up in the context, so they are cleared before checking that a depth of 0 draws
    // none.
    context.strokes.clear();
    s.drawModulationDepth(&context, 0, nullptr, nullptr, 0);
    EXPECT_TRUE(context.strokes.empty());
    s.setGraphic(nullptr, QV_View_Slider::kHandleGraphic);
}

TEST(Slider, ScriptLinesKeepDirectionAndOrder) {
    SliderBench bench;
    QV_View_Slider& s = bench.slider(24, 103, 1, 0, 1, 0);
    s.setProperty("direction", 0, "horizontal");
    s.setProperty("order", 0, "upsideDown");
    EXPECT_FALSE(s.vertical);
    EXPECT_TRUE(s.upsideDown);
    const std::string written = SliderFixture::scriptOf(s);
    EXPECT_NE(written.find("name='direction' id='0' value='horizontal'"), std::string::npos);
    EXPECT_NE(written.find("name='order' id='0' value='upsideDown'"), std::string::npos);
    // A second slider on the same host, created with default style, so both settings it shows
    // below must come from the copy.
    QV_View_Slider other(bench.host.get(), {0, 0, 24, 103});
    s.copyStyleTo(&other);
    EXPECT_FALSE(other.vertical);
    EXPECT_TRUE(other.upsideDown);
}

TEST(Slider, ContextClickWithoutParameterIsAPlainClick) {
    SliderBench bench;
    // make() without bind() leaves the slider with no parameter. The Control press then returns
    // true like a plain click, and no menu items are added.
    QV_View_Slider& s = bench.make({0, 0, 24, 103});
    bench.menus.items.clear();
    EXPECT_TRUE(s.mouseDown({12, 50}, QV_Keys::kControl));
    EXPECT_TRUE(bench.menus.items.empty());
}

}  // namespace

}  // namespace SliderTests
