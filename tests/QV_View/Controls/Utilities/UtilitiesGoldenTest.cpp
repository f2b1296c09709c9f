// Golden images of the editor utilities at scale 1 and 2: the file pad in its four states, the keyboard-focus
// visualiser's brackets around a focused value control with its body with keyboard control on and off, and the
// graphic control showing a two-element stack with its own and its current element's cells.
#include <gtest/gtest.h>

#include "QV_View/Controls/Utilities/QV_FilePad.h"
#include "QV_View/Controls/Utilities/QV_KeyFocusVisualizer.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/Controls/Utilities/GraphicControlFixtures.h"

namespace UtilitiesGoldenTests {

namespace {

QV_Clipboard::Item goldenWavItem(const char* path) {
    QV_Clipboard::Item item;
    item.addPath(boost::filesystem::path(path), QV_Clipboard::kWav_Audio);
    return item;
}

TEST(UtilitiesGolden, FilePadStates) {
    MenuPicking::PickingEditor editor;
    QV_FilePad* pads[4] = {};
    for (int i = 0; i < 4; ++i) pads[i] = editor.make<QV_FilePad>("FilePad", {4.0f + 36.0f * float(i), 4, 32, 32});
    QV_DragDrop::Session withWav;
    withWav.getClipboard()->addItem(goldenWavItem("/s/kick.wav"));
    QV_DragDrop::Session withoutWav;
    pads[0]->dragUpdated(&withWav);     // accepted drag: green
    pads[1]->dragUpdated(&withoutWav);  // refused drag: red
    pads[2]->sendPath("/s/snare.wav");  // loaded: grey
    pads[3]->sendPath("/s/hh.wav");     // nine characters: still black
    for (int scale : {1, 2}) {
        QV_CG_Context bitmap(148 * scale, 40 * scale);
        bitmap.setScale(float(scale), float(148 * scale), float(40 * scale));
        bitmap.setColour(0x20242CFFu);
        bitmap.fillRect({0, 0, 148, 40});
        for (QV_FilePad* pad : pads) pad->draw(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "controls", "file-pad-states", scale)) << scale;
    }
}

TEST(UtilitiesGolden, KeyFocusBracketsAndBody) {
    MenuPicking::PickingEditor editor;
    editor.host.preferences["AllViews/KeyControl"] = "YES";
    auto* viz = editor.make<QV_KeyFocusVisualizer>("KeyFocusViz", {80, 8, 24, 24});
    viz->setColourByName(editor.colour("Focus Frame", 0xE08A2CFFu), "Focus Frame");
    viz->setColourByName(editor.colour("Background off", 0x30363EFFu), "Background off");
    viz->setColourByName(editor.colour("Background on", 0x3C8C5AFFu), "Background on");
    viz->setColourByName(editor.colour("Border off", 0x0B0D10FFu), "Border off");
    viz->setColourByName(editor.colour("Border on", 0xC8CCD0FFu), "Border on");
    // A value control: the frame is drawn only around a focus with a value to show.
    QV_ViewControl* knob = editor.make<QV_ViewControl>("Button On-Off", {20, 10, 20, 20});
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(knob->connectParameterPort(0, editor.engine.add("Osc", ControlFixtures::parameter(8, "Lvl", "Level", 1))));
    editor.host.setMouseControl(knob, false);
    viz->timer();
    for (const char* keyControl : {"YES", "NO"}) {
        editor.host.preferences["AllViews/KeyControl"] = keyControl;
        for (int scale : {1, 2}) {
            QV_CG_Context bitmap(112 * scale, 40 * scale);
            bitmap.setScale(float(scale), float(112 * scale), float(40 * scale));
            bitmap.setColour(0x20242CFFu);
            bitmap.fillRect({0, 0, 112, 40});
            // Where the control sits: without a skin it draws nothing of its own.
            bitmap.setColour(0x5A626CFFu);
            bitmap.fillRect(knob->getRect());
            viz->draw(&bitmap);
            if (*keyControl == 'Y') viz->drawAsOverlay(&bitmap);
            const std::string name = std::string("key-focus-") + (*keyControl == 'Y' ? "on" : "off");
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "controls", name, scale)) << scale;
        }
    }
}

// Offscreen contexts as the Linux editor makes them.
class CanvasViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        return new QV_CG_Context(size ? int(size->w) : 0, size ? int(size->h) : 0);
    }
};

TEST(UtilitiesGolden, GraphicControlWithTwoElementStack) {
    for (int scale : {1, 2}) {
        TextControlFixtures::BasicTextEditor<MenuPicking::StateEngine, CanvasViewMan> editor;
        editor.host.setGUIScale(float(scale));
        auto* control = editor.make<QV_ViewGraphicControl>("GraphicControl", {8, 8, 160, 160});
        ASSERT_NE(control, nullptr);
        control->setColourByName(editor.colour("Background", 0x2A2F36FFu), "Background");
        QV_View_StackGraphic* stack = GraphicControlFixtures::stackFor(editor.host, control);
        GraphicControlFixtures::image(editor.host, stack, "warm", 0xE08030FFu, {24, 48, 72, 56});
        GraphicControlFixtures::image(editor.host, stack, "cool", 0x40A0E0C0u, {64, 60, 70, 40})->setSelected(true);
        control->opacity = 100.0f;
        QV_CG_Context bitmap(176 * scale, 176 * scale);
        bitmap.setScale(float(scale), float(176 * scale), float(176 * scale));
        bitmap.setColour(0x20242CFFu);
        bitmap.fillRect({0, 0, 176, 176});
        control->draw(&bitmap);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "controls", "graphic-control-stack", scale)) << scale;
    }
}

}  // namespace

}  // namespace UtilitiesGoldenTests
