// Golden images of the spline editor's palette: the guide items and the shape items with the curve icons the
// editor makes for them, scale 1 and 2.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/SplineEditor/SplineEditorScene.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SplineEditorFixtures {

namespace {

// A shape of `n` + 2 points rising and falling in steps.
UnoSpline::Array steppedShape(int n) {
    UnoSpline::Array curve;
    curve.count = n + 2;
    for (int i = 0; i < curve.count; ++i) {
        const float x = float(i) / float(curve.count - 1);
        // The sine runs 1 + n % 3 full periods across the curve, and 0.45 around 0.5 keeps each
        // height within 0.05 .. 0.95. For n = 3 that is one period over five points: 0.5, 0.95,
        // 0.5, 0.05, 0.5. With n = 0 the count is 2, so the division for x is by 1, not by 0.
        curve.Points[i].XY = {x, 0.5f + 0.45f * std::sin(x * 6.2832f * float(1 + n % 3))};
    }
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    return curve;
}

}  // namespace

TEST(SplineEditorGolden, PaletteShowsTheGuideAndShapeIcons) {
    SplineEditor scene(false);
    scene.host.getAnimationManager()->setSpeed(0);
    std::vector<std::unique_ptr<QV_Colour>> colours;
    auto colour = [&](const char* name, uint32_t rgba) {
        // The vector may move its unique_ptrs as it grows, but each QV_Colour stays at its own
        // address, so pointers handed out earlier remain valid.
        return colours.emplace_back(std::make_unique<QV_Colour>(nullptr, name, rgba)).get();
    };
    QV_UnorderedSplineEditor& e = *scene.editor;
    e.setColour(colour("line", 0x4FC3F7FF), QV_UnorderedSplineEditor::kColourLine);
    e.setColour(colour("guide1", 0xFFB74DFF), QV_UnorderedSplineEditor::kColourGuide1);
    e.setColour(colour("guide2", 0x81C784FF), QV_UnorderedSplineEditor::kColourGuide1 + 1);
    e.setColour(colour("guide3", 0xE57373FF), QV_UnorderedSplineEditor::kColourGuide1 + 2);
    e.guide2 = line(0.2f, 0.9f);
    e.guide3 = steppedShape(3);
    // Shapes of 2 to 13 points. They have to be in the list before the timer tick below, since
    // Shape12 is expected to have its icon after that tick.
    for (int s = 0; s < 12; ++s) scene.shapes.shapes.push_back(steppedShape(s));

    auto* palette = new QV_View_Palette(&scene.host, {0, 0, 140, 150});
    scene.root->addControl(palette, QV_ViewControl::kAllLayers, false);
    palette->setVisible(true, QV_ViewControl::kAllLayers, false);
    palette->setEditMode(false);
    palette->setColour(colour("back", 0x202530FF), 0);
    palette->setColour(colour("header", 0x303848FF), 2);
    palette->setColour(colour("cell", 0x2A3040FF), 3);
    palette->setColour(colour("cellSel", 0x506080FF), 4);
    palette->setColour(colour("headerText", 0xE0E0E0FF), 5);
    palette->setColour(colour("cellText", 0xC0C0C0FF), 6);
    palette->shownGroups = (1u << ToolCode::kGuides) | (1u << ToolCode::kShapes);
    palette->disconnectClient(&e, true);
    e.timer();
    ASSERT_NE(e.findPaletteItem(ToolCode::Guide3)->icon, nullptr);
    ASSERT_NE(e.findPaletteItem(ToolCode::Shape12)->icon, nullptr);
    // The layout runs once the icons exist and before the first drawing.
    palette->layoutItems();

    for (int scale : {1, 2}) {
        SoftwareContext context;
        const QV_Rect b = palette->getBounds();
        // The image reaches from the origin to the palette's far edge, because the palette draws
        // at its own bounds: 140 x 150 pixels at scale 1, 280 x 300 at scale 2.
        context.setScale(float(scale), (b.x + b.w) * float(scale), (b.y + b.h) * float(scale));
        context.setSize(int(b.x + b.w) * scale, int(b.y + b.h) * scale);
        palette->draw(&context);
        // EXPECT rather than ASSERT, so a mismatch at scale 1 still lets scale 2 be compared.
        EXPECT_TRUE(GoldenImage::matchesReference(context, "controls", "spline-editor-palette-icons", scale))
            << "@" << scale << "x";
    }
}

}  // namespace SplineEditorFixtures
