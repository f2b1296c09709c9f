// The star shape: its polygon for corners, corner radius and edge bow, its outline, and the limits of its script
// values.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace StarShapeTests {

using ScriptFixture::ScriptEditor;

namespace {

TEST(StarShape, PointCountsFollowCornersRadiusAndBow) {
    QV_ShapeStar star(nullptr, 0);
    vecT<float> points[QV_ShapeStar::kMaxPoints];
    const QV_Rect rect{0, 0, 100, 100};
    // The initial star is a pentagon with one vertex pointing right, at half the width.
    ASSERT_EQ(star.buildStar(points, QV_ShapeStar::kMaxPoints, rect, 0.0f), 5);
    EXPECT_NEAR(points[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(points[0].y, 50.0f, 1e-4);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(std::hypot(points[i].x - 50.0f, points[i].y - 50.0f), 50.0f, 1e-3);
    // Clockwise on screen: the second vertex lies below the first.
    EXPECT_GT(points[1].y, 50.0f);

    struct Case {
        float cornerRadius, edgeBow, numEdges;
        int count;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 5.0f, 25},    // r = 5: five points per corner
        {10.0f, 50.0f, 5.0f, 70},   // e = 1.5, k = 7, bowed edges double the points
        {2.5f, 50.0f, 5.0f, 5},     // trunc(r * e) = 1: sharp corners, no bow
        {50.0f, 100.0f, 23.0f, 460},
        {10.0f, 0.0f, 5.9f, 25},    // corners truncate
    };
    for (const Case& c : cases) {
        star.cornerRadius = c.cornerRadius;
        star.edgeBow = c.edgeBow;
        star.numEdges = c.numEdges;
        EXPECT_EQ(star.buildStar(points, QV_ShapeStar::kMaxPoints, rect, 0.0f), c.count)
            << c.cornerRadius << " " << c.edgeBow << " " << c.numEdges;
    }
    // The bowed star's edges come in towards the centre between the corners.
    star.cornerRadius = 10.0f;
    star.edgeBow = 50.0f;
    star.numEdges = 5.0f;
    ASSERT_EQ(star.buildStar(points, QV_ShapeStar::kMaxPoints, rect, 0.0f), 70);
    const vecT<float> edgeMiddle = (points[10] + points[11]) * 0.5f;
    EXPECT_LT(std::hypot(edgeMiddle.x - 50.0f, edgeMiddle.y - 50.0f), 50.0f * std::cos(3.1415927f / 5.0f));
    // The builder never writes past its room.
    vecT<float> few[12];
    EXPECT_EQ(star.buildStar(few, 12, rect, 0.0f), 12);
}

TEST(StarShape, OutlineFitsTheCallersRoomOrIsNone) {
    QV_ShapeStar star(nullptr, 0);
    star.cornerRadius = 10.0f;
    vecT<float> points[64];
    EXPECT_EQ(star.buildOutline(points, {0, 0, 100, 100}, 64, 0.0f), 25);
    EXPECT_EQ(star.buildOutline(points, {0, 0, 100, 100}, 25, 0.0f), 0);
    EXPECT_EQ(star.buildOutline(points, {0, 0, 100, 100}, 4, 0.0f), 0);
    // The paint value turns it from minAngle to maxAngle.
    star.cornerRadius = 0.0f;
    star.maxAngle = 90.0f;
    ASSERT_EQ(star.buildOutline(points, {0, 0, 100, 100}, 64, 1.0f), 5);
    EXPECT_NEAR(points[0].x, 50.0f, 1e-3);
    EXPECT_NEAR(points[0].y, 100.0f, 1e-3);
}

TEST(StarShape, ScriptValuesAreLimitedToTheirRanges) {
    ScriptEditor editor;
    editor.load("GRAPHIC name='S' path='1' type='star shape'\n");
    auto* star = ShapeFixtures::shapeNamed<QV_ShapeStar>(editor, "S");
    ASSERT_NE(star, nullptr);
    LogCapture log;
    editor.load("GR_PROPERTY graphic='S' name='numEdges' id='0' value='400'\n"
                "GR_PROPERTY graphic='S' name='cornerRadius' id='3' value='80'\n"
                "GR_PROPERTY graphic='S' name='edgeBow' id='0' value='100'\n"
                "GR_PROPERTY graphic='S' name='minAngle' id='0' value='-45'\n");
    EXPECT_EQ(star->numEdges, 23.0f);
    EXPECT_EQ(star->cornerRadius, 50.0f);
    EXPECT_EQ(star->edgeBow, 100.0f);
    EXPECT_EQ(star->minAngle, -45.0f);
    EXPECT_EQ(log.count("WARNING(QV_ShapeStar)"), 2u) << log.text();
    RecordingContext context;
    star->paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);  // no colours: nothing drawn
    EXPECT_TRUE(context.calls.empty());
    EXPECT_EQ(ShapeFixtures::scriptOf(*star).substr(ShapeFixtures::scriptOf(*star).find("\nGR_PROPERTY graphic='S' name='minAngle'")),
              "\nGR_PROPERTY graphic='S' name='minAngle' id='0' value='-45.00'"
              "\nGR_PROPERTY graphic='S' name='maxAngle' id='0' value='0.00'"
              "\nGR_PROPERTY graphic='S' name='numEdges' id='0' value='23.00'"
              "\nGR_PROPERTY graphic='S' name='cornerRadius' id='0' value='50.00'"
              "\nGR_PROPERTY graphic='S' name='edgeBow' id='0' value='100.00'"
              "\nGR_PROPERTY graphic='S' name='outlineWidth' id='0' value='0.00'");
}

TEST(StarShape, FillFadesButTheOutlineDoesNot) {
    ScriptEditor editor;
    editor.load("COLOUR name='fill' rgba='ff0000ff'\nCOLOUR name='line' rgba='0000ffff'\n");
    QV_ShapeStar star(&editor.host, 0);
    star.setColour(0, editor.host.findColour("fill"));
    star.setColour(1, editor.host.findColour("line"));
    star.outlineWidth = 2.0f;
    RecordingContext context;
    star.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 0.5f);
    ASSERT_EQ(context.of("fillPath").size(), 1u);
    EXPECT_EQ(context.of("fillPath")[0].colour, (std::array<float, 4>{1, 0, 0, 0.5f}));
    ASSERT_EQ(context.of("strokePath").size(), 1u);
    EXPECT_EQ(context.of("strokePath")[0].colour, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(context.of("strokePath")[0].numbers[0], 2.0f);
    EXPECT_EQ(editor.host.findColour("fill")->getAlpha(), 1.0f);
}

}  // namespace

}  // namespace StarShapeTests
