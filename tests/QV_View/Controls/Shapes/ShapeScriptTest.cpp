// Shapes in the GUI script: made by type name, configured and written back by their lines, colour slots by name,
// and the colour broadcasts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "QV_View/Controls/Shapes/QV_CaptionRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_ShapeFactory.h"
#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeStar.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace ShapeScriptTests {

using ScriptFixture::ScriptEditor;
using ShapeFixtures::scriptOf;
using ShapeFixtures::shapeNamed;

namespace {

// Walks the host's linked list of graphics from its root; an empty list gives 0.
int countGraphics(QV_ViewMan& host) {
    int count = 0;
    for (QV_Graphic* g = host.getGraphicsRoot(); g; g = g->getNextInList()) ++count;
    return count;
}

// Each key must give a shape that returns the same text as its type name. Saving and loading
// depend on this, since the type name is what the script line carries.
TEST(ShapeScript, FactoryKnowsExactlyItsKeys) {
    struct Key {
        const char* type;
        const char* namePrefix;  // null: keeps the graphic's "Shape N"
    };
    const Key keys[] = {{"circ", "Circ "},         {"rotate tri", nullptr},      {"rounded rect", "Rounded Rect "},
                        {"captioned rect", "Captioned Rect "}, {"star shape", "Star Shape "}, {"tick ring", "Tick Ring "},
                        {"miter test", nullptr},   {"ring test", nullptr}};
    ScriptEditor editor;
    for (const Key& key : keys) {
        // The shape is not added to the host, so the test owns it and deletes it at the end of
        // each round.
        std::unique_ptr<QV_Shape> shape(createShape(key.type, &editor.host, 0));
        ASSERT_NE(shape, nullptr) << key.type;
        EXPECT_STREQ(shape->getTypeName(), key.type);
        EXPECT_EQ(shape->getBitmapFlag(), QV_Shape::kShapeKind);
        EXPECT_EQ(shape->getWidth(), 256.0f);
        EXPECT_TRUE(shape->isScalable());
        const std::string prefix = key.namePrefix ? key.namePrefix : "Shape ";
        // A search that may match at position 0 alone, so this asks whether the name begins with
        // the prefix.
        EXPECT_EQ(std::string(shape->getName()).rfind(prefix, 0), 0u) << shape->getName();
    }
    LogCapture log;
    // The match is exact: other capitals, a trailing space or an empty text give null. So does
    // "hexarect", although a shape with that type name exists.
    for (const char* type : {"hexarect", "Cell Shape", "Circ", "circ ", "", "colour swatch"})
        EXPECT_EQ(createShape(type, &editor.host, 0), nullptr) << type;
    EXPECT_EQ(createShape(nullptr, &editor.host, 0), nullptr);
    // Unknown types are turned down without a word in the log, and so is a null type.
    EXPECT_EQ(log.text(), "");
}

// The second line for K1 changes nothing: the path stays 1 and the shape stays a circle. The
// unknown type makes no graphic, and the property line addressed to it is passed over silently.
TEST(ShapeScript, GraphicLinesCreateShapesOnceAndUnknownTypesNothing) {
    ScriptEditor editor;
    LogCapture log;
    editor.load("GRAPHIC name='K1' path='1' type='circ'\n"
                "GRAPHIC name='K1' path='3' type='rounded rect'\n"
                "GR_PROPERTY graphic='K1' name='Rotate Min' id='0' value='-90'\n"
                "GRAPHIC name='R' path='1' type='roundrect'\n"
                "GR_PROPERTY graphic='R' name='radius' id='0' value='0.5'\n");
    auto* circle = shapeNamed<QV_ShapeCirc>(editor, "K1");
    ASSERT_NE(circle, nullptr);
    EXPECT_STREQ(circle->getName(), "K1");
    EXPECT_EQ(circle->getPathIndex(), 1);
    EXPECT_EQ(circle->rotateMin, -90.0f);
    EXPECT_EQ(editor.host.findGraphic("R"), nullptr);
    EXPECT_EQ(countGraphics(editor.host), 1);
    EXPECT_EQ(log.text(), "");
}

TEST(ShapeScript, RoundedRectWritesItsOwnLinesAndColours) {
    ScriptEditor editor;
    editor.load("COLOUR name='red' rgba='ff0000ff'\nGRAPHIC name='Box' path='1' type='rounded rect'\n");
    auto* box = shapeNamed<QV_RoundRect>(editor, "Box");
    ASSERT_NE(box, nullptr);
    // The expected text is split where colour lines go, after the common properties and before the
    // shape's own.
    const std::string head =
        "\n\nGRAPHIC name='Box' path='1' type='rounded rect'"
        "\nGR_PROPERTY graphic='Box' name='width' id='0' value='256.00'"
        "\nGR_PROPERTY graphic='Box' name='height' id='0' value='256.00'"
        "\nGR_PROPERTY graphic='Box' name='scalable' id='0' value='yes'";
    const std::string tail =
        "\nGR_PROPERTY graphic='Box' name='border' id='0' value='0.10'"
        "\nGR_PROPERTY graphic='Box' name='radius' id='0' value='0.10'";
    // No slot is filled yet, and empty slots write no line.
    EXPECT_EQ(scriptOf(*box), head + tail);
    editor.load("GR_PROPERTY graphic='Box' name='colour' id='1' value='red'\n");
    EXPECT_EQ(scriptOf(*box), head + "\nGR_PROPERTY graphic='Box' name='colour' id='1' value='red'" + tail);
}

// A shape with one fine descriptor: the writer's choice of decimals.
class FineShape : public QV_Shape {
public:
    using QV_Shape::QV_Shape;
    // Fills two descriptors and returns their number. They point at the fields below, and the last
    // argument is the step that sets the number of decimals.
    int getAttributeNames(QV_View_Property* out) override {
        out[0] = QV_View_Property::floatValue("fine", &fine, 0.0f, 1.0f, 0.0f, 0.001f);
        out[1] = QV_View_Property::floatValue("coarse", &coarse, 0.0f, 1.0f, 0.0f, 0.01f);
        return 2;
    }
    // Without colour slots the shape has no colour lines to write.
    int getNumColours() const override { return 0; }
    float fine = 0.25f;
    float coarse = 0.25f;
};

// Both fields hold 0.25, so the difference comes from the step alone: 0.001 gives five decimals
// and 0.01 gives two.
TEST(ShapeScript, DescriptorsAreWrittenWithTheirStepsDecimals) {
    ScriptEditor editor;
    FineShape shape(&editor.host, 0);
    shape.setName("F");
    const std::string text = scriptOf(shape);
    EXPECT_NE(text.find("\nGR_PROPERTY graphic='F' name='fine' id='0' value='0.25000'"), std::string::npos) << text;
    EXPECT_NE(text.find("name='coarse' id='0' value='0.25'"), std::string::npos) << text;
}

// Each shape is loaded with some values changed, saved, loaded into a second editor and saved
// again, and the two texts must be equal. A value that was written but not read back would fall to
// its initial value and show up in the second text.
TEST(ShapeScript, EveryTypeSurvivesASaveLoadSave) {
    const char* const colours = "COLOUR name='red' rgba='ff0000ff'\nCOLOUR name='blue' rgba='0000ffff'\n";
    struct Case {
        const char* type;
        // Values differ from the initial ones on purpose, as a lost initial value could not be
        // noticed.
        const char* lines;  // changes from the initial values, addressed to 'S'
    };
    const Case cases[] = {
        {"circ", "GR_PROPERTY graphic='S' name='angles' id='3' value='200'\n"
                 "GR_PROPERTY graphic='S' name='Shape Option' id='0' value='1'\n"
                 "GR_PROPERTY graphic='S' name='colour' id='2' value='red'\n"},
        {"rotate tri", "GR_PROPERTY graphic='S' name='arrowAngle' id='0' value='45'\n"
                       "GR_PROPERTY graphic='S' name='maxAngle' id='0' value='150'\n"},
        {"rounded rect", "GR_PROPERTY graphic='S' name='radius' id='0' value='0.3'\n"
                         "GR_PROPERTY graphic='S' name='Hue' id='0' value='0.5'\n"},
        {"captioned rect", "GR_PROPERTY graphic='S' name='caption' id='0' value='20'\n"
                           "GR_PROPERTY graphic='S' name='colour' id='3' value='blue'\n"},
        {"star shape", "GR_PROPERTY graphic='S' name='edgeBow' id='0' value='30'\n"},
        {"tick ring", "GR_PROPERTY graphic='S' name='numDivs' id='0' value='2'\n"
                      "GR_PROPERTY graphic='S' name='divWidth' id='0' value='1'\n"},
        {"miter test", "GR_PROPERTY graphic='S' name='y3' id='0' value='10'\n"},
        {"ring test", "GR_PROPERTY graphic='S' name='Radius' id='0' value='4.5'\n"},
    };
    for (const Case& c : cases) {
        ScriptEditor first;
        first.load(std::string(colours) + "GRAPHIC name='S' path='1' type='" + c.type + "'\n" + c.lines);
        QV_Graphic* shape = first.host.findGraphic("S");
        ASSERT_NE(shape, nullptr) << c.type;
        const std::string saved = scriptOf(*shape);
        ScriptEditor second;
        // The saved text has the shape's lines alone, so the colours it refers to by name must be
        // loaded again, and ahead of it.
        second.load(std::string(colours) + saved);
        ASSERT_NE(second.host.findGraphic("S"), nullptr) << c.type;
        EXPECT_EQ(scriptOf(*second.host.findGraphic("S")), saved) << c.type;
    }
}

// Slot 3 is not one the triangle uses, so its line is ignored and nothing is written back for it.
TEST(ShapeScript, ColourLinesFillUsedSlotsOnly) {
    ScriptEditor editor;
    editor.load("COLOUR name='red' rgba='ff0000ff'\n"
                "GRAPHIC name='T' path='1' type='rotate tri'\n"
                "GR_PROPERTY graphic='T' name='colour' id='0' value='red'\n"
                "GR_PROPERTY graphic='T' name='colour' id='3' value='red'\n");
    auto* triangle = shapeNamed<QV_ShapeRotateTri>(editor, "T");
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->getColour(0), editor.host.findColour("red"));
    EXPECT_EQ(triangle->getColour(3), nullptr);
    EXPECT_EQ(scriptOf(*triangle).find("id='3'"), std::string::npos);
    // An unknown colour name is not ignored: it empties the slot that held red.
    editor.load("GR_PROPERTY graphic='T' name='colour' id='0' value='nowhere'\n");
    EXPECT_EQ(triangle->getColour(0), nullptr);
}

// The refused text leaves the field at its initial value and is logged with the shape, the text
// and the property. The lines cover a descriptor, an indexed property, the common width and two
// shapes with their own lists.
TEST(ShapeScript, NumbersThatAreNotFiniteAreRefused) {
    ScriptEditor editor;
    editor.load("GRAPHIC name='C' path='1' type='circ'\nGRAPHIC name='S' path='1' type='star shape'\n"
                "GRAPHIC name='B' path='1' type='rounded rect'\n");
    LogCapture log;
    // 1e39 is an ordinary number as a double but lies above the largest float, about 3.4e38, so it
    // counts as not finite here.
    for (const char* value : {"nan", "inf", "-inf", "1e39"})
        editor.load(std::string("GR_PROPERTY graphic='C' name='Rotate Min' id='0' value='") + value + "'\n" +
                    "GR_PROPERTY graphic='C' name='angles' id='1' value='" + value + "'\n" +
                    "GR_PROPERTY graphic='C' name='width' id='0' value='" + value + "'\n" +
                    "GR_PROPERTY graphic='S' name='numEdges' id='0' value='" + value + "'\n" +
                    "GR_PROPERTY graphic='B' name='radius' id='0' value='" + value + "'\n");
    auto* circle = shapeNamed<QV_ShapeCirc>(editor, "C");
    EXPECT_EQ(circle->rotateMin, -135.0f);
    // The 'angles' line with id 1 is the one that would have changed this field.
    EXPECT_EQ(circle->angleMin, 1.0f);
    EXPECT_EQ(circle->getWidth(), 256.0f);
    EXPECT_EQ(shapeNamed<QV_ShapeStar>(editor, "S")->numEdges, 5.0f);
    EXPECT_EQ(shapeNamed<QV_RoundRect>(editor, "B")->radius, 0.1f);
    EXPECT_TRUE(log.contains("ERROR(QV_Shape::readProperty): C refuses 'nan' for Rotate Min")) << log.text();
    EXPECT_TRUE(log.contains("ERROR(QV_Shape::readProperty): S refuses '1e39' for numEdges")) << log.text();
}

TEST(ShapeScript, ColourChangesReachControlsOnlyForUsedSlots) {
    ScriptEditor editor;
    editor.load("COLOUR name='a' rgba='ff0000ff'\nCOLOUR name='b' rgba='00ff00ff'\n"
                "GRAPHIC name='C' path='1' type='circ'\n"
                "GR_PROPERTY graphic='C' name='colour' id='2' value='a'\n"
                "GR_PROPERTY graphic='C' name='colour' id='3' value='a'\n");
    auto* circle = shapeNamed<QV_ShapeCirc>(editor, "C");
    ASSERT_NE(circle, nullptr);
    // Set directly because slot 5 is one the circle does not use. The slot does hold the colour,
    // yet a change of that colour must not reach the controls.
    circle->setColour(5, editor.host.findColour("b"));
    ShapeFixtures::ChangeListener listener(editor.host, circle);
    circle->receiveMessage(nullptr, QV_ControlMessage::kColourChanged, 0, editor.host.findColour("a"));
    // Slots 2 and 3 both hold the colour, but one message causes one change and not one for each
    // slot.
    EXPECT_EQ(listener.changes, 1);
    circle->receiveMessage(nullptr, QV_ControlMessage::kColourChanged, 0, editor.host.findColour("b"));
    // The count is still 1 from before, so the message for the unused slot added nothing.
    EXPECT_EQ(listener.changes, 1);
}

// The second colour is an element of the first and goes with it when the parent is deleted. Slots
// holding either must become null, or the shape would paint with a deleted object.
TEST(ShapeScript, DeletingAColourEmptiesTheSlotsHoldingIt) {
    ScriptEditor editor;
    editor.load("COLOUR name='gone' rgba='ff0000ff'\nCOL_ELEMENT name='goneEnd' parent='gone' rgba='0000ffff' "
                "location='1'\nCOLOUR name='kept' rgba='00ff00ff'\n"
                "GRAPHIC name='C' path='1' type='circ'\n"
                "GR_PROPERTY graphic='C' name='colour' id='1' value='kept'\n"
                "GR_PROPERTY graphic='C' name='colour' id='2' value='gone'\n"
                "GR_PROPERTY graphic='C' name='colour' id='3' value='goneEnd'\n");
    auto* circle = shapeNamed<QV_ShapeCirc>(editor, "C");
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(circle->getColour(3), nullptr);
    // Deleting goes through the host, which is how the circle comes to hear of it.
    editor.host.deleteColour(editor.host.findColour("gone"));
    EXPECT_EQ(circle->getColour(2), nullptr);
    EXPECT_EQ(circle->getColour(3), nullptr);
    EXPECT_EQ(editor.host.findColour("gone"), nullptr);
    EXPECT_EQ(editor.host.findColour("goneEnd"), nullptr);
    // An unrelated colour survives, and slot 1 still holds it for the painting below.
    ASSERT_NE(editor.host.findColour("kept"), nullptr);
    // The end of the sweep paints with the pair (slot 1, slot 2): slot 1 alone now, and no pointer.
    RecordingContext context;
    circle->paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 1.0f, 1.0f);
    ASSERT_EQ(context.of("fillArc").size(), 1u);
    // Index 1 is the green part, and the kept colour is pure green, so the arc is painted with
    // slot 1.
    EXPECT_EQ(context.of("fillArc")[0].colour[1], 1.0f);
    EXPECT_TRUE(context.of("drawLine").empty());
}

}  // namespace

}  // namespace ShapeScriptTests
