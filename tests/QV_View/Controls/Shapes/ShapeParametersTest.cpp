// Nudging shape parameters: through the descriptors (info display 0) and through the shapes' own lists (info
// display 1 and a redraw broadcast).
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace ShapeParametersTests {

using ScriptFixture::ScriptEditor;

namespace {

// The cases run in order on one circle, and each starts from the value the one before left. Shape
// Option goes 0, 0, 4, 0: it is a whole number from 0 to 4, so 0.6 is lost and the larger nudges
// stop at the ends.
TEST(ShapeParameters, DescriptorNudgesClampTruncateAndShowInDisplayZero) {
    ScriptEditor editor;
    auto* circle = new QV_ShapeCirc(&editor.host, 0);
    editor.host.addGraphic(circle);
    ASSERT_EQ(circle->getNumParameters(), 10);
    EXPECT_EQ(circle->findParameter("Rotate Min"), 0);
    // Names are matched with their capitals.
    EXPECT_EQ(circle->findParameter("rotate min"), -1);
    EXPECT_STREQ(circle->getParameterName(10), "none");

    struct Case {
        int index;
        float delta;
        float expected;  // the field afterwards
        const char* label;
        const char* text;
    };
    const Case cases[] = {
        {9, 0.6f, 0.0f, "Shape Option", "0"},            // 0 + 0.6 truncates to 0
        {9, 7.0f, 4.0f, "Shape Option", "4"},            // the maximum
        {9, -9.0f, 0.0f, "Shape Option", "0"},           // the minimum
        {0, -1000.0f, -360.0f, "Rotate Min", "-360.000000"},
        {2, 3.0f, 0.43f, "Inner Min", "0.430000"},       // three steps of 0.01
    };
    for (const Case& c : cases) {
        // The record is first filled with the opposite of what is expected, so the checks below
        // prove that the nudge itself cleared the source and set active.
        QV_InfoDisplayRecord* record = editor.host.getInfoDisplayRecord(0);
        record->source = circle;
        record->active = false;
        circle->nudgeParameter(c.index, c.delta);
        // The fields have different types, and the whole-number option is converted so that one
        // comparison serves all three.
        const float value = c.index == 9 ? float(circle->shapeOption)
                            : c.index == 0 ? circle->rotateMin
                                           : circle->innerMin;
        EXPECT_NEAR(value, c.expected, 1e-6) << c.label << " " << c.delta;
        EXPECT_EQ(record->source, nullptr);
        EXPECT_STREQ(record->label, c.label);
        EXPECT_STREQ(record->valueText, c.text);
        EXPECT_TRUE(record->active);
    }
}

// These shapes keep their own parameter lists. A nudge clamps to the range in the list, writes
// name and value as one text into display 1, names the shape as source and sends one change.
TEST(ShapeParameters, OwnListsNudgeByTheirRulesAndShowInDisplayOne) {
    ScriptEditor editor;
    auto* panel = new QV_CaptionRect(&editor.host, 0);
    auto* box = new QV_RoundRect(&editor.host, 0);
    auto* star = new QV_ShapeStar(&editor.host, 0);
    for (QV_Shape* shape : {static_cast<QV_Shape*>(panel), static_cast<QV_Shape*>(box), static_cast<QV_Shape*>(star)})
        editor.host.addGraphic(shape);

    struct Case {
        QV_Shape* shape;
        int index;
        float delta;
        // Points into the shape, so the loop can read whichever field the case is about.
        const float* field;
        float expected;
        const char* text;
    };
    // The two caption cases build on each other: 200 stops at 100, and 100 - 150 = -50 is then
    // raised to the minimum of 5. The radius starts at 0.1, so 20 steps down end at 0.
    const Case cases[] = {
        {panel, 2, 200.0f, &panel->caption, 100.0f, "caption: 100.00"},
        {panel, 2, -150.0f, &panel->caption, 5.0f, "caption: 5.00"},
        {panel, 0, 5.0f, &panel->border, 0.15f, "border: 0.15"},
        {box, 1, -20.0f, &box->radius, 0.0f, "radius: 0.00"},
        {star, 2, 100.0f, &star->numEdges, 23.0f, "numEdges: 23.00"},
        {star, 5, 2.5f, &star->outlineWidth, 2.5f, "outline: 2.50"},
        {star, 0, -1000.0f, &star->minAngle, -360.0f, "minAngle: -360.00"},
    };
    for (const Case& c : cases) {
        // A new listener for each case, so the count is that of a single nudge.
        ShapeFixtures::ChangeListener listener(editor.host, c.shape);
        QV_InfoDisplayRecord* record = editor.host.getInfoDisplayRecord(1);
        // Set to true so that the false expected below must come from the nudge. Display 0 works
        // the other way round and ends up active.
        record->active = true;
        c.shape->nudgeParameter(c.index, c.delta);
        EXPECT_NEAR(*c.field, c.expected, 1e-6) << c.text;
        EXPECT_EQ(record->source, c.shape);
        EXPECT_STREQ(record->label, "RRParam");
        EXPECT_STREQ(record->valueText, c.text);
        EXPECT_FALSE(record->active);
        EXPECT_EQ(listener.changes, 1) << c.text;
    }

    // An index past the list changes nothing but still reports and redraws.
    EXPECT_STREQ(star->getParameterName(6), "huh?");
    EXPECT_STREQ(box->getParameterName(2), "huh?");
    // The search goes by the name in the list, "outline", and not by the name of the field behind
    // it.
    EXPECT_EQ(star->findParameter("outline"), 5);
    EXPECT_EQ(star->findParameter("outlineWidth"), -1);
    const float edges = star->numEdges;
    ShapeFixtures::ChangeListener listener(editor.host, star);
    // Emptied so that finding the star here again proves the nudge reported, even with an index
    // past the list.
    editor.host.getInfoDisplayRecord(1)->source = nullptr;
    star->nudgeParameter(6, 1.0f);
    EXPECT_EQ(star->numEdges, edges);
    EXPECT_EQ(editor.host.getInfoDisplayRecord(1)->source, star);
    EXPECT_EQ(listener.changes, 1);
}

}  // namespace

}  // namespace ShapeParametersTests
