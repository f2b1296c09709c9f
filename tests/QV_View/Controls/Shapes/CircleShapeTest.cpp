// The circle shape: its morph from the Min to the Max settings, the colour blend along the value, the pointer,
// the ring-segment option and its script lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace CircleShapeTests {

using ScriptFixture::ScriptEditor;

namespace {

// Start red, Mid blue, End green, Pip white: the view manager's default circle colours.
const char* const kCircleColours =
    "COLOUR name='defaultCirc1' rgba='ff0000ff'\nCOLOUR name='defaultCirc2' rgba='0000ffff'\n"
    "COLOUR name='defaultCirc3' rgba='00ff00ff'\nCOLOUR name='defaultCirc4' rgba='ffffffff'\n";

// The buffer starts as "untouched", so a call that writes nothing can be told from one that stores
// a name; the check for index 4 in ColourNamesFollowTheOption depends on this.
std::string colourName(QV_ShapeCirc& circle, int index) {
    char buffer[32] = "untouched";
    circle.getColourName(index, buffer, sizeof buffer);
    return buffer;
}

TEST(CircleShape, ArcMorphsFromMinToMax) {
    ScriptEditor editor;
    editor.load(kCircleColours);
    QV_ShapeCirc circle(&editor.host, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test on the name.
    EXPECT_EQ(std::string(circle.getName()).rfind("Circ ", 0), 0u);
    // Pointers are compared, not channel values: the slots hold the host's own colour objects,
    // found by their default names when the circle is built with a host.
    EXPECT_EQ(circle.getColour(0), editor.host.findColour("defaultCirc1"));
    EXPECT_EQ(circle.getColour(3), editor.host.findColour("defaultCirc4"));
    struct Case {
        float v;
        float inner, outer, start, end;
        std::array<float, 4> colour;
    };
    // The start angle stays put while the end angle runs from -134 to 135, so at 0.25 it is -134 +
    // 0.25 * 269 = -66.75. Both radii grow from 40 to 45, giving 41.25 at the same value.
    const Case cases[] = {
        {0.0f, 40.0f, 40.0f, -135.0f, -134.0f, {1, 0, 0, 1}},
        {0.25f, 41.25f, 41.25f, -135.0f, -66.75f, {0.5f, 0, 0.5f, 1}},  // halfway Start to Mid
        {0.5f, 42.5f, 42.5f, -135.0f, 0.5f, {0, 0, 1, 1}},              // Mid alone
        {1.0f, 45.0f, 45.0f, -135.0f, 135.0f, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps the call counts below to a single paint.
        RecordingContext context;
        circle.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, c.v, 1.0f);
        const auto arcs = context.of("fillArc");
        ASSERT_EQ(arcs.size(), 1u) << c.v;
        EXPECT_NEAR(arcs[0].points[0].x, 50.0f, 1e-5);
        EXPECT_NEAR(arcs[0].numbers[0], c.inner, 1e-4) << c.v;
        EXPECT_NEAR(arcs[0].numbers[1], c.outer, 1e-4) << c.v;
        EXPECT_NEAR(arcs[0].numbers[2], c.start, 1e-4) << c.v;
        EXPECT_NEAR(arcs[0].numbers[3], c.end, 1e-4) << c.v;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(arcs[0].colour[size_t(i)], c.colour[size_t(i)], 1e-6) << c.v;
        // The pointer runs from the inner to the outer radius at the end angle.
        const auto lines = context.of("drawLine");
        // Exactly one line is expected because the Pip slot is filled; the circle without colours
        // in the next test draws none.
        ASSERT_EQ(lines.size(), 1u);
        // The factor is pi / 180. Angle 0 points up and grows clockwise while y grows downwards,
        // so x adds the sine and y subtracts the cosine: at v = 0.5 the tip lies at about (50.37,
        // 7.50).
        const float a = c.end * 0.017453292f;
        EXPECT_NEAR(lines[0].points[1].x, 50.0f + c.outer * std::sin(a), 1e-3);
        EXPECT_NEAR(lines[0].points[1].y, 50.0f - c.outer * std::cos(a), 1e-3);
        EXPECT_EQ(lines[0].numbers[0], 1.0f);
    }
}

TEST(CircleShape, AlphaFadesTheBlendAndZeroDrawsNothing) {
    ScriptEditor editor;
    editor.load(kCircleColours);
    QV_ShapeCirc circle(&editor.host, 0);
    RecordingContext faded;
    // At 0.25 the colour is a blend of two stops, so the alpha of 0.5 has to reach a mixed colour
    // and not just a plain one.
    circle.paintShape(&faded, {0, 0, 100, 100}, nullptr, nullptr, 0.25f, 0.5f);
    ASSERT_EQ(faded.of("fillArc").size(), 1u);
    EXPECT_NEAR(faded.of("fillArc")[0].colour[3], 0.5f, 1e-6);
    // The host's colour is shared with whatever else uses it, so the fade must not be written back
    // to it.
    EXPECT_EQ(editor.host.findColour("defaultCirc1")->getAlpha(), 1.0f);
    RecordingContext blank;
    circle.paintShape(&blank, {0, 0, 100, 100}, nullptr, nullptr, 0.25f, 0.0f);
    // Both the recorded calls and the pixels are checked, since a paint could reach the pixels
    // through a method the recorder does not note.
    EXPECT_TRUE(blank.calls.empty());
    EXPECT_EQ(blank.countNonZero(), 0);

    // Without colours the arc is opaque black.
    QV_ShapeCirc bare(nullptr, 0);
    RecordingContext black;
    // The alpha of 0.5 does not apply here: with no colour to fade, the arc keeps alpha 1. The
    // empty Pip slot also leaves out the pointer.
    bare.paintShape(&black, {0, 0, 100, 100}, nullptr, nullptr, 0.75f, 0.5f);
    ASSERT_EQ(black.of("fillArc").size(), 1u);
    EXPECT_EQ(black.of("fillArc")[0].colour, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_TRUE(black.of("drawLine").empty());
}

TEST(CircleShape, ColourNamesFollowTheOption) {
    QV_ShapeCirc circle(nullptr, 0);
    const char* const arc[] = {"Start", "Mid", "End", "Pip"};
    const char* const ring[] = {"Outer", "Inner", "none", "none"};
    for (int i = 0; i < 4; ++i) {
        // One circle is switched back and forth, so a name must be worked out from shapeOption at
        // each call. Option 3 has no names of its own and falls back to numbered ones, such as
        // "Colour 2".
        circle.shapeOption = 0;
        EXPECT_EQ(colourName(circle, i), arc[i]);
        circle.shapeOption = 1;
        EXPECT_EQ(colourName(circle, i), ring[i]);
        circle.shapeOption = 3;
        EXPECT_EQ(colourName(circle, i), "Colour " + std::to_string(i));
    }
    // Index 4 lies past the last slot and must leave the caller's buffer alone.
    EXPECT_EQ(colourName(circle, 4), "untouched");
    // Option 3 draws arcs as option 0 does.
    RecordingContext context;
    // shapeOption is still 3 from the last pass of the loop.
    circle.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.5f, 1.0f);
    EXPECT_EQ(context.of("fillArc").size(), 1u);
}

TEST(CircleShape, RingOptionDrawsRoundedSegmentsPerFilledSlot) {
    ScriptEditor editor;
    // These names differ from the default circle colours, so both slots stay empty until setColour
    // fills them.
    editor.load("COLOUR name='outer' rgba='ff0000ff'\nCOLOUR name='inner' rgba='0000ffff'\n");
    QV_ShapeCirc circle(&editor.host, 0);
    circle.shapeOption = 1;
    // The ring takes its size from the Min radii even though the value is 1: innerMin gives 40 and
    // outerMin 45, while the Max pair would give 45 twice and leave no thickness.
    circle.angleMin = 135.0f;
    circle.outerMin = 0.45f;
    circle.setColour(1, editor.host.findColour("inner"));
    RecordingContext context;
    circle.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 1.0f, 1.0f);
    const auto rings = context.of("fillSplines");
    ASSERT_EQ(rings.size(), 1u);
    // Only slot 1 is filled, so the one segment is the inner ring, in blue.
    EXPECT_EQ(rings[0].colour, (std::array<float, 4>{0, 0, 1, 1}));
    // The path starts on the outer edge of the inner ring at the start angle: ring radius 42.5, width 5 * 50 %.
    const float a = -135.0f * 3.1415927f / 180.0f;
    // Half of the 2.5 width is added to the middle radius: 42.5 + 1.25 = 43.75. At -135 degrees
    // the point lies down and to the left, near (19.06, 80.94).
    EXPECT_NEAR(rings[0].points[0].x, 50.0f + 43.75f * std::sin(a), 1e-3);
    EXPECT_NEAR(rings[0].points[0].y, 50.0f - 43.75f * std::cos(a), 1e-3);
    EXPECT_GT(context.countNonZero(), 0);

    // Filling slot 0 adds the outer ring, so one fillSplines call is made for each filled slot.
    circle.setColour(0, editor.host.findColour("outer"));
    RecordingContext both;
    circle.paintShape(&both, {0, 0, 100, 100}, nullptr, nullptr, 0.5f, 1.0f);
    EXPECT_EQ(both.of("fillSplines").size(), 2u);
}

TEST(CircleShape, AnglesAndRadiusLinesAddressFourFields) {
    ScriptEditor editor;
    // The ids count from 0: angles id 2 is rotateMax and radius id 3 is outerMax. Id 4 is one past
    // the end and must be ignored.
    editor.load("GRAPHIC name='C' path='1' type='circ'\n"
                "GR_PROPERTY graphic='C' name='angles' id='2' value='-90'\n"
                "GR_PROPERTY graphic='C' name='angles' id='4' value='99'\n"
                "GR_PROPERTY graphic='C' name='radius' id='3' value='0.3'\n");
    auto* circle = ShapeFixtures::shapeNamed<QV_ShapeCirc>(editor, "C");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->rotateMax, -90.0f);
    EXPECT_EQ(circle->outerMax, 0.3f);
    // Together with the exact check of rotateMax above, this shows that the value 99 landed in
    // none of the four angle fields.
    for (float field : {circle->rotateMin, circle->angleMin, circle->angleMax})
        EXPECT_NE(field, 99.0f);
    const std::string text = ShapeFixtures::scriptOf(*circle);
    // The text is searched as one unbroken run, so the order of the lines counts as well as their
    // values. The two changed fields appear under their own names first, then all eight angles and
    // radii follow, unchanged ones included, with two decimals.
    EXPECT_NE(text.find("\nGR_PROPERTY graphic='C' name='Rotate Max' id='0' value='-90.00'"
                        "\nGR_PROPERTY graphic='C' name='Outer Max' id='0' value='0.30'"
                        "\nGR_PROPERTY graphic='C' name='angles' id='0' value='-135.00'"
                        "\nGR_PROPERTY graphic='C' name='angles' id='1' value='1.00'"
                        "\nGR_PROPERTY graphic='C' name='angles' id='2' value='-90.00'"
                        "\nGR_PROPERTY graphic='C' name='angles' id='3' value='270.00'"
                        "\nGR_PROPERTY graphic='C' name='radius' id='0' value='0.40'"
                        "\nGR_PROPERTY graphic='C' name='radius' id='1' value='0.40'"
                        "\nGR_PROPERTY graphic='C' name='radius' id='2' value='0.45'"
                        "\nGR_PROPERTY graphic='C' name='radius' id='3' value='0.30'"),
              std::string::npos)
        << text;
}

}  // namespace

}  // namespace CircleShapeTests
