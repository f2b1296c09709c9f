// What every editor starts with: the standard colours, the control types, converters and cursors registered once
// per process, and the automatic rows of controls for a module's parameters.
#include <gtest/gtest.h>

#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "support/LogCapture.h"

namespace StandardSetupTests {

using ScriptFixture::ScriptEditor;

namespace {

TEST(StandardSetup, ColoursConvertersAndCursors) {
    ScriptEditor editor;
    struct Case {
        const char* name;
        std::array<float, 4> rgba;
    };
    for (const Case& c : {Case{"trans grey", {127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 128 / 255.0f}},
                          Case{"invisible", {0, 0, 0, 0}}, Case{"CC unset", {0, 1, 0, 63 / 255.0f}}}) {
        const QV_Colour* colour = editor.host.findColour(c.name);
        // Has to stop the test, since the loop below reads through the pointer.
        ASSERT_NE(colour, nullptr) << c.name;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour->getRGBA()[size_t(i)], c.rgba[size_t(i)], 1e-6) << c.name;
    }
    for (const char* name : {"generic", "ratio", "msec", "dbval", "onoff", "empty", "onetwo", "bipolarUnipolar", "guideCurve", "pan", "semitones"})
        EXPECT_NE(editor.host.findValueToString(name), nullptr) << name;
    const std::vector<std::string> cursors = editor.host.getCursorNames();
    // An exact count, so registering another cursor means changing this number too.
    EXPECT_EQ(cursors.size(), 12u);
    EXPECT_NE(std::find(cursors.begin(), cursors.end(), "System.OpenHand"), cursors.end());
}

TEST(StandardSetup, TypesAndConvertersRegisterOncePerProcess) {
    ScriptEditor first;
    // Capturing starts after the first editor, so the counts cover the second one alone, whether
    // or not an earlier test has already registered everything.
    LogCapture log;
    ScriptEditor second;
    // The second editor offers every type and converter again and gets one warning for each: 97
    // types and 17 converters. Adding one changes the count.
    EXPECT_EQ(log.count("warning: control type already registered"), 97u);
    EXPECT_EQ(log.count("warning: ValueToStringObject already registered"), 17u);
    // The refused registrations do no harm: the second editor still creates a Knob from the type
    // registered before.
    second.load("CONTROL type='Knob' name='K' parent='root'\n");
    EXPECT_NE(second.find("K"), nullptr);

    QV_ViewControl* knob = first.host.createControl("Knob", nullptr);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getBounds().w, 48.0f);
    // Created directly through the host, so the test deletes it itself.
    delete knob;
    EXPECT_EQ(first.host.createControl("NoSuchType", nullptr), nullptr);
    EXPECT_EQ(first.host.getTypeObjectSize(nullptr), 0u);
    const QV_ControlTypeInfo* type = first.host.getControlsRegistrar()->findControlTypeInfo("Knob");
    // The size is looked up by the type's create function, and a null function gives 0.
    EXPECT_GT(first.host.getTypeObjectSize(type->create), 0u);
    EXPECT_EQ(type->menuCategory, 0);
    EXPECT_EQ(first.host.getControlsRegistrar()->findControlTypeInfo("KnobModCompanion")->menuCategory, 1);
}

TEST(StandardSetup, ParameterControlsFillRows) {
    ScriptEditor editor;
    editor.load("CONTROL type='Pane' name='Rows' bounds='0 0 200 300' parent='root'\n");
    ScriptFixture::ScriptEngine& engine = editor.engine;
    // The 9 is what createParameterControls selects by below, so "X" with 8 gets no control. A to
    // D have 1 after the name and become knobs; with 0 there, a range up to 1 gives a button and
    // one up to 2 a display.
    for (const char* name : {"A", "B", "C", "D"}) engine.add({"MOD", name, 1, 0, 1, 9, ""});
    engine.add({"MOD", "On", 0, 0, 1, 9, "On"});
    engine.add({"MOD", "Three", 0, 0, 2, 9, "1"});
    engine.add({"OTHER", "X", 1, 0, 1, 8, ""});
    // The binding table is sized when the editor starts: a real engine's table never grows afterwards.
    engine.initialize(&editor.host);
    QV_ViewControl* rows = editor.find("Rows");
    editor.host.createParameterControls(rows, 9);

    std::vector<std::string> placed;
    for (QV_Tree* node = rows->firstChild; node; node = node->next) {
        auto* control = dynamic_cast<QV_ViewControl*>(node);
        char line[96];
        std::snprintf(line, sizeof line, "%s %s %.0f,%.0f", control->getTypeName(), control->getParamInfo(0)->shortName,
                      double(control->getBounds().x), double(control->getBounds().y));
        placed.push_back(line);
    }
    // A knob is 48 wide and the next starts 60 further on: 12, 72, 132. A fourth at 192 would end
    // at 240, past the pane's width of 200, so D starts a new row at 84 and the button and display
    // follow it there.
    const std::vector<std::string> expected = {"Knob A 12,12", "Knob B 72,12", "Knob C 132,12", "Knob D 12,84",
                                               "Button On-Off On 72,84", "Display Three 110,84"};
    EXPECT_EQ(placed, expected);
}

}  // namespace

}  // namespace StandardSetupTests
