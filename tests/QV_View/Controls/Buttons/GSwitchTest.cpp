/*
 * Drives the GUI scale switch through its pop-up menu. A rig builds an 800 x 600 editor around one
 * switch and one scale parameter; a mouse press opens the menu, and the test host records the
 * entries and carries out the one named in pick. The tests then compare entry texts and check
 * marks, the values sent to the engine, and the scale, preference and gamma kept by the host.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Buttons/QV_View_GSwitch.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace GSwitchTests {

namespace {
constexpr int32_t kFile = 1;
constexpr int32_t kGuiScale = 2;

struct SwitchRig : MenuPicking::PickingEditor {
    SwitchRig() : PickingEditor({0, 0, 800, 600}) {
        engine.addText("PCore", kFile, "GFile", 64);
        engine.add("PCore", ControlFixtures::parameter(kGuiScale, "GScale", "GUI Scale", 0, -5, 10));
        control = make<QV_View_GSwitch>("GSwitch", {2, 2, 16, 16});
    }
    QV_View_GSwitch* control = nullptr;
};
}  // namespace

TEST(GSwitch, TheMenuListsSizesOfTheRootAndChecksTheCurrentOne) {
    SwitchRig rig;
    ASSERT_NE(rig.control, nullptr);
    EXPECT_NE(rig.control->getParamInfo(0), nullptr);
    EXPECT_NE(rig.control->getParamInfo(1), nullptr);
    rig.control->mouseDown({5, 5}, 0);
    const std::vector<std::string> texts = rig.host.texts();
    // The sizes run from 50 % to 180 % in steps of 10, which makes 14, so texts[13] is the last of
    // them. The size after each percentage is that share of 800 x 600: 180 % gives 1440 x 1080.
    ASSERT_EQ(texts.size(), 14u + 1u + 1u + 5u);
    // Without themes the menu starts with the sizes and offers no "make default".
    EXPECT_EQ(texts.front(), "50% - 400 x 300");
    EXPECT_EQ(texts[13], "180% - 1440 x 1080");
    EXPECT_EQ(rig.host.find("make default"), nullptr);
    ASSERT_NE(rig.host.find("100% - 800 x 600"), nullptr);
    EXPECT_TRUE(rig.host.find("100% - 800 x 600")->checked());
    EXPECT_FALSE(rig.host.find("110% - 880 x 660")->checked());
    EXPECT_TRUE(rig.host.find("Text Antialiasing")->checked()) << "never set counts as on";
    for (const char* gamma : {"brighter", "bright", "neutral", "dark", "darker"})
        EXPECT_NE(rig.host.find(gamma), nullptr) << gamma;
}

TEST(GSwitch, ChoicesSetTheScaleItsParameterAntialiasingAndGamma) {
    SwitchRig rig;
    struct Case {
        const char* item;
        float sent;
        float scale;
    };
    // The parameter counts steps from 100 %, as the start-up loader reads it back.
    for (const Case& c : {Case{"50% - 400 x 300", -5, 0.5f}, Case{"100% - 800 x 600", 0, 1.0f},
                          Case{"180% - 1440 x 1080", 8, 1.8f}}) {
        // Cleared for each case because the comparison below wants exactly one value from this
        // press. That value is (percent - 100) / 10, so 180 % sends 8 and 50 % sends -5.
        rig.engine.sent.clear();
        rig.host.pick = c.item;
        rig.control->mouseDown({5, 5}, 0);
        EXPECT_EQ(rig.sentTo(kGuiScale), std::vector<float>{c.sent}) << c.item;
        EXPECT_FLOAT_EQ(rig.host.getGUIScale(), c.scale) << c.item;
    }
    // The preference was never stored and counts as on, so the first choice writes NO and each
    // further one flips it.
    for (const char* expected : {"NO", "YES", "NO"}) {
        rig.host.pick = "Text Antialiasing";
        rig.control->mouseDown({5, 5}, 0);
        EXPECT_EQ(rig.host.preferences["AllViews/Text Antialiasing"], expected);
    }
    rig.host.pick = "dark";
    rig.control->mouseDown({5, 5}, 0);
    EXPECT_EQ(rig.host.getGraphicsGamma(), 3);
    // The check mark belongs to the menu as it was built, so the menu is opened again to show the
    // new gamma.
    rig.control->mouseDown({5, 5}, 0);
    EXPECT_TRUE(rig.host.find("dark")->checked());
}

TEST(GSwitch, ThemesComeFirstWithMakeDefault) {
    SwitchRig rig;
    rig.host.addTheme("/themes/Dark/Skin.txt", "Dark", 1, 0);
    rig.control->mouseDown({5, 5}, 0);
    const std::vector<std::string> texts = rig.host.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Dark");
    EXPECT_EQ(texts[1], "make default");
    EXPECT_EQ(texts[2], "50% - 400 x 300");
}

}  // namespace GSwitchTests
