// The scaling-curve view: its record, point positions, drags that keep the points ordered, the point hint, the
// "scaleVal" property and the "secondary" entry; and both controls made by their type names from a script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Envelopes/MultiStageFixtures.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace MultiStageFixtures {

namespace Scale4Tests {

namespace {

// Bounds 137 x 73: the plot spans x 5 to 132 and y 5 to 68.
constexpr float kPlotLeft = 5, kPlotRight = 132, kPlotTop = 5;

// Unpacks a curve word into its four point values through QV_ScaleCurves::field, point 0 from the
// highest byte. Bit 7 of a byte is no part of the value, so 0x30405060 and 0xB0C0D0E0 both give
// 48, 64, 80, 96.
std::vector<int> inputsOf(uint32_t word) {
    std::vector<int> points;
    for (int i = 0; i < 4; ++i) points.push_back(QV_ScaleCurves::field(word, i));
    return points;
}

// Returns what outputProperties writes to a file as a string, so that a test can search it for a
// property or for its absence.
std::string propertiesText(QV_ViewControl& control) {
    return writtenScriptText([&control](FILE* file) { control.outputProperties(file); });
}

// Joins label and value text of the editor's hint record 0 into one string to compare. Without a
// record the result is empty, so a missing hint fails the comparison instead of crashing the test.
std::string hintOf(StageEditor& editor) {
    const QV_InfoDisplayRecord* hint = editor.host.getInfoDisplayRecord(0);
    return hint ? hint->getLabel() + " / " + hint->getValueText() : "";
}

}  // namespace

TEST(Scale4, DefaultKeyCurveLiesFlatAtTheTopFromEdgeToEdge) {
    StageEditor editor;
    QV_View_Scale4* scale = editor.scale();
    // The colours must be set before painting, because the marks below are picked out by colour
    // name.
    editor.colourSlots(*scale, {0x202020FFu, 0x808080FFu, 0xFFFFFFFFu, 0x40C0FFFFu, 0, 0, 0, 0x204060FFu});
    RecordingContext context;
    paint(*scale, context);
    EXPECT_EQ(inputsOf(scale->scaleCurves.keyInputs), (std::vector<int>{48, 64, 80, 96}));
    int lines = 0;
    for (const RecordingContext::Mark& mark : context.marks) {
        if (mark.kind == "line" && mark.colour == "Line") {
            ++lines;
            EXPECT_FLOAT_EQ(mark.a.y, kPlotTop);
            EXPECT_FLOAT_EQ(mark.b.y, kPlotTop);
        }
        if (mark.kind == "path" && mark.colour == "Fill") {
            EXPECT_EQ(mark.count, 8);
            EXPECT_FLOAT_EQ(mark.a.x, kPlotLeft);
            EXPECT_FLOAT_EQ(mark.a.y, kPlotTop);
        }
    }
    // Four points give three lines between neighbours, and one more runs from each outer point to
    // its edge of the plot.
    EXPECT_EQ(lines, 5);
    // Note 48 lies 28 of the 90 notes from the left edge.
    EXPECT_NEAR(scale->pointPosition(0).x, kPlotLeft + 28.0f / 90.0f * 127.0f, 1e-3);
    // Note 96 is 76 notes above the axis start at 20, which puts it about 107.2 pixels into the
    // 127 pixel wide plot.
    EXPECT_NEAR(scale->pointPosition(3).x, kPlotLeft + 76.0f / 90.0f * 127.0f, 1e-3);
}

TEST(Scale4, DragsKeepThePointsAscendingWithinTheKeyRange) {
    StageEditor editor;
    QV_View_Scale4* scale = editor.scale();
    // Point 1 dragged 30 pixels right passes point 2 (note 80) and becomes point 2.
    const vecT<float> p1 = scale->pointPosition(1);
    ASSERT_TRUE(scale->mouseDown(p1, 0));
    // Point 1 (note 64) stands at x 67.1, so the pointer ends at 97.1. That is 0.725 of the plot
    // width, or 63.8 of 88 steps, and 21 + 63.8 is cut down to note 84.
    scale->mouseDrag({p1.x + 30, p1.y}, 0);
    EXPECT_EQ(hintOf(editor), "Key Scale / C4 -> 127") << "the grab follows the point past its neighbour";
    scale->mouseUp({p1.x + 30, p1.y}, 0);
    // The old point 2 (note 80) has moved down to index 1 and the dragged point took index 2, so
    // the inputs still ascend.
    EXPECT_EQ(inputsOf(editor.engine.curves().keyInputs), (std::vector<int>{48, 80, 84, 96}));
    EXPECT_EQ(editor.engine.curves().keyOutputs, 0x7F7F7F7Fu);

    struct Case {
        int point;
        float dx, dy;
        int input, output;
    };
    // Upright drags re-read the input from the shown position: the key axis shows notes 20 to 110, a drag maps
    // its width onto 88 steps from note 21.
    for (const Case& c :
         {Case{0, -500, 0, 21, 127}, Case{3, 500, 0, 109, 127}, Case{3, 0, 31.5f, 108, 64}, Case{3, 0, 500, 107, 0}}) {
        // The position is read anew in each pass because the cases build on each other: the last
        // two start from where the case before left point 3.
        const vecT<float> p = scale->pointPosition(c.point);
        ASSERT_TRUE(scale->mouseDown(p, 0));
        // No mouseDrag comes between press and release, so mouseUp itself has to apply the final
        // position.
        scale->mouseUp({p.x + c.dx, p.y + c.dy}, 0);
        // For the third case note 109 is shown at 89/90 of the width. Reading that back gives
        // 87.02 of 88 steps, so 21 + 87.02 becomes 108, and the same step takes the fourth case
        // from 108 to 107.
        EXPECT_EQ(QV_ScaleCurves::field(scale->scaleCurves.keyInputs, c.point), c.input) << c.dx << " " << c.dy;
        // A drag of 31.5 pixels is half the plot height of 63, so the output falls from 127 to
        // 63.5 and is stored as 64. Larger distances are held at the plot's edge.
        EXPECT_EQ(QV_ScaleCurves::field(scale->scaleCurves.keyOutputs, c.point), c.output) << c.dx << " " << c.dy;
    }

    // A press beside every point takes none, and the drags after it change nothing.
    const QV_ScaleCurves before = scale->scaleCurves;
    EXPECT_FALSE(scale->mouseDown({70, 60}, 0));
    scale->mouseDrag({90, 40}, 0);
    scale->mouseUp({90, 40}, 0);
    EXPECT_EQ(std::memcmp(&scale->scaleCurves, &before, sizeof before), 0);
}

TEST(Scale4, EditClearsBitSevenOfTheEditedCurveOnly) {
    StageEditor editor;
    QV_View_Scale4* scale = editor.scale();
    // The key inputs are the default bytes with bit 7 set, for example 0xB0 = 0x80 + 48.
    QV_ScaleCurves loud{0xB0C0D0E0u, 0xFFFFFFFFu, 0x90A0B0C0u, 0xFFFFFFFFu};
    scale->setParameterValue(0, &loud);
    EXPECT_EQ(inputsOf(scale->scaleCurves.keyInputs), (std::vector<int>{48, 64, 80, 96}));
    const vecT<float> p0 = scale->pointPosition(0);
    ASSERT_TRUE(scale->mouseDown(p0, 0));
    // Releasing where the press was still rewrites the key curve. Point 0 keeps its note: 28/90 of
    // the width is 27.4 steps, and 21 + 27.4 gives 48 again.
    scale->mouseUp(p0, 0);
    const QV_ScaleCurves& sent = editor.engine.curves();
    EXPECT_EQ(sent.keyInputs, 0x30405060u);
    EXPECT_EQ(sent.keyOutputs, 0x7F7F7F7Fu);
    // The velocity words come back with bit 7 still set, since the edit was made in key mode.
    EXPECT_EQ(sent.velocityInputs, 0x90A0B0C0u);
    EXPECT_EQ(sent.velocityOutputs, 0xFFFFFFFFu);

    // A block declared larger than the record gives one record; a null value or no parameter changes nothing.
    LogCapture log;
    QV_View_Scale4* wide = editor.scale({0, 100, 137, 73}, kBigScale);
    EXPECT_EQ(log.count("one record of 16 taken"), 1u);
    const QV_ScaleCurves kept = wide->scaleCurves;
    // The null value is tried while the parameter is still connected. The port is taken away only
    // afterwards, so the last call tests a valid value without a parameter.
    wide->setParameterValue(0, nullptr);
    wide->connectParameterPort(0, nullptr);
    wide->setParameterValue(0, &loud);
    EXPECT_EQ(std::memcmp(&wide->scaleCurves, &kept, sizeof kept), 0);
}

TEST(Scale4, PointHintsInKeyAndVelocityMode) {
    StageEditor editor;
    QV_View_Scale4* scale = editor.scale();
    // The arguments are input and output. Note names count from C2 at note 60, so 61 is C#2, 80 is
    // G#3 and 84 is C4.
    scale->showPointHint(61, 100);
    EXPECT_EQ(hintOf(editor), "Key Scale / C#2 -> 100");
    scale->showPointHint(60, 5);
    EXPECT_EQ(hintOf(editor), "Key Scale / C2 -> 5");

    scale->velocityMode = 1;
    const vecT<float> p1 = scale->pointPosition(1);
    // In velocity mode the 127 pixels cover inputs 0 to 127, one pixel per step, so input 64 lies
    // 64 pixels in.
    EXPECT_NEAR(p1.x, kPlotLeft + 64.0f, 1e-3);
    ASSERT_TRUE(scale->mouseDown(p1, 0));
    EXPECT_EQ(hintOf(editor), "Velocity Scale / Vel64 -> 127");
    // The release lies beyond the right edge, so the input is held at 127. Point 1 thereby passes
    // both points to its right, which is why the result is read from index 3.
    scale->mouseUp({kPlotRight + 50, p1.y}, 0);
    EXPECT_EQ(QV_ScaleCurves::field(editor.engine.curves().velocityInputs, 3), 127);
    EXPECT_EQ(editor.engine.curves().keyInputs, 0x30405060u);

    // Hovering shows the point under the pointer once, and leaving clears it.
    scale->velocityMode = 0;
    editor.colourSlots(*scale, {0x202020FFu, 0x808080FFu, 0xFFFFFFFFu, 0x40C0FFFFu, 0, 0, 0, 0x204060FFu});
    // The picture with no point hovered, against which the later ones are compared.
    const std::vector<uint32_t> plain = pixelsOf(*scale);
    EXPECT_TRUE(scale->mouseEnter(scale->pointPosition(2), 0));
    EXPECT_NE(pixelsOf(*scale), plain) << "the hovered point is drawn larger";
    EXPECT_EQ(hintOf(editor), "Key Scale / G#3 -> 127");
    scale->mouseMoved({70, 60}, 0);
    EXPECT_EQ(pixelsOf(*scale), plain) << "away from the points none is hovered";
    scale->mouseMoved(scale->pointPosition(0), 0);
    EXPECT_NE(pixelsOf(*scale), plain);
    scale->mouseLeave();
    EXPECT_EQ(pixelsOf(*scale), plain);
}

TEST(Scale4, ScaleValPropertyAndTheSecondaryEntry) {
    StageEditor editor;
    ChoosingMenus& menus = editor.host.choosing;
    QV_View_Scale4* scale = editor.scale();
    scale->setName("Vel");
    // The property is written only in velocity mode; in key mode the script text leaves it out.
    EXPECT_EQ(propertiesText(*scale).find("scaleVal"), std::string::npos);
    scale->setProperty("scaleVal", 0, "YES");
    EXPECT_EQ(scale->velocityMode, 1);
    EXPECT_NE(propertiesText(*scale).find("\nPROPERTY control='Vel' name='scaleVal' id='0' value='YES'"),
              std::string::npos);

    scale->performEditMenu({10, 10}, true);
    const ChoosingMenus::Item* secondary = menus.find("secondary");
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->value, 0x10005);
    // The flags show the mode at the time the menu is built: 0x60000 with velocity mode on,
    // 0x20000 with it off, so bit 0x40000 marks the entry as set.
    EXPECT_EQ(secondary->flags, 0x60000);
    EXPECT_EQ(menus.items.front().text, "Vel");
    menus.choice = "secondary";
    // The menu now answers with the "secondary" entry, which switches velocity mode back from 1 to
    // 0.
    scale->performEditMenu({10, 10}, true);
    EXPECT_EQ(scale->velocityMode, 0);
    EXPECT_EQ(propertiesText(*scale).find("scaleVal"), std::string::npos);
    scale->performEditMenu({10, 10}, true);
    // The entry is looked up again because the earlier pointer belongs to a previous menu.
    EXPECT_EQ(menus.find("secondary")->flags, 0x20000);
}

TEST(Scale4, ScriptCreatesBothTypesWithTheirAttributes) {
    StageEditor editor;
    // Registration has to come first, as the loop finds the types by name in the records it fills.
    editor.host.registerControlTypes();
    struct Type {
        const char* name;
        float width, height;
        int attributes;
    };
    for (const Type& t : {Type{"MultiStage", 200, 100, 5}, Type{"Scale4", 132, 68, 3}}) {
        QV_ControlTypeInfo* info = QV_ControlTypeRecords::find(t.name);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->create, nullptr) << t.name;
        EXPECT_EQ(info->defaultWidth, t.width);
        EXPECT_EQ(info->defaultHeight, t.height);
        std::unique_ptr<QV_ViewControl> made(
            info->create(&editor.host, {0, 0, info->defaultWidth, info->defaultHeight}));
        EXPECT_STREQ(made->getTypeName(), t.name);
        // rfind with position 0 matches at the start only, so this checks that a new control's
        // name begins with its type name and a space.
        EXPECT_EQ(std::string(made->getName()).rfind(std::string(t.name) + " ", 0), 0u) << made->getName();
        QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
        // getAttributeNames fills the array and returns how many entries it used; the array has
        // room for the interface's maximum.
        EXPECT_EQ(made->getAttributeNames(properties), t.attributes) << t.name;
        made->setProperty("dot shape", 0, "circle");
        made->setProperty("line width", 0, "2.5");
    }
    QV_View_MultiStage* stage = editor.stage({0});
    // Properties arrive as script text and are converted by the control: "3" to an integer,
    // "circle" to dot shape 1 and "40" to a float.
    stage->setProperty("layerOffset", 0, "3");
    stage->setProperty("dot shape", 0, "circle");
    stage->setProperty("alpha icon off", 0, "40");
    EXPECT_EQ(stage->layerOffset, 3);
    EXPECT_EQ(stage->dotShape, 1);
    EXPECT_FLOAT_EQ(stage->alphaIconOff, 40.0f);
}

}  // namespace Scale4Tests

}  // namespace MultiStageFixtures
