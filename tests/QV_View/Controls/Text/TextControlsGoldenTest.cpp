// Golden images of the label, the text input, the header, the state button and the value display at scale 1
// and 2, drawn with DejaVu Sans by the editor's drawing context.
#include <gtest/gtest.h>

#include <functional>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "QV_View/Controls/Displays/QV_View_ValueDisplay.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace TextControlsGoldenTests {

using namespace TextControlFixtures;

namespace {

// Fills its rectangle in one colour; with frames, only the part of the width that the value chooses.
class FillGraphic : public QV_Graphic {
public:
    // Naming the graphic here lets it be passed to a control like any named one.
    FillGraphic(const char* name, uint32_t rgba, bool frames) : rgba_(rgba), frames_(frames) { setName(name); }
    void paint(QV_Context* context, const QV_Rect* rect, int, int, float value, float, float) override {
        context->setColour(rgba_);
        // With frames on, a value of 0.625 in a rectangle 80 wide fills 50. Without them the value
        // has no effect on the picture.
        context->fillRect({rect->x, rect->y, frames_ ? rect->w * value : rect->w, rect->h});
    }

private:
    uint32_t rgba_;
    bool frames_;
};

// Holds what every picture needs: an editor to make the controls and one font for them. Font, size
// and offset are fixed in add, so that the references do not depend on a control's default text
// settings.
struct GoldenScene {
    TextControlEditor editor;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};

    template <typename Control>
    Control* add(const char* type, const QV_Rect& bounds) {
        Control* control = editor.make<Control>(type, bounds);
        control->setFont(&font);
        control->setFontSize(11.0f);
        control->setFontVOffset(0.0f);
        return control;
    }
    // Draws the controls into a width x height picture at scale 1 and 2 and compares both with their references.
    void expectGolden(const char* name, int width, int height, const std::vector<QV_ViewControl*>& controls) {
        // The bitmap grows with the scale while the controls keep their coordinates: a 128 x 90
        // scene becomes 256 x 180 pixels at scale 2.
        for (int scale : {1, 2}) {
            QV_CG_Context bitmap(width * scale, height * scale);
            bitmap.setScale(float(scale), float(width * scale), float(height * scale));
            // The background is painted first, so areas that no control covers have a defined
            // colour in the comparison.
            bitmap.setColour(0xE8E8E8FFu);
            bitmap.fillRect({0, 0, float(width), float(height)});
            // Controls are drawn directly in the order of the list, not through the root, so a
            // control left out of the list is not drawn by this loop.
            for (QV_ViewControl* control : controls) control->draw(&bitmap);
            bitmap.setFont(nullptr);
            // EXPECT lets the loop go on, so a mismatch at scale 1 does not hide one at scale 2.
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "text-controls", name, scale)) << name << " @" << scale << "x";
        }
    }
};

}  // namespace

// Shows three ways of fitting text: a short one on one line, a long one wrapped, and a bound one
// that is shortened.
TEST(TextControlsGolden, LabelsSingleWrappedAndBoundShortened) {
    GoldenScene scene;
    auto* single = scene.add<QV_View_Label>("Label", {4, 4, 120, 14});
    single->setText("Filter Cutoff");
    auto* wrapped = scene.add<QV_View_Label>("Label", {4, 22, 90, 42});
    wrapped->multiLine = true;
    // The label is 42 high, which gives room for three lines of 14.
    wrapped->lineHeight = 14.0f;
    wrapped->setText("Warm pad, slow attack and a long release");
    auto* bound = scene.add<QV_View_Label>("Label", {4, 70, 90, 14});
    // Binding matters here, because an unbound label would only be clipped and show no dots. The
    // 25 characters fit the capacity of 32, so the shortening comes from the width alone.
    ASSERT_TRUE(bound->connectParameterPort(0, scene.editor.engine.addText("Bank", 3, "Name", 32, "A rather long preset name")));
    bound->setFontAlignment(0);
    scene.expectGolden("labels", 128, 90, {single, wrapped, bound});
}

TEST(TextControlsGolden, TextInputsWithTextReplacementAndDisabled) {
    GoldenScene scene;
    auto* withText = scene.add<QV_View_TextInput>("TextInput", {4, 4, 120, 16});
    withText->setText("Warm Pad");
    auto* replaced = scene.add<QV_View_TextInput>("TextInput", {4, 24, 120, 16});
    // No text is set on this input, so the replacement is what appears, in the colour registered
    // as "Text not set".
    replaced->setEmptyStringReplacement("Search");
    replaced->setColourByName(scene.editor.colour("grey", 0x808080FFu), "Text not set");
    auto* disabled = scene.add<QV_View_TextInput>("TextInput", {4, 44, 120, 16});
    disabled->setText("Locked");
    // The normal background is set as well as the disabled one, so the picture tells which of them
    // the disabled input uses.
    disabled->setColourByName(scene.editor.colour("white", 0xFFFFFFFFu), "Background");
    disabled->setColourByName(scene.editor.colour("dim", 0xB0B0B0FFu), "Background disabled");
    disabled->setColourByName(scene.editor.colour("dimText", 0x606060FFu), "Text disabled");
    disabled->setEnabled(false);
    scene.expectGolden("text-inputs", 128, 64, {withText, replaced, disabled});
}

// Places two headers with the same look and different states, so that the graphic and the height
// are what sets them apart.
TEST(TextControlsGolden, HeadersExpandedAndCollapsed) {
    GoldenScene scene;
    FillGraphic open("open", 0x2C6AE0FFu, false), closed("closed", 0xE08A2CFFu, false);
    QV_Colour* line = scene.editor.colour("line", 0x303030FFu);
    auto* expanded = scene.add<QV_View_Header>("Header", {4, 4, 120, 16});
    // The child's 20 are added to the header's own 16, which makes the 36 checked below. The
    // second header starts at y 50, clear of the first one's lower edge at 40.
    auto* content = new TableControl(&scene.editor.host, {0, 0, 120, 20});
    expanded->addControl(content, QV_ViewControl::kAllLayers, false);
    auto* collapsed = scene.add<QV_View_Header>("Header", {4, 50, 120, 16});
    for (QV_View_Header* header : {expanded, collapsed}) {
        header->trianglePosition = 1;
        // Slots 2 and 3 get different colours, so a header that picks the wrong graphic shows up
        // in the picture.
        header->setGraphic(&open, 2);
        header->setGraphic(&closed, 3);
        header->setColour(line, 5);
        header->setText("Oscillators");
    }
    collapsed->setCollapsed(true);
    scene.expectGolden("headers", 128, 70, {expanded, collapsed});
    EXPECT_EQ(expanded->getBounds().h, 36.0f);
    EXPECT_EQ(collapsed->getBounds().h, 16.0f);
}

// Draws one button that takes its progress from a delegate and another with an icon beside its
// text.
TEST(TextControlsGolden, StateButtonsWithProgressAndIcon) {
    struct Half : QV_View_ProgressDelegate {
        // A fixed part-way value keeps the picture repeatable and leaves the progress colour and
        // the plain fill visible together.
        float progressDelegate_getProgress(QV_ViewControl*) override { return 0.4f; }
    } half;
    GoldenScene scene;
    FillGraphic icon("icon", 0x3CB04AFFu, false);
    auto* progress = scene.add<QV_StateButton::Control>("StateButton", {4, 4, 100, 18});
    progress->text = "Loading";
    progress->progressDelegate = &half;
    // Four clearly different colours are set for state 0, so fill, progress, text and border can
    // be told apart in the reference.
    progress->setStateUserData(0, QV_StateButton::State::kFillColour, scene.editor.colour("fill", 0x404040FFu));
    progress->setStateUserData(0, QV_StateButton::State::kProgressColour, scene.editor.colour("done", 0x2C6AE0FFu));
    progress->setStateUserData(0, QV_StateButton::State::kTextColour, scene.editor.colour("white", 0xFFFFFFFFu));
    progress->setStateUserData(0, QV_StateButton::State::kBorderColour, scene.editor.colour("edge", 0x000000FFu));
    auto* withIcon = scene.add<QV_StateButton::Control>("StateButton", {4, 28, 100, 20});
    withIcon->mode = 1;
    withIcon->text = "Favourite";
    withIcon->setFontAlignment(0);
    withIcon->setStateGraphic(0, 0, &icon);
    scene.expectGolden("state-buttons", 110, 52, {progress, withIcon});
}

// Binds two displays to the same parameter, one to print the value and one to paint it through a
// graphic.
TEST(TextControlsGolden, ValueDisplaysAsTextAndAsFrame) {
    GoldenScene scene;
    QV_ParameterInfo* level = scene.editor.engine.add("Osc", parameter(8, "Lvl", "Level", 1, 0, 1));
    // Set in the engine before either display is connected. Three decimal places show 0.625
    // without rounding.
    scene.editor.engine.values[8] = 0.625f;
    auto* text = scene.add<QV_View_ValueDisplay>("ValueDisplay", {4, 4, 80, 16});
    ASSERT_TRUE(text->connectParameterPort(0, level));
    text->setProperty("Decimal Places", 0, "3");
    text->setColourByName(scene.editor.colour("panel", 0xFFFFFFFFu), "Background");
    text->setColourByName(scene.editor.colour("frame", 0x303030FFu), "Border");
    auto* frame = scene.add<QV_View_ValueDisplay>("ValueDisplay", {4, 24, 80, 16});
    ASSERT_TRUE(frame->connectParameterPort(0, level));
    // Frames are on, so the painted width follows the value handed to the graphic.
    FillGraphic bar("bar", 0xE08A2CFFu, true);
    frame->setGraphicByName(&bar, "DisplayValue");
    frame->setColourByName(scene.editor.colour("frame2", 0x303030FFu), "Border");
    // Nothing else in this test runs the timer, so each display gets one tick by hand before it is
    // drawn.
    for (QV_View_ValueDisplay* display : {text, frame}) display->timer();
    scene.expectGolden("value-displays", 88, 44, {text, frame});
}

}  // namespace TextControlsGoldenTests
