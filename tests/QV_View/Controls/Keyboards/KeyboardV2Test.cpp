#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "QV_View/Controls/Keyboards/QV_KeyboardScales.h"
#include "QV_View/Controls/Keyboards/QV_View_KeyboardV2.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Keyboards/KeyboardFixtures.h"

namespace KeyboardV2Tests {

using namespace KeyboardFixtures;

namespace {
// 720 wide and 61 keys: 36 whites of 20 points, octaves of 140, black keys 10 wide and 70 high.
QV_View_KeyboardV2* makePlaying(KeyboardRig& rig) {
    auto* keyboard = rig.make<QV_View_KeyboardV2>("KeyboardV2", {0, 0, 720, 108});
    rig.bind(keyboard, {kKeyMeter, kVelMeter, kNote, kVelocity, kHeld, kScale, kMode});
    return keyboard;
}

std::string scriptOf(QV_ViewControl* control) {
    FILE* file = std::tmpfile();
    control->outputControl(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += char(c);
    std::fclose(file);
    return text;
}
}  // namespace

TEST(KeyboardV2, BoundOnlyToTheScaleItEditsOneOctaveAndAClickTogglesOneBit) {
    KeyboardRig rig;
    auto* keyboard = rig.make<QV_View_KeyboardV2>("KeyboardV2", {0, 0, 140, 100});
    rig.bind(keyboard, {0, 0, 0, 0, 0, kScale});
    ASSERT_TRUE(keyboard->isQuantizeMode());
    EXPECT_EQ(keyboard->getDrawnKeyCount(), 12);
    EXPECT_EQ(keyboard->getQuantizeBits(), 4085);
    // C# sits at 0.13 of the octave: bit 1 joins the mask.
    EXPECT_FALSE(keyboard->mouseDown({0.13f * 140, 10}, 0));
    EXPECT_EQ(rig.sentTo(kScale), std::vector<float>{4087});
    EXPECT_TRUE(rig.notesSent().empty());
}

TEST(KeyboardV2, ScalesOfTheQuantizeMenuBuildTheirMaskOnTheClickedKey) {
    struct Case {
        const char* choice;
        float x;  // where the context click lands
        float mask;
    };
    // D is the third white key; "Melodic Minor" ends with a blank the reader skips.
    const float melodic = float(QV_KeyboardScales::maskOf("W-H-W-W-W-W-H", 0));
    for (const Case& c : {Case{"Major", 25, 2774}, Case{"Chromatic", 5, 4095}, Case{"Melodic Minor", 5, melodic},
                          Case{"Clear", 5, 0}}) {
        KeyboardRig rig;
        auto* keyboard = rig.make<QV_View_KeyboardV2>("KeyboardV2", {0, 0, 140, 100});
        rig.bind(keyboard, {0, 0, 0, 0, 0, kScale});
        rig.host.pick = c.choice;
        keyboard->mouseDown({c.x, 90}, 2);
        EXPECT_EQ(rig.sentTo(kScale), std::vector<float>{c.mask}) << c.choice;
        EXPECT_EQ(keyboard->getQuantizeBits(), int32_t(c.mask)) << c.choice;
    }
    EXPECT_EQ(melodic, float(0b101010101101));
    LogCapture log;
    EXPECT_EQ(QV_KeyboardScales::maskOf("W-W-W-W-W-W-W-H", 0), 0x555);
    EXPECT_TRUE(log.contains("current > 12"));
    EXPECT_EQ(QV_KeyboardScales::maskOf("W-W", 3), 0x8 | 0x20 | 0x80);
    EXPECT_TRUE(log.contains("ALERT! NotesSet[ 12 ] != 1"));
}

TEST(KeyboardV2, PlayingFollowsControlModeDragsAndParameterMode) {
    KeyboardRig rig;
    QV_View_KeyboardV2* keyboard = makePlaying(rig);
    // The top edge plays 0 and the bottom 127.
    EXPECT_TRUE(keyboard->mouseDown({5, 0}, 0));
    EXPECT_TRUE(keyboard->mouseDown({25, 108}, 0));
    // A drag sends each new key once: staying on E sends nothing more.
    keyboard->mouseDrag({45, 100}, 0);
    keyboard->mouseDrag({50, 100}, 0);
    keyboard->mouseDrag({-1, 100}, 0);
    // Control mode 1 releases on mouse-up.
    keyboard->mouseUp({50, 100}, 0);
    const float e = std::trunc(100 * 127.0f / 108.0f);
    EXPECT_EQ(rig.notesSent(),
              (std::vector<std::pair<float, float>>{{36, 0}, {38, 127}, {38, 0}, {40, e}, {40, 0}}));

    // Control mode 0 keeps the note when the mouse goes up.
    rig.engine.sent.clear();
    keyboard->setProperty("controlMode", 0, "0");
    keyboard->mouseDown({65, 100}, 0);
    keyboard->mouseUp({65, 100}, 0);
    EXPECT_EQ(rig.notesSent(), (std::vector<std::pair<float, float>>{{41, e}}));

    // Parameter mode 1: a repeated velocity moves by one, down from the top.
    rig.engine.values[kMode] = 1;
    rig.engine.sent.clear();
    const float y64 = 64 * 108 / 127.0f + 0.1f;
    keyboard->mouseDown({85, y64}, 0);
    keyboard->mouseDown({105, y64}, 0);
    keyboard->mouseDown({125, 108}, 0);
    keyboard->mouseDown({145, 108}, 0);
    EXPECT_EQ(rig.notesSent(), (std::vector<std::pair<float, float>>{{43, 64}, {45, 65}, {47, 127}, {48, 126}}));
}

// With note-off on mouse-up nothing sounds once the button is up, even where it comes up over a key no drag
// reached (the pointer's last moves not seen): that key is not started with nothing left to let it go.
TEST(KeyboardV2, AReleaseOverAnotherKeyLeavesNothingSounding) {
    KeyboardRig rig;
    QV_View_KeyboardV2* keyboard = makePlaying(rig);
    const float velocity = std::trunc(100 * 127.0f / 108.0f);
    keyboard->mouseDown({25, 100}, 0);
    keyboard->mouseUp({90, 100}, 0);
    EXPECT_EQ(rig.notesSent(), (std::vector<std::pair<float, float>>{{38, velocity}, {38, 0}}));
    EXPECT_LE(keyboard->getInternalVelocity(), 0.5f) << "a note still sounds";
}

TEST(KeyboardV2, RelativeBlackHeightIsUsedAndWrittenOnlyInsideTheUnitInterval) {
    struct Case {
        const char* value;
        float blackHeight;
        bool written;
    };
    for (const Case& c : {Case{"0.5", 50, true}, Case{"0", 65, false}, Case{"1", 65, false}}) {
        KeyboardRig rig;
        QV_View_KeyboardV2* keyboard = makePlaying(rig);
        keyboard->setBounds({0, 0, 720, 100});
        keyboard->setProperty("RelHeightSeparation", 0, c.value);
        EXPECT_FLOAT_EQ(keyboard->getBlackHeight(), c.blackHeight) << c.value;
        const std::string script = scriptOf(keyboard);
        EXPECT_EQ(script.find("name='RelHeightSeparation'") != std::string::npos, c.written) << c.value;
        EXPECT_NE(script.find("name='controlMode' id='0' value='1'"), std::string::npos);
        EXPECT_NE(script.find("name='cs_pos_norm' id='0' value='0.130000'"), std::string::npos);
    }
}

TEST(KeyboardV2, DrawsHeldImagesFadedByVelocityAndTheQuantizeMarkers) {
    KeyboardRig rig;
    QV_View_KeyboardV2* keyboard = makePlaying(rig);
    SizedGraphic e("key_ep", 20, 108);
    keyboard->setGraphicByName(&e, "key_ep");
    keyboard->setProperty("velocityEffectOnAlpha", 0, "1");
    float value = 40;
    keyboard->setParameterValue(2, &value);
    value = 32;
    keyboard->setParameterValue(3, &value);
    EXPECT_FLOAT_EQ(keyboard->getNoteVelocity(40), 32.0f / 127.0f);
    // Notes outside the table are ignored.
    value = 300;
    keyboard->setParameterValue(2, &value);
    keyboard->setParameterValue(3, &value);
    rig.hold(40);
    rig.hold(52);
    keyboard->timer();

    RecordingKeyContext context;
    context.setSize(720, 108);
    keyboard->draw(&context);
    ASSERT_EQ(e.painted.size(), 2u);
    EXPECT_FLOAT_EQ(e.painted[0].alpha, 32.0f / 127.0f);
    EXPECT_FLOAT_EQ(e.painted[1].alpha, 0.0f) << "E an octave up was never played";
    // 4085 marks every semitone but C# and D#: ten filled circles, three outlined at half alpha.
    int filled = 0;
    int outlined = 0;
    for (const RecordingKeyContext::Circle& circle : context.circles) {
        if (circle.filled) {
            ++filled;
            EXPECT_EQ(circle.radius, 5.0f);
            EXPECT_EQ(circle.alpha, 1.0f);
        } else {
            ++outlined;
            EXPECT_EQ(circle.radius, 4.0f);
            EXPECT_EQ(circle.alpha, 0.5f);
        }
    }
    EXPECT_EQ(filled, 10);
    EXPECT_EQ(outlined, 2);
    // A click on the marker row toggles the semitone instead of playing.
    rig.engine.sent.clear();
    const QV_Rect& d = keyboard->getQuantizeRect(2);
    EXPECT_FALSE(keyboard->mouseDown({d.x + 1, d.y + 1}, 0));
    EXPECT_EQ(rig.sentTo(kScale), std::vector<float>{4081});
    EXPECT_TRUE(rig.notesSent().empty());
}

}  // namespace KeyboardV2Tests
