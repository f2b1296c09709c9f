/*
 * Checks how the value display turns a parameter into text or a graphic frame, when polling asks
 * for a redraw, and how its alternative format is loaded and saved. Each test makes a display in a
 * fake editor, connects port 0 to a parameter and sets properties in the order under test, because
 * connecting can change the text format and the converter. Values are put straight into the fake
 * engine, and the display reads them when it is asked for its text or when its timer runs.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Displays/QV_View_ValueDisplay.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace ValueDisplayTests {

using namespace TextControlFixtures;

namespace {

// The display comes back without a parameter; connecting it is left to the tests, since some need
// a property or a field set before that.
QV_View_ValueDisplay* makeDisplay(TextControlEditor& editor) {
    return editor.make<QV_View_ValueDisplay>("ValueDisplay", {10, 10, 64, 12});
}

}  // namespace

TEST(ValueDisplay, FormatsTheValueByTextFormatAndDecimals) {
    struct Case {
        const char* format;
        int decimals;
        float value;
        const char* text;
    };
    // Seconds switches to milliseconds below 1: 1.0 gives "1s" while 0.999 gives "999ms", and
    // negative values keep their sign. The decimals shape plain numbers and whole seconds, so 2.5
    // with one decimal is "2.5s". Generic takes the engine's text for parameter 8, and an unknown
    // format name gives a plain number.
    const Case cases[] = {
        {"Seconds", 0, 1.0f, "1s"},        {"Seconds", 0, 0.999f, "999ms"}, {"Seconds", 0, 0.0f, "0ms"},
        {"Seconds", 0, -0.5f, "-500ms"},   {"Seconds", 1, 2.5f, "2.5s"},    {"Seconds", 0, 0.25f, "250ms"},
        {"None", 2, 3.14159f, "3.14"},     {"None", 0, 3.14159f, "3"},      {"Generic", 0, 0.5f, "text of 8"},
        {"unknown", 1, 0.5f, "0.5"},
    };
    for (const Case& c : cases) {
        TextControlEditor editor;
        QV_View_ValueDisplay* display = makeDisplay(editor);
        // The range from -1 to 10 holds every value of the table, including the negative one.
        ASSERT_TRUE(display->connectParameterPort(0, editor.engine.add("Env", parameter(8, "Att", "Attack", 1, -1, 10))));
        display->setProperty("Text Format", 0, c.format);
        display->setProperty("Decimal Places", 0, std::to_string(c.decimals).c_str());
        editor.engine.values[8] = c.value;
        EXPECT_EQ(display->getValueText(), c.text) << c.format << " " << c.value;
    }
}

TEST(ValueDisplay, ATextParameterShowsItsTextAndSwitchesToGeneric) {
    TextControlEditor editor;
    QV_View_ValueDisplay* display = makeDisplay(editor);
    // Seconds is set first to show that connecting a text parameter overrides a format chosen
    // earlier.
    display->setProperty("Text Format", 0, "Seconds");
    ASSERT_TRUE(display->connectParameterPort(0, editor.engine.addText("Bank", 5, "Name", 32, "Pad")));
    EXPECT_EQ(display->textFormat, QV_View_ValueDisplay::kGeneric);
    EXPECT_EQ(display->getValueText(), "text of 5");
}

TEST(ValueDisplay, AFrameGraphicReplacesTheTextAndAnEmptyRangeShowsTheFirstFrame) {
    struct Case {
        float minimum, maximum, value, fraction;
    };
    // The fraction is the place of the value in its range: (2.5 - 0) / (10 - 0) = 0.25. In the
    // second row minimum and maximum are equal, so that division has no result and the first
    // frame, 0, is expected.
    const Case cases[] = {{0, 10, 2.5f, 0.25f}, {3, 3, 3, 0.0f}};
    for (const Case& c : cases) {
        TextControlEditor editor;
        QV_View_ValueDisplay* display = makeDisplay(editor);
        ASSERT_TRUE(display->connectParameterPort(0, editor.engine.add("Env", parameter(8, "Att", "Attack", 1, c.minimum, c.maximum))));
        // With a text colour present, the missing text below is due to the graphic and not to a
        // missing colour.
        display->setColourByName(editor.colour("text", 0xffffffffu), "Text");
        ValueGraphic frames("frames");
        display->setGraphicByName(&frames, "DisplayValue");
        editor.engine.values[8] = c.value;
        display->timer();
        RecordingTextContext context;
        display->draw(&context);
        EXPECT_TRUE(context.drawn.empty());
        ASSERT_EQ(frames.painted.size(), 1u);
        EXPECT_FLOAT_EQ(frames.painted[0].second, c.fraction);
    }
}

TEST(ValueDisplay, PollingRedrawsOnlyOnAChange) {
    TextControlEditor editor;
    QV_View_ValueDisplay* display = makeDisplay(editor);
    ASSERT_TRUE(display->connectParameterPort(0, editor.engine.add("Env", parameter(8, "Att", "Attack", 1))));
    EXPECT_TRUE(display->wantsTimer());
    // Setting up the display may already have asked for redraws, so the record is cleared before
    // counting.
    editor.host.invalidated.clear();
    display->timer();
    EXPECT_TRUE(editor.host.invalidated.empty());
    editor.engine.values[8] = 0.75f;
    display->timer();
    // The second tick finds the value it already shows, so the count stays at one.
    display->timer();
    EXPECT_EQ(editor.host.invalidated.size(), 1u);
    EXPECT_EQ(display->shownValue, 0.75f);
}

TEST(ValueDisplay, AStoredAltFormatSurvivesLoadingAndIsWrittenWithIdOne) {
    TextControlEditor editor;
    QV_ParameterInfo* ratio = editor.engine.add("Osc", parameter(9, "Crs", "Coarse", 1, 0, 48));
    // This parameter brings converter 5 as its default, which differs from the stored choice, so
    // the two can be told apart below.
    ratio->hasAltUnit = 1;
    ratio->altUnitKind = 5;
    QV_ParameterInfo* plain = editor.engine.add("Osc", parameter(10, "Fine", "Fine", 1));

    // Loading: the PARAMETER line comes before the PROPERTY lines.
    QV_View_ValueDisplay* display = makeDisplay(editor);
    ASSERT_TRUE(display->connectParameterPort(0, ratio));
    display->setProperty("Text Format", 0, "Alterantive");
    // The stored name selects converter 1 in place of the parameter's 5. The unknown name that
    // follows must leave that choice as it is.
    display->setProperty("Alt Format", 1, "Ratio");
    display->setProperty("Alt Format", 1, "NoSuchConverter");
    EXPECT_TRUE(display->hasAltFormat);
    EXPECT_EQ(display->altFormat, 1);
    const std::string script = scriptText([&](FILE* file) { display->outputProperties(file); });
    EXPECT_NE(script.find("name='Alt Format' id='1' value='Ratio'"), std::string::npos) << script;

    // Connecting in "Alterantive" takes the parameter's converter, or logs that there is none.
    QV_View_ValueDisplay* other = makeDisplay(editor);
    // The field is set before connecting, because connecting is the step that takes over the
    // parameter's converter.
    other->textFormat = QV_View_ValueDisplay::kAlternative;
    ASSERT_TRUE(other->connectParameterPort(0, ratio));
    EXPECT_EQ(other->altFormat, 5);
    LogCapture log;
    ASSERT_TRUE(other->connectParameterPort(0, plain));
    // Reconnecting to a parameter without an alternative unit must also clear the flag left by the
    // previous one.
    EXPECT_FALSE(other->hasAltFormat);
    EXPECT_TRUE(log.contains("QV_ValueDisplay uses alternative value representation but parameter does not provide any"));
    other->notifyPreferenceChanged("Theme", "Dark");
    EXPECT_TRUE(log.contains("notifyPreferenceChanged Theme, Dark"));
}

}  // namespace ValueDisplayTests
