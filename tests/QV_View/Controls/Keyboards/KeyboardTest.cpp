/*
 * Checks a 61-key keyboard, whose lowest key is note 36, against a fake engine and a recording
 * drawing context. Values flow both ways: clicks are turned into note and velocity pairs that the
 * rig collects, while meter and held-key changes wait in the engine until a timer tick makes the
 * keyboard take them in. A test that depends on engine state must therefore change it, call the
 * timer, and only then click or draw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Keyboards/QV_View_Keyboard.h"
#include "tests/QV_View/Controls/Keyboards/KeyboardFixtures.h"

namespace KeyboardTests {

using namespace KeyboardFixtures;

TEST(Keyboard, KeyCountsSplitIntoWhiteAndBlackKeys) {
    struct Case {
        int keys, whites, blacks, octaves;
    };
    // Full octaves give 7 whites and 5 blacks, and the remainder is counted from C. For 128 keys,
    // ten octaves leave 8 keys, C to G, so 70 + 5 whites and 50 + 3 blacks.
    for (const Case& c : {Case{61, 36, 25, 5}, Case{12, 7, 5, 1}, Case{23, 13, 10, 1}, Case{128, 75, 53, 10},
                          Case{11, 6, 5, 0}, Case{0, 0, 0, 0}}) {
        const QV_KeyboardKeys::Counts counts = QV_KeyboardKeys::countKeys(c.keys);
        EXPECT_EQ(counts.whites, c.whites) << c.keys;
        EXPECT_EQ(counts.blacks, c.blacks) << c.keys;
        EXPECT_EQ(counts.octaves, c.octaves) << c.keys;
    }
}

TEST(Keyboard, ClicksPlayWithVelocityByHeightAndReleaseThePreviousNote) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_Keyboard>("Keyboard", {10, 20, 720, 108});
    ASSERT_NE(keyboard, nullptr);
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld});
    // 61 keys have 36 whites, so 720 / 36 = 20 points each and 140 per octave; the clicks below
    // are built from these widths plus the control's origin.
    EXPECT_FLOAT_EQ(keyboard->getWhiteWidth(), 20.0f);
    EXPECT_FLOAT_EQ(keyboard->getBlackHeight(), 70.0f);

    // The top of a white key (C, left of C#) gives 128; no drag follows a click.
    EXPECT_FALSE(keyboard->mouseDown({12, 20}, 0));
    // The bottom of D, an octave up: the first note is released before the second sounds.
    keyboard->mouseDown({10 + 140 + 25, 128}, 0);
    // A black key measures its velocity against its own height: half way down F#.
    keyboard->mouseDown({10 + 140 * 2 + 75, 55}, 0);
    // Velocity falls from 128 at the top of a key by 127 over its height. For F#, 55 - 20 = 35 of
    // 70 points gives 63.5, cut to 63, hence 65.
    const std::vector<std::pair<float, float>> expected = {
        {36, 128}, {36, 0}, {50, 1}, {50, 0}, {66, 128 - std::trunc(35.0f * 127.0f / 70.0f)}};
    EXPECT_EQ(rig.notesSent(), expected);

    // A click on a held key releases it, and nothing else first.
    rig.engine.sent.clear();
    rig.hold(64);
    // The click consults the held keys as last read from the engine, so this tick has to come
    // first.
    keyboard->timer();
    keyboard->mouseDown({10 + 140 * 2 + 45, 100}, 0);
    EXPECT_EQ(rig.notesSent(), (std::vector<std::pair<float, float>>{{64, 0}}));
}

TEST(Keyboard, ATimerTickRedrawsOnlyWhenTheEngineChangedSomething) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_Keyboard>("Keyboard", {0, 0, 720, 108});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld});
    keyboard->timer();
    // The first tick may redraw for the initial values, so the count starts after it.
    rig.host.invalidated.clear();
    keyboard->timer();
    EXPECT_TRUE(rig.host.invalidated.empty());
    rig.engine.values[kKeyMeter] = 72;
    keyboard->timer();
    EXPECT_EQ(rig.host.invalidated.size(), 1u);
    EXPECT_EQ(keyboard->getKeyMeter(), 72.0f);
    rig.hold(100);
    keyboard->timer();
    EXPECT_EQ(rig.host.invalidated.size(), 2u);
    EXPECT_TRUE(QV_KeyboardKeys::isHeld(keyboard->getPressedKeys(), 100));
}

TEST(Keyboard, DrawsTheMeterNoteThickAndPressedImagesUpToTheTopC) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_Keyboard>("Keyboard", {0, 0, 720, 108});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld});
    SizedGraphic e("key_ep", 20, 108), fSharp("key_fsp", 13, 70), top("key_wp", 20, 108);
    keyboard->setGraphicByName(&e, "key_ep");
    keyboard->setGraphicByName(&fSharp, "key_fsp");
    keyboard->setGraphicByName(&top, "key_wp");
    rig.engine.values[kKeyMeter] = 38;
    // From note 36 up, 40 is the third white key (x 40), 42 an F#, and 96 the 36th white (x 700).
    // Note 100 lies past the last key and must paint nothing.
    for (int note : {40, 42, 96, 100}) rig.hold(note);
    keyboard->timer();

    RecordingKeyContext context;
    context.setSize(720, 108);
    keyboard->draw(&context);
    EXPECT_TRUE(context.lines.empty()) << "no border colour, no key lines";
    ASSERT_EQ(e.painted.size(), 1u);
    EXPECT_FLOAT_EQ(e.painted[0].rect.x, 40.0f);
    ASSERT_EQ(fSharp.painted.size(), 1u);
    EXPECT_FLOAT_EQ(fSharp.painted[0].rect.x, 0.5142857f * 140.0f - 1.0f);
    ASSERT_EQ(top.painted.size(), 1u) << "the top C, and nothing above it";
    EXPECT_FLOAT_EQ(top.painted[0].rect.x, 700.0f);

    keyboard->setColourByName(rig.colour("Border", 0x000000FF), "Border");
    keyboard->draw(&context);
    int thick = 0;
    for (const DrawnLine& line : context.lines)
        if (line.width == 4.0f) {
            ++thick;
            EXPECT_FLOAT_EQ(line.a.x, 20.5f) << "the bottom of D";
            EXPECT_FLOAT_EQ(line.a.y, 106.5f);
        }
    EXPECT_EQ(thick, 1);
    // Two lines for each of the 36 white and 25 black keys, the thick one included.
    EXPECT_EQ(context.lines.size(), size_t(2 * 36 + 2 * 25));
}

TEST(Keyboard, AKeyboardWithoutWidthIgnoresClicksAndDrawsNoKeys) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_Keyboard>("Keyboard", {0, 0, 0, 108});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld});
    // With a border colour set, the missing lines can only come from the zero width.
    keyboard->setColourByName(rig.colour("Border", 0x000000FF), "Border");
    keyboard->mouseDown({0, 50}, 0);
    EXPECT_TRUE(rig.notesSent().empty());
    RecordingKeyContext context;
    context.setSize(10, 10);
    keyboard->draw(&context);
    EXPECT_TRUE(context.lines.empty());
}

}  // namespace KeyboardTests
