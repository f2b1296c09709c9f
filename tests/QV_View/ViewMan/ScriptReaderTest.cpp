// The GUI script reader: tokenizer edge cases through whole statements, CONTROL placement and parents, look-ups,
// styles, colours, graphics, defaults, and the refusal of script file names that leave the scripts folder.
#include <gtest/gtest.h>

#include "VoxarumFrame/Text/QV_ScriptLine.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "support/LogCapture.h"

namespace ScriptReaderTests {

using ScriptFixture::ScriptEditor;

namespace {

// Each case goes through a full load and is checked on the label, so the test covers the way from
// raw line to stored text and not the tokenizer alone. A fresh editor per case keeps one label's
// text from showing up in the next.
TEST(ScriptReader, QuotingAndCommentsReachStatementsAsWritten) {
    struct Case {
        const char* value;  // as written inside the PROPERTY line
        const char* text;   // what the label holds afterwards
    };
    const Case cases[] = {
        {"'a=b'", "a b"},            // '=' inside quotes becomes a blank
        {"'x//y' more", "x"},       // '//' cuts the line even inside quotes
        {"'p/*c*/q'", "pq"},        // a block comment is skipped inside quotes too
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        ScriptEditor editor;
        editor.load("CONTROL type='Label' name='L' parent='root'\nPROPERTY control='L' name='labeltext' value=" +
                    std::string(c.value) + "\n");
        // Stops here if the CONTROL line made no label, as the next line calls through the
        // pointer.
        ASSERT_NE(editor.findLabel("L"), nullptr);
        EXPECT_STREQ(editor.findLabel("L")->getText(), c.text) << c.value;
    }
}

// The empty quotes give no word at all, so the words are name, value, abc. The word after name is
// "value" and the word after value is "abc": one word answers as the value of the first attribute
// and also serves as the key of the second.
TEST(ScriptReader, EmptyQuotedNameMakesTheNextWordTheName) {
    QV_ScriptLine line;
    const std::string text = "V_PROPERTY name='' value='abc'";
    int position = 0;
    QV_ScriptLine::tokenize(&position, text.c_str(), int(text.size()), &line);
    int found = 0;
    EXPECT_STREQ(QV_ScriptLine::getAttribute(&line, kQV_Attr_GrProperty_Name, &found), "value");
    EXPECT_STREQ(QV_ScriptLine::getAttribute(&line, kQV_Attr_GrProperty_Value, &found), "abc");
}

// A line that starts with a hash, a digit or a lower-case keyword defines no colour, and an
// unknown keyword is passed over without a log line. The valid COLOUR at the end shows that none
// of the lines before it stopped the reading.
TEST(ScriptReader, LinesThatAreNoStatementsDoNothingAndSayNothing) {
    ScriptEditor editor;
    LogCapture log;
    editor.load(
        "// only a comment\r\n"
        "/* a block */\r\n"
        "# COLOUR name='hash' rgba='ff0000ff'\r\n"
        "1 COLOUR name='digit' rgba='ff0000ff'\r\n"
        "\r\n"
        "colour name='lower' rgba='ff0000ff'\r\n"
        "UNKNOWN name='x'\r\n"
        "COLOUR name='kept' rgba='ff0000ff'\r\n");
    EXPECT_EQ(log.text(), "");
    for (const char* name : {"hash", "digit", "lower"}) EXPECT_EQ(editor.host.findColour(name), nullptr) << name;
    EXPECT_NE(editor.host.findColour("kept"), nullptr);
}

// Bounds in a CONTROL line count from the parent's corner, while getBounds answers in the
// coordinates of the whole view. The pane at 100, 50 and the knob at 10, 10 give 110, 60; width
// and height stay 48.
TEST(ScriptReader, ControlLinesPlaceControlsInTheirParents) {
    struct Case {
        const char* extra;
        uint32_t mask;
    };
    // Without a mask a pane takes the child into the layer it shows.
    for (const Case& c : {Case{"", 1u}, Case{" layerMask='3'", 3u}}) {
        ScriptEditor editor;
        editor.load("CONTROL type='Pane' name='P' bounds='100 50 300 200' parent='root'\n"
                    "CONTROL type='Knob' name='K' bounds='10 10 48 48' parent='P'" + std::string(c.extra) + "\n");
        QV_View_Knob* knob = editor.findKnob("K");
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->parent, editor.find("P"));
        const QV_Rect& b = knob->getBounds();
        EXPECT_EQ(b.x, 110.0f);
        EXPECT_EQ(b.y, 60.0f);
        EXPECT_EQ(b.w, 48.0f);
        EXPECT_EQ(b.h, 48.0f);
        // The expected mask is 1 when the line names none, and 3, the two lowest layer bits, when
        // it asks for them.
        EXPECT_EQ(knob->getLayerMask(), c.mask);
        EXPECT_NE(knob->getEditFlags() & QV_ViewControl::kEditable, 0u);
    }
    // Without bounds the line still makes a control, which takes its size from the type.
    ScriptEditor editor;
    editor.load("CONTROL type='Knob' name='D' parent='root'\n");
    EXPECT_EQ(editor.find("D")->getBounds().w, 48.0f);  // the type's default size at (0, 0)
}

TEST(ScriptReader, BoundsWithBrokenEdgesAreLoggedAndKept) {
    struct Case {
        const char* bounds;
        bool logged;
    };
    for (const Case& c : {Case{"0.5 0 10 10", true}, Case{"0.5 0 9.5 10", false}}) {
        ScriptEditor editor;
        LogCapture log;
        editor.load("CONTROL type='Knob' name='K' bounds='" + std::string(c.bounds) + "' parent='root'\n");
        EXPECT_EQ(log.contains("Crazy Bounds - K"), c.logged) << c.bounds;
        EXPECT_EQ(log.contains("Bounds: 0.5"), c.logged) << log.text();
        EXPECT_EQ(editor.find("K")->getBounds().x, 0.5f);
    }
}

// The script is read once from top to bottom, and a line can reach only controls made above it.
// Early names a parent that comes two lines later, so it is logged and hung under the root. The
// PROPERTY for Later has no target yet, and the knob keeps a customSnap of 0 instead of 0.5.
TEST(ScriptReader, ParentsAndPropertiesOfLaterControlsAreNotFound) {
    ScriptEditor editor;
    LogCapture log;
    editor.load("CONTROL type='Knob' name='Early' parent='Late'\n"
                "PROPERTY control='Later' name='customSnap' value='0.5'\n"
                "CONTROL type='Pane' name='Late' parent='root'\n"
                "CONTROL type='Knob' name='Later' parent='Late'\n");
    EXPECT_TRUE(log.contains("CONSISTENCY ERROR: Control Early wants parent Late, but couldn't find it"));
    EXPECT_EQ(editor.find("Early")->parent, editor.host.getRootViewControl());
    EXPECT_EQ(editor.findKnob("Later")->customSnap, 0.0f);
}

// A style is given by name and by its index in the list of styles, here A at 0 and B at 1. The
// index counts only if the style there has the given name. For K1 index 7 is past the end and for
// K2 index 1 is B, so both fall back to the search for A and get 0.3. K3 matches on both and gets
// 0.7.
TEST(ScriptReader, StylesApplyByNameWhenTheirIdDoesNotFit) {
    ScriptEditor editor;
    editor.load("S_PROPERTY style='A' name='customSnap' id='0' value='0.9'\n"  // before any style: nothing
                "ADD_STYLE of='A'\n"
                "S_PROPERTY style='A' name='customSnap' id='0' value='0.3'\n"
                "S_PROPERTY style='A' name='customScale'\n"                    // no value: nothing
                "ADD_STYLE of='B'\n"
                "S_PROPERTY style='B' name='customSnap' id='0' value='0.7'\n"
                "CONTROL type='Knob' name='K1' parent='root'\n"
                "STYLE control='K1' style='A' id='7'\n"                   // beyond the list
                "CONTROL type='Knob' name='K2' parent='root'\n"
                "STYLE control='K2' style='A' id='1'\n"                   // index 1 is B
                "CONTROL type='Knob' name='K3' parent='root'\n"
                "STYLE control='K3' style='B' id='1'\n");
    EXPECT_FLOAT_EQ(editor.findKnob("K1")->customSnap, 0.3f);
    EXPECT_FLOAT_EQ(editor.findKnob("K2")->customSnap, 0.3f);
    EXPECT_FLOAT_EQ(editor.findKnob("K3")->customSnap, 0.7f);
    // The S_PROPERTY without a value must leave the style alone, so the knob shows the untouched
    // 0.
    EXPECT_EQ(editor.findKnob("K1")->customScale, 0.0f);
}

// One script runs through the resource statements, good and faulty ones mixed, so it also shows
// that a faulty line does not keep the later ones from taking effect.
TEST(ScriptReader, ColoursGraphicsAndDefaults) {
    ScriptEditor editor;
    LogCapture log;
    editor.load("COLOUR name='zero' rgba='00000000'\n"
                "COLOUR name='R' rgba='ff0000ff'\n"
                "COLOUR name='R' rgba='00ff00ff'\n"
                "COL_ELEMENT name='R2' parent='R' rgba='0000ffff' location='0.5'\n"
                "GRAPHIC name='Pic' path='0' type='png'\n"
                "GRAPHIC name='Stack' path='2' type='stack'\n"
                "GRAPHIC name='Ring' path='0' type='circ'\n"
                "DEFAULT property='p' value='v'\n"
                "DEFAULT type='t' value='v'\n"
                "DEFAULT type='t' property='p'\n"
                "THEME name='Nowhere'\n"
                "COLOUR name='after' rgba='ffffffff'\n");
    // A COLOUR with rgba 00000000 makes no entry.
    EXPECT_EQ(editor.host.findColour("zero"), nullptr);
    ASSERT_NE(editor.host.findColour("R"), nullptr);
    // R is defined twice. The green channel is 1 only in the second definition, 00ff00ff, so this
    // proves that the later line wins.
    EXPECT_EQ(editor.host.findColour("R")->getRGBA()[1], 1.0f);
    EXPECT_TRUE(editor.host.findColour("R2")->isElement());
    // The png line leaves no graphic behind, while the stack and circ lines around it each make
    // one of their own class.
    EXPECT_EQ(editor.host.findGraphic("Pic"), nullptr);
    auto* ring = dynamic_cast<QV_Shape*>(editor.host.findGraphic("Ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_STREQ(ring->getTypeName(), "circ");
    auto* stack = dynamic_cast<QV_View_StackGraphic*>(editor.host.findGraphic("Stack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getPathIndex(), 2);
    // The three DEFAULT lines each leave out one attribute, in the order type, property, value,
    // and each gets its own message. The last text comes from the THEME line.
    for (const char* line : {"type NULL", "property NULL", "value NULL", "Script doesn't exist, can't load Theme"})
        EXPECT_TRUE(log.contains(line)) << line;
    // This colour stands below the failed THEME line, so finding it shows that reading went on.
    EXPECT_NE(editor.host.findColour("after"), nullptr);
}

// The LISTENER line stands after both controls because its two ends are looked up when the line is
// read.
TEST(ScriptReader, BindingsListenersAndViewProperties) {
    ScriptEditor editor;
    editor.load("CONTROL type='Knob' name='K' parent='root'\n"
                "PARAMETER control='K' port='Knob Value' module='OSC1' parameter='Vol' valuestring='percent'\n"
                "CONTROL type='StandIn' name='D' parent='root'\n"
                "PARAMETER control='D' port='value' module='OSC1' parameter='Vol' valuestring='generic'\n"
                "LISTENER control='D' port='listen' listento='K' extport='Knob Value'\n"
                "V_PROPERTY name='ObjectInstance' id='0' value='321'\n"
                "V_PROPERTY name='Author' id='0' value='Someone'\n");
    QV_View_Knob* knob = editor.findKnob("K");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(knob->getParamInfo(0), nullptr);
    // The converter is reached through the pointer in the next line, so the test has to stop here
    // if the binding set none.
    ASSERT_NE(knob->getPort(0)->converter, nullptr);
    EXPECT_EQ(knob->getPort(0)->converter->getName(), "percent");
    // The valuestring 'generic' leaves the port without a converter, unlike 'percent' on the knob.
    EXPECT_EQ(editor.findStandIn("D")->converter(), nullptr);
    EXPECT_EQ(editor.findStandIn("D")->listenedTo(), knob);
    EXPECT_EQ(editor.host.getObjectInstance(), 321);
    EXPECT_STREQ(editor.host.getAuthor(), "Someone");
}

// With a scripts folder set, the refusal can come only from the names: one climbs out with two
// dots, one is absolute, one does so in an ALTERNATIVE line.
TEST(ScriptReader, ScriptNamesThatLeaveTheScriptsFolderAreRefused) {
    ScriptEditor editor;
    editor.host.setPath(QV_ViewMan::kScriptsFolderPath, "/tmp");
    LogCapture log;
    editor.load("INCLUDE filename='../etc/passwd'\n"
                "INCLUDE filename='/etc/passwd'\n"
                "ALTERNATIVE filename='../x.txt' name='X'\n");
    EXPECT_EQ(log.count("is no plain file name"), 3u);
    // The refusal has to come before any attempt to load, and the refused ALTERNATIVE must not
    // register its theme either.
    EXPECT_FALSE(log.contains("LOADING"));
    EXPECT_EQ(editor.host.findThemeByName("X"), nullptr);
}

}  // namespace

}  // namespace ScriptReaderTests
