// Golden images at scale 1 and 2: a palette with two groups, value texts and a stack arrow; the colour view's
// palette of six colours; the main colour editor hovered over a gradient of three elements.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Palette/PaletteFixtures.h"

namespace PaletteGoldenTests {

using PaletteFixtures::PaletteScene;

namespace {

// Shared by the golden tests: it owns the font they paint with, registers named colours with a
// host, and compares painted controls with stored reference images. Sizes given to expectGolden
// are in unscaled units.
struct PaletteGolden {
    QV_Font font{"DejaVuSans", kDejaVuSansPath};

    QV_Colour* colour(QV_ViewMan& host, const char* name, uint32_t rgba) {
        auto* made = new QV_Colour(&host, name, rgba);
        host.addColour(made);
        return made;
    }
    // Each scale gets a new bitmap with its own reference. A 180 by 120 picture at scale 2 is 360
    // by 240 pixels, but the fill and the controls keep using 180 by 120, because setScale does
    // the conversion.
    void expectGolden(const char* name, int width, int height, const std::vector<QV_ViewControl*>& controls) {
        for (int scale : {1, 2}) {
            QV_CG_Context bitmap(width * scale, height * scale);
            bitmap.setScale(float(scale), float(width * scale), float(height * scale));
            // The grey ground gives pixels that no control paints a defined value, so gaps and
            // overhanging parts show up in the comparison too.
            bitmap.setColour(0xE8E8E8FFu);
            bitmap.fillRect({0, 0, float(width), float(height)});
            bitmap.setFont(&font);
            for (QV_ViewControl* control : controls) control->draw(&bitmap);
            bitmap.setFont(nullptr);
            // This is an expectation, not an assertion, so a mismatch at scale 1 still lets scale
            // 2 be compared.
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "palette", name, scale)) << name << " @" << scale << "x";
        }
    }
};

}  // namespace

TEST(PaletteGolden, TwoGroupsWithValueTextsAndAStackArrow) {
    PaletteGolden golden;
    PaletteScene scene({0, 0, 180, 120});
    QV_ViewMan& host = scene.editor.host;
    scene.palette->setColour(golden.colour(host, "pal back", 0x303030FF), 0);
    scene.palette->setColour(golden.colour(host, "pal head", 0x505050FF), 2);
    scene.palette->setColour(golden.colour(host, "pal cell", 0x606060FF), 3);
    scene.palette->setColour(golden.colour(host, "pal select", 0xD08020FF), 4);
    scene.palette->setColour(golden.colour(host, "pal text", 0xF0F0F0FF), 6);
    static const PaletteItem::ValueName kModes[] = {"Soft", "Hard", ""};
    PaletteItem menu = PaletteFixtures::item(1, 0, PaletteKind::kValueMenu);
    menu.valueNames = kModes;
    menu.maximum = 1;
    // The value is a zero-based index into the names, so the cell shows "Hard".
    menu.value = 1;
    menu.columnSpan = 2;
    PaletteItem number = PaletteFixtures::item(2, 0, PaletteKind::kNumber);
    number.maximum = 99;
    number.value = 42;
    number.columnSpan = 2;
    PaletteItem toggle = PaletteFixtures::item(3, 0, PaletteKind::kSelectable);
    toggle.selected = true;
    PaletteItem head = PaletteFixtures::item(4, 1);
    // The head is also the front member, so its cell is the one painted; the member after it
    // shares that cell and takes no room of its own.
    head.stackHead = head.stackFront = true;
    head.columnSpan = 2;
    PaletteItem member = PaletteFixtures::item(5, 1);
    member.stackMember = true;
    scene.attach({"Tools", "Stack"}, {menu, number, toggle, head, member});
    // The scene runs without animation, so cells are at their final place and opacity and the
    // picture does not depend on how many ticks ran.
    scene.palette->timer();
    golden.expectGolden("groups", 180, 120, {scene.palette});
}

TEST(PaletteGolden, ColourPaletteOfSixColours) {
    PaletteGolden golden;
    MenuPicking::PickingEditor editor{QV_Rect{0, 0, 460, 320}};
    editor.host.getAnimationManager()->setSpeed(PaletteFixtures::kNoAnimation);
    // The editor's standard colours count as loaded from the script: the "Editable" filter leaves them out.
    for (QV_Tree* node = editor.host.findColour(nullptr); node; node = node->next)
        static_cast<QV_Colour*>(node)->setStatusFlags(true, true, false);
    // These six must be added after the loop above. It flags the colours that exist at that
    // moment, and a colour made before it would be filtered out with the standard ones.
    golden.colour(editor.host, "Coal", 0x202020FF);
    golden.colour(editor.host, "Half Red", 0xFF000080);
    golden.colour(editor.host, "Leaf", 0x30A040FF);
    QV_Colour* edited = golden.colour(editor.host, "Sky", 0x4080E0FF);
    golden.colour(editor.host, "Sand", 0xE0C080FF);
    golden.colour(editor.host, "Plum", 0x803080FF);
    auto* view = editor.make<QV_View_ColourView>("ColourView", {0, 0, 20, 20});
    // The palette the main editor makes for itself, with its colours and cell settings.
    view->createPalette({10, 10, 445, 300});
    QV_View_Palette* palette = view->getPalette();
    // Later lines call through this pointer, so the test has to stop here if no palette was made.
    ASSERT_NE(palette, nullptr);
    view->paletteItemSelected(0, 1, 0);
    view->setEditedColour(edited);
    palette->timer();
    // The picture is slightly larger than the palette, which ends at x 455 and y 310, so its right
    // and bottom edges are compared as well.
    golden.expectGolden("colour-palette", 460, 320, {palette});
}

TEST(PaletteGolden, HoveredMainEditorGradientWithHandles) {
    PaletteGolden golden;
    MenuPicking::PickingEditor editor{QV_Rect{0, 0, 200, 200}};
    QV_Colour* gradient = golden.colour(editor.host, "Dusk", 0xFF8000FF);
    // The parent colour is the first of the three elements; these two follow at 0.6 and 1.0. The
    // last is black with alpha 0x40, about a quarter opaque, so the gradient also covers
    // transparency.
    for (const auto& [rgba, location] : {std::pair{0x8000FFFFu, 0.6f}, std::pair{0x00000040u, 1.0f}}) {
        auto* element = new QV_Colour(&editor.host, nullptr, rgba);
        gradient->add(element);
        element->setLocation(location);
        element->setElement(true);
    }
    // A palette named as the script's keeps the editor from making its own.
    auto* stand = editor.make<QV_View_Palette>("Palette", {300, 0, 10, 10});
    stand->setName("*i*ColPalette");
    auto* view = editor.make<QV_View_ColourView>("ColourView", {10, 10, 40, 40});
    view->setMainEditor(true);
    view->setEditedColour(gradient);
    // The point lies inside the view, which spans 10 to 50 both ways, and puts it into its hovered
    // state before it is painted.
    view->mouseEnter({30, 40}, 0);
    // Only the view is painted. The picture reaches 90 pixels below its lower edge, so what it
    // draws outside its bounds is compared too.
    golden.expectGolden("gradient-handles", 60, 140, {view});
}

TEST(PaletteGolden, ANameWiderThanThePaletteStaysInsideIt) {
    // What the palette paints beyond its bounds is never repainted by it: it stays on its neighbours.
    PaletteGolden golden;
    PaletteScene scene({0, 0, 40, 120});
    QV_ViewMan& host = scene.editor.host;
    scene.palette->setColour(golden.colour(host, "pal back", 0x303030FF), 0);
    scene.palette->setColour(golden.colour(host, "pal head", 0x505050FF), 2);
    scene.palette->setColour(golden.colour(host, "pal cell", 0x606060FF), 3);
    scene.palette->setColour(golden.colour(host, "pal text", 0xF0F0F0FF), 6);
    PaletteItem wide = PaletteFixtures::item(1, 0, PaletteKind::kSelectable);
    // The name is a fixed-size buffer, hence the bounded write. It replaces the default "Item 1",
    // which is too short for this case.
    std::snprintf(wide.name, sizeof wide.name, "%s", "PreviousCurve");
    scene.attach({"GridConstraints"}, {wide});
    scene.palette->timer();
    // The bitmap is 120 pixels wider than the palette, so text running past its right edge lands
    // on pixels that can be inspected.
    QV_CG_Context bitmap(160, 120);
    bitmap.setScale(1.0f, 160.0f, 120.0f);
    bitmap.setColour(0xE8E8E8FFu);
    bitmap.fillRect({0, 0, 160, 120});
    bitmap.setFont(&golden.font);
    scene.palette->draw(&bitmap);
    bitmap.setFont(nullptr);
    const uint8_t* pixels = bitmap.getPixels();
    const int row = bitmap.getPixelRowLength();
    ASSERT_NE(pixels, nullptr);
    // The bottom right pixel, (159, 119), serves as the reference for untouched ground. Reading it
    // from the bitmap avoids assuming a channel order. The row length counts pixels, so offsets
    // are multiplied by 4 bytes at the end.
    const uint8_t* background = pixels + (size_t(119) * size_t(row) + 159) * 4;
    // Counts changed pixels in columns 40 to 159 of each row, the area beside the palette; a
    // single one fails the test.
    int outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 40; x < 160; ++x)
            if (std::memcmp(pixels + (size_t(y) * size_t(row) + size_t(x)) * 4, background, 4) != 0) ++outside;
    EXPECT_EQ(outside, 0);
}

}  // namespace PaletteGoldenTests
