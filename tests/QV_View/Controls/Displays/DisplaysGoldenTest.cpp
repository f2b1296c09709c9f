// Golden images at scale 1 and 2: an integer display, a target display shortened from the left, the beam with
// its head over a highlighted knob, and a radio group of three rows with hilite.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Displays/DisplayFixture.h"

namespace DisplaysGoldenTests {

namespace {
// Holds the editor with its parameters and also the font and colours, which the displays get as
// plain pointers. They have to last as long as something is drawn with them.
struct GoldenBench {
    GoldenBench() {
        filter = e.engine.addModule({"FLT"}, "Filter Section");
        matrix = e.engine.addModule({"MM1"}, "Matrix 1");
        mode = e.add("Mode", 0, 0, 2, 0, filter, "Filter Mode");
        cutoff = e.add("Cut", 1, 0, 1, 0, filter, "Cutoff Frequency");
        e.parameter(cutoff)->flags |= QV_ParamFlag::k_assignable;
        destination = e.add("Dest", 5, -1, 1000, -1, matrix, "Destination");
        bits = e.add("Bits", 0, 0, 7, 0, filter, "Bits");
        e.open();
    }
    // The vector owns the colours. When it grows it moves the owning pointers and not the colours,
    // so pointers given out earlier stay valid.
    QV_Colour* colour(const char* name, uint32_t rgba) {
        colours.push_back(std::make_unique<QV_Colour>(e.host.get(), name, rgba));
        return colours.back().get();
    }
    void style(QV_View_Display* d) {
        d->setFont(&font);
        d->setFontSize(9.0f);
        d->setColourByName(colour("Background", 0x202428FFu), "Background");
        d->setColourByName(colour("Border", 0x5A6470FFu), "Border");
        d->setColourByName(colour("Text", 0xE0E0E0FFu), "Text");
    }
    DisplayFixture::Editor e;
    QV_Font font{"DejaVuSans", kDejaVuSansPath};
    // Declared after `e`, so the colours are destroyed before the host they were made with.
    std::vector<std::unique_ptr<QV_Colour>> colours;
    int filter = 0, matrix = 0, mode = 0, cutoff = 0, destination = 0, bits = 0;
};
}  // namespace

// Sets up all controls, holds the beam over the knob and draws the same scene once per scale. The
// press is released only at the end, because that would end the beam and change the target shown.
TEST(DisplaysGolden, IntegerAndTargetDisplaysBeamAndRadio) {
    GoldenBench b;
    QV_View_Display* integer = b.e.display(b.mode, {4, 4, 64, 14});
    b.style(integer);
    b.e.engineValue(b.mode, 1);
    QV_View_Display* target = b.e.display(b.destination, {4, 22, 64, 14});
    b.style(target);
    target->moduleNameMode = 1;
    target->textTruncMode = 1;
    b.e.engineValue(b.destination, float(b.cutoff));

    auto* knob = static_cast<QV_ViewControl*>(QV_View_Knob::create(b.e.host.get(), {100, 50, 40, 40}));
    knob->setEditMode(false);
    b.e.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    knob->setVisible(true, QV_ViewControl::kAllLayers, false);
    knob->connectParameterPort(0, b.e.parameter(b.cutoff));
    // The press at (30, 29) lies in the target display and (120, 70) is the centre of the knob,
    // whose parameter is assignable. Without this hit the image would have no highlighted knob.
    ASSERT_TRUE(target->mouseDown({30, 29}, 0));
    target->mouseDrag({120, 70}, 0);
    ASSERT_EQ(target->getDropTarget(), knob);

    auto* radio = b.e.place<QV_View_Radio>({160, 4, 30, 60});
    radio->connectParameterPort(0, b.e.parameter(b.bits));
    b.e.engineValue(b.bits, 5);
    radio->setColourByName(b.colour("Background", 0x202428FFu), "Background");
    radio->setColourByName(b.colour("Border", 0x5A6470FFu), "Border");
    radio->setColourByName(b.colour("BackgroundHilite", 0x2C6AE0FFu), "BackgroundHilite");

    for (int scale : {1, 2}) {
        // The bitmap grows with the scale, 200 x 100 and then 400 x 200 pixels, while the drawing
        // below keeps the same coordinates.
        QV_CG_Context bitmap(200 * scale, 100 * scale);
        bitmap.setScale(float(scale), float(200 * scale), float(100 * scale));
        bitmap.setColour(0xE8E8E8FFu);
        bitmap.fillRect({0, 0, 200, 100});
        integer->draw(&bitmap);
        target->draw(&bitmap);
        radio->draw(&bitmap);
        // The overlay comes after the controls so that the beam lies over them. The knob's own
        // `draw` is not called, so what appears in its place comes from the overlay.
        target->drawAsOverlay(&bitmap);
        bitmap.setFont(nullptr);
        EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "displays", "displays", scale)) << scale;
    }
    target->mouseUp({120, 70}, 0);
}

}  // namespace DisplaysGoldenTests
