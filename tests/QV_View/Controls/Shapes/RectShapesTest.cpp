// The rounded-rectangle outline and the rectangle shapes built on it: sizes, square corners, opacity, the caption
// band and the two-tone frame.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRectOutline.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace RectShapesTests {

using ScriptFixture::ScriptEditor;

namespace {

// The label names the point in a failure, since one test checks many points through this helper.
void expectRectPoint(vecT<float> actual, vecT<float> expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST(RectShapes, OutlineCornersByRadius) {
    vecT<float> points[kRoundRectOutlineMaxPoints];
    struct Case {
        float radius;
        int count;
    };
    // Each corner gets as many points as the whole part of the radius: 3.0 gives 3 * 4 = 12 and
    // 8.75 gives 8 * 4 = 32. Below 2 a corner is a single point, and the number stops at 63 a
    // corner, 252 in all. Radius 500 is not reduced to fit the 40 height here, which would have
    // given 80 points.
    for (const Case& c : {Case{1.9f, 4}, Case{2.5f, 8}, Case{3.0f, 12}, Case{8.75f, 32}, Case{500.0f, 252}})
        EXPECT_EQ(buildRoundRectOutline(points, {0, 0, 100, 40}, c.radius), c.count) << c.radius;
    ASSERT_EQ(buildRoundRectOutline(points, {0, 0, 100, 40}, 1.9f), 4);
    // Square corners run down the left side first, top left to bottom left, which is the opposite
    // way round from the rounded outline below. Code that picks corners by index must not mix the
    // two orders.
    const vecT<float> corners[4] = {{0, 0}, {0, 40}, {100, 40}, {100, 0}};
    for (int i = 0; i < 4; ++i) expectRectPoint(points[i], corners[i], "square corner");
    // Each corner runs clockwise from its first side to its second.
    ASSERT_EQ(buildRoundRectOutline(points, {10, 20, 100, 40}, 10.0f), 40);
    // The points come in pairs, one pair for each corner from the top left clockwise. With radius
    // 10 a corner has ten points, so corner c begins at index 10 * c and ends at 10 * c + 9.
    const vecT<float> ends[8] = {{10, 30}, {20, 20}, {100, 20}, {110, 30}, {110, 50}, {100, 60}, {20, 60}, {10, 50}};
    for (int corner = 0; corner < 4; ++corner) {
        expectRectPoint(points[corner * 10], ends[2 * corner], "corner start");
        expectRectPoint(points[corner * 10 + 9], ends[2 * corner + 1], "corner end");
    }
}

// The tests declare the scene before their shapes, so the shapes are destroyed first and the host
// and its colours outlive them.
struct RectScene {
    RectScene() {
        editor.load("COLOUR name='fill' rgba='ff0000ff'\nCOLOUR name='frame' rgba='0000ffff'\n"
                    "COLOUR name='band' rgba='00ff00ff'\nCOLOUR name='shade' rgba='000000ff'\n");
    }
    QV_Colour* colour(const char* name) { return editor.host.findColour(name); }
    ScriptEditor editor;
};

TEST(RectShapes, RoundedRectSizesItsBorderAndCorners) {
    RectScene scene;
    QV_RoundRect box(&scene.editor.host, 0);
    box.setColour(0, scene.colour("fill"));
    box.setColour(1, scene.colour("frame"));
    RecordingContext context(100, 40);
    box.paintShape(&context, {0, 0, 100, 40}, nullptr, nullptr, 0.0f, 1.0f);
    // b = 2.5, q = 10: the outline of the rectangle inset by 1.25 with radius 8.75 (8 points a corner).
    const auto fills = context.of("fillPath");
    const auto strokes = context.of("strokePath");
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(strokes.size(), 1u);
    // Radius 8.75 gives 8 points a corner. The first lies on the left side at y = 1.25 + 8.75 = 10
    // and the eighth on the top side at x = 10.
    ASSERT_EQ(fills[0].points.size(), 32u);
    expectRectPoint(fills[0].points[0], {1.25f, 10.0f}, "first point");
    expectRectPoint(fills[0].points[7], {10.0f, 1.25f}, "end of the first corner");
    // The outline is inset by half of this width, so a stroke centred on it reaches just to the
    // edge of the rectangle.
    EXPECT_EQ(strokes[0].numbers[0], 2.5f);
    EXPECT_EQ(strokes[0].numbers[1], 1.0f);
    EXPECT_EQ(strokes[0].colour, (std::array<float, 4>{0, 0, 1, 1}));

    // Radius 0.5 on a height of 40 is limited to 20.
    box.radius = 0.5f;
    RecordingContext limited(100, 40);
    box.paintShape(&limited, {0, 0, 100, 40}, nullptr, nullptr, 0.0f, 1.0f);
    ASSERT_EQ(limited.of("fillPath").size(), 1u);
    // The limit applies before the inset: a radius of 20 less 1.25 is 18.75, and the first point
    // lies at y = 1.25 + 18.75 = 20.
    expectRectPoint(limited.of("fillPath")[0].points[0], {1.25f, 20.0f}, "limited radius");

    // Below one pixel of radius the corners are square.
    box.radius = 0.009f;
    RecordingContext square(100, 40);
    box.paintShape(&square, {0, 0, 100, 40}, nullptr, nullptr, 0.0f, 1.0f);
    // Square corners take another route, through fillRect and strokeRect. Here the fill starts
    // inside the full border, so its size is 100 - 5 by 40 - 5, while the rounded fill reaches to
    // the middle of the stroke.
    ASSERT_EQ(square.of("fillRect").size(), 1u);
    ASSERT_EQ(square.of("strokeRect").size(), 1u);
    expectRectPoint(square.of("fillRect")[0].points[0], {2.5f, 2.5f}, "fill origin");
    expectRectPoint(square.of("fillRect")[0].points[1], {95.0f, 35.0f}, "fill size");
    expectRectPoint(square.of("strokeRect")[0].points[0], {1.25f, 1.25f}, "frame origin");
    EXPECT_EQ(square.of("strokeRect")[0].numbers[0], 2.5f);
}

TEST(RectShapes, RoundedRectOpacityCopiesTheColours) {
    RectScene scene;
    QV_RoundRect box(&scene.editor.host, 0);
    // Slot 0 stays empty on purpose, as the fill colour is handed to paintShape as its third
    // argument instead.
    box.setColour(1, scene.colour("frame"));
    // The capture has to exist before the paint whose messages are checked.
    LogCapture log;
    RecordingContext half(100, 40);
    box.paintShape(&half, {0, 0, 100, 40}, scene.colour("fill"), nullptr, 0.0f, 0.5f);
    EXPECT_TRUE(log.contains("inBG != nullptr"));
    EXPECT_TRUE(log.contains("making a copy of BG"));
    ASSERT_EQ(half.of("fillPath").size(), 1u);
    EXPECT_EQ(half.of("fillPath")[0].colour, (std::array<float, 4>{1, 0, 0, 0.5f}));
    EXPECT_EQ(half.of("strokePath")[0].colour, (std::array<float, 4>{0, 0, 1, 0.5f}));
    // The fade went into a copy; the colour passed in keeps its full alpha.
    EXPECT_EQ(scene.colour("fill")->getAlpha(), 1.0f);
    // A context without a current colour reports opaque black, so this shows that the faded copy
    // is no longer selected once the paint returns.
    EXPECT_EQ(half.getCurrentColour()->getRGBA(), (std::array<float, 4>{0, 0, 0, 1}));  // none afterwards

    RecordingContext blank(100, 40);
    box.paintShape(&blank, {0, 0, 100, 40}, scene.colour("fill"), nullptr, 0.0f, 0.0f);
    EXPECT_TRUE(blank.calls.empty());
    EXPECT_EQ(blank.countNonZero(), 0);
}

TEST(RectShapes, CaptionedRectBandBodyAndFrames) {
    RectScene scene;
    QV_CaptionRect panel(&scene.editor.host, 0);
    panel.setColour(0, scene.colour("fill"));
    panel.setColour(1, scene.colour("band"));
    RecordingContext context;
    panel.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto fills = context.of("fillPath");
    ASSERT_EQ(fills.size(), 2u);
    // The band: the top half of the outline (inset 1.25, radius 8.75) closed 12 pixels below the inset top.
    const auto& band = fills[0].points;
    EXPECT_EQ(fills[0].colour, (std::array<float, 4>{0, 1, 0, 1}));
    // Two rounded corners of 8 points each and the two points that close the band make 18. The
    // closing edge lies at 1.25 + 12 = 13.25, where the body then begins.
    ASSERT_EQ(band.size(), 18u);
    expectRectPoint(band[16], {98.75f, 13.25f}, "band right");
    expectRectPoint(band[17], {1.25f, 13.25f}, "band left");
    expectRectPoint(fills[1].points[0], {1.25f, 13.25f}, "body top left");
    EXPECT_EQ(fills[1].points.size(), 18u);
    // Slots 2 and 3 hold the frame colours, and with both empty no frame is stroked.
    EXPECT_TRUE(context.of("strokePath").empty());

    // Slot 2 alone: one closed frame in one colour.
    QV_CaptionRect framed(&scene.editor.host, 0);
    framed.setColour(2, scene.colour("frame"));
    RecordingContext one;
    framed.paintShape(&one, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    EXPECT_TRUE(one.of("fillPath").empty());
    ASSERT_EQ(one.of("strokePath").size(), 1u);
    EXPECT_EQ(one.of("strokePath")[0].numbers[1], 1.0f);
    EXPECT_EQ(one.of("strokePath")[0].points.size(), 32u);

    // Slots 2 and 3: two open halves that meet in the middle of the bottom-left and top-right corners.
    framed.setColour(3, scene.colour("shade"));
    RecordingContext two;
    framed.paintShape(&two, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto halves = two.of("strokePath");
    ASSERT_EQ(halves.size(), 2u);
    // The closed outline has 32 points, and the halves share both of their end points, so each has
    // (32 + 2) / 2 = 17.
    ASSERT_EQ(halves[0].points.size(), 17u);
    ASSERT_EQ(halves[1].points.size(), 17u);
    EXPECT_EQ(halves[0].numbers[1], 0.0f);
    // The first half starts at the bottom left and runs over the top left to the top right in the
    // colour of slot 2; the second returns by the bottom right in the colour of slot 3.
    EXPECT_EQ(halves[0].colour, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(halves[1].colour, (std::array<float, 4>{0, 0, 0, 1}));
    expectRectPoint(halves[1].points.front(), halves[0].points.back(), "second half starts where the first ends");
    expectRectPoint(halves[1].points.back(), halves[0].points.front(), "and ends where it began");
    EXPECT_LT(halves[0].points.front().x, 10.0f);  // bottom-left corner
    EXPECT_GT(halves[0].points.front().y, 90.0f);
}

TEST(RectShapes, CaptionedRectWithSquareCorners) {
    RectScene scene;
    QV_CaptionRect panel(&scene.editor.host, 0);
    // With no radius the band and body become plain rectangles, while the two-colour frame is
    // still stroked as two open paths.
    panel.radius = 0.0f;
    panel.setColour(0, scene.colour("fill"));
    panel.setColour(1, scene.colour("band"));
    panel.setColour(2, scene.colour("frame"));
    panel.setColour(3, scene.colour("shade"));
    RecordingContext context;
    panel.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto rects = context.of("fillRect");
    ASSERT_EQ(rects.size(), 2u);
    expectRectPoint(rects[0].points[0], {2.5f, 2.5f}, "band origin");
    // The band is 12 high and starts inside the 2.5 border, so the body begins at 14.5 and has
    // 97.5 - 14.5 = 83 left.
    expectRectPoint(rects[0].points[1], {95.0f, 12.0f}, "band size");
    expectRectPoint(rects[1].points[0], {2.5f, 14.5f}, "body origin");
    expectRectPoint(rects[1].points[1], {95.0f, 83.0f}, "body size");
    const auto strokes = context.of("strokePath");
    ASSERT_EQ(strokes.size(), 2u);
    // The middle point of each half is the corner it turns at: top left for the light half, bottom
    // right for the shaded one.
    expectRectPoint(strokes[0].points[1], {1.25f, 1.25f}, "light corner");
    expectRectPoint(strokes[1].points[1], {98.75f, 98.75f}, "shaded corner");
}

TEST(RectShapes, SwatchTakesPixelSizes) {
    QV_ColourSwatch swatch(nullptr, 0);
    EXPECT_STREQ(swatch.getTypeName(), "colour swatch");
    swatch.setSizesInPixels(5.0f, 20.0f);
    // Both fields become 0.2 although one stands for 5 pixels and the other for 20, so border and
    // radius are not on the same scale.
    EXPECT_FLOAT_EQ(swatch.border, 0.2f);
    EXPECT_FLOAT_EQ(swatch.radius, 0.2f);
}

}  // namespace

}  // namespace RectShapesTests
