/*
 * Drives real labels through a headless editor and checks text, script output, dialogs, wrapping,
 * drawing and mouse handling. Each test builds its own TextControlEditor, whose engine double
 * holds the parameter texts and records the ones sent, while its view manager keeps dialog
 * requests for the test to answer. Labels are made by type name, so creation passes through the
 * control registry. Drawing goes to a context that counts one pixel per character, which lets
 * expected widths be worked out by counting letters.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace LabelTests {

using namespace TextControlFixtures;

namespace {

// The PROPERTY lines of a script text, applied to the control in order.
void applyProperties(const std::string& script, QV_ViewControl& control) {
    // Each value is cut by the length of its marker: "name='" has 6 characters and "value='" has
    // 7. From "PROPERTY name='hasShadow' id='0' value='yes'" this yields the key hasShadow and the
    // text yes. Lines that do not start with PROPERTY or lack either marker are skipped, and the
    // id in the line is not read: index 0 is passed for every property.
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t name = line.find("name='");
        const size_t value = line.find("value='");
        if (line.rfind("PROPERTY", 0) != 0 || name == std::string::npos || value == std::string::npos) continue;
        const std::string key = line.substr(name + 6, line.find('\'', name + 6) - name - 6);
        // The search for the closing quote runs from the end of the line, so a value that itself
        // contains a quote is kept whole. The key above stops at the first quote instead.
        const std::string text = line.substr(value + 7, line.rfind('\'') - value - 7);
        control.setProperty(key.c_str(), 0, text.c_str());
    }
}

// Returns null when the editor makes no control of that type. The default bounds matter to the
// tests that click, as their points must fall inside them.
QV_View_Label* makeLabel(TextControlEditor& editor, const QV_Rect& bounds = {10, 10, 64, 12}) {
    return editor.make<QV_View_Label>("Label", bounds);
}

}  // namespace

// Writes a label to script text, reads that text into a second label and compares the two. The
// lock is tried first, because it must stop the script property without disturbing the text
// already set.
TEST(Label, ScriptTextLockAndFlagsSurviveSavingAndLoading) {
    TextControlEditor editor;
    QV_View_Label* label = makeLabel(editor);
    ASSERT_NE(label, nullptr);
    // A new label shows its own name, which starts with the type name and a space.
    EXPECT_EQ(std::string(label->getText()).rfind("Label ", 0), 0u);
    EXPECT_STREQ(label->getText(), label->getName());

    label->setProperty("labeltext", 0, "Cutoff");
    EXPECT_STREQ(label->getText(), "Cutoff");
    label->setTextLocked(true);
    label->setProperty("labeltext", 0, "ignored");
    EXPECT_STREQ(label->getText(), "Cutoff");

    // Only hasShadow starts with an h, so it alone gets the upper-case YES, which shows that the
    // value is matched without regard to case.
    for (const char* flag : {"parentLabel", "hasShadow", "clickThrough", "fitTextToRect"})
        label->setProperty(flag, 0, flag[0] == 'h' ? "YES" : "yes");
    label->setProperty("hasShadow", 0, "no");  // nothing clears a flag
    EXPECT_TRUE(label->hasShadow);

    const std::string script = scriptText([&](FILE* file) { label->outputControl(file); });
    const size_t text = script.find("name='labeltext' id='0' value='Cutoff'");
    const size_t parent = script.find("name='parentLabel' id='0' value='yes'");
    const size_t shadow = script.find("name='hasShadow' id='0' value='yes'");
    const size_t through = script.find("name='clickThrough' id='0' value='yes'");
    const size_t fit = script.find("name='fitTextToRect' id='0' value='yes'");
    // Only the last position needs its own check. A missing earlier entry gives npos, the largest
    // size_t, and fails the chain of comparisons below, whereas a missing last one would satisfy
    // it.
    ASSERT_NE(fit, std::string::npos);
    EXPECT_TRUE(text < parent && parent < shadow && shadow < through && through < fit) << script;
    // A flag that was not set leaves no line in the script.
    EXPECT_EQ(script.find("metaDisplay"), std::string::npos);

    QV_View_Label* loaded = makeLabel(editor);
    applyProperties(script, *loaded);
    EXPECT_STREQ(loaded->getText(), "Cutoff");
    EXPECT_TRUE(loaded->parentLabel && loaded->hasShadow && loaded->clickThrough && loaded->fitTextToRect);
    EXPECT_FALSE(loaded->metaDisplay);

    // Bound to a text parameter, the text is the parameter's: no "labeltext" line.
    QV_ParameterInfo* name = editor.engine.addText("Osc", 3, "Name", 32, "Bright");
    // The loaded label already holds "Cutoff", so the next check shows that connecting replaces
    // the caption with the parameter's value.
    ASSERT_TRUE(loaded->connectParameterPort(0, name));
    EXPECT_STREQ(loaded->getText(), "Bright");
    const std::string bound = scriptText([&](FILE* file) { loaded->outputControl(file); });
    EXPECT_EQ(bound.find("labeltext"), std::string::npos);
}

// Opens the dialog by double click and plays the user by calling the stored answer. The
// parameter's capacity, 32 or 100 here, arrives in the dialog as NameSize and goes with a
// different dialog name for each label.
TEST(Label, TheEditDialogCutsTheTextToItsLimitAndSendsIt) {
    TextControlEditor editor;
    QV_View_Label* shortLabel = makeLabel(editor);
    QV_View_Label* longLabel = makeLabel(editor, {10, 40, 64, 12});
    ASSERT_TRUE(shortLabel->connectParameterPort(0, editor.engine.addText("Osc", 3, "Name", 32, "old")));
    ASSERT_TRUE(longLabel->connectParameterPort(0, editor.engine.addText("Osc", 4, "Notes", 100, "notes")));

    shortLabel->doubleClick({20, 15}, 0);
    ASSERT_EQ(editor.host.dialogs.size(), 1u);
    // Valid only until the next dialog is stored, since growing the vector may move its elements.
    // The later checks therefore index the vector afresh.
    const TextViewMan::DialogRequest& request = editor.host.dialogs[0];
    EXPECT_EQ(request.name, "QV_View_Label.edit");
    const std::map<std::string, std::string> expected{
        {"TitleText", "Label Name"}, {"NameText", "old"}, {"NameSize", "32"}};
    EXPECT_EQ(request.values, expected);
    // A capacity of 32 includes the terminating zero, so 40 typed characters are cut to 31, both
    // in the label and in what the engine receives for parameter 3.
    request.answer("Edit", {{"NameText", std::string(40, 'x')}});
    EXPECT_EQ(std::string(shortLabel->getText()), std::string(31, 'x'));
    ASSERT_EQ(editor.engine.sentTexts.size(), 1u);
    EXPECT_EQ(editor.engine.sentTexts[0], (std::pair<int32_t, std::string>{3, std::string(31, 'x')}));

    // The point lies in the second label, which spans y 40 to 52.
    longLabel->doubleClick({20, 45}, 0);
    ASSERT_EQ(editor.host.dialogs.size(), 2u);
    EXPECT_EQ(editor.host.dialogs[1].name, "QV_View_Label.editLong");
    EXPECT_EQ(editor.host.dialogs[1].values.at("NameSize"), "100");
    EXPECT_EQ(editor.host.dialogs[1].values.at("NameText"), "notes");
    // Any text that comes with Cancel must be dropped, leaving the parameter's text in place.
    editor.host.dialogs[1].answer("Cancel", {{"NameText", "dropped"}});
    EXPECT_STREQ(longLabel->getLongText(), "notes");

    // Without user edit only the edit mode's caption editing is left.
    shortLabel->userEdit = false;
    // The count stays at 2 because the label is neither user-editable nor in edit mode. Switching
    // edit mode on is enough to bring the third dialog.
    shortLabel->doubleClick({20, 15}, 0);
    EXPECT_EQ(editor.host.dialogs.size(), 2u);
    shortLabel->setEditMode(true);
    shortLabel->doubleClick({20, 15}, 0);
    ASSERT_EQ(editor.host.dialogs.size(), 3u);
    EXPECT_EQ(editor.host.dialogs[2].name, "QV_View_Label.edit");
    EXPECT_EQ(editor.host.dialogs[2].values.at("NameSize"), "32");
}

// Splits each text at a width given in characters. "alpha beta," takes 11 of 14, and adding "
// gamma" would make 17, so the second word group starts a new line without its leading space.
// Empty lines produce no entry, and a word without a break point stays whole even at 15 characters
// in a width of 5.
TEST(Label, WrapsAtLineBreaksAndBreakPointsGreedily) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // The test context measures one pixel per character.
    const Case cases[] = {
        {"alpha beta, gamma", 14, {"alpha beta,", "gamma"}},
        {"a\r\nb\n\nc", 40, {"a", "b", "c"}},
        {"unbreakableword", 5, {"unbreakableword"}},
        {"one-two three", 8, {"one-two", "three"}},
        {"short", 40, {"short"}},
    };
    for (const Case& c : cases) {
        TextControlEditor editor;
        QV_View_Label* label = makeLabel(editor, {0, 0, c.width, 12});
        label->multiLine = true;
        label->setText(c.text);
        SoftwareContext context;
        // Called directly with a measuring context, so the result can be read from lines without
        // drawing anything.
        label->splitLines(&context);
        EXPECT_EQ(label->lines, c.lines) << c.text;
    }
}

// Compares the text that reaches the context, not the one stored in the label. "abcdef..." is 6
// letters and 3 dots, which fills the 9 characters there is room for.
TEST(Label, ShortensOnlyABoundTextWithDotsAndALeftTruncationFromTheFront) {
    struct Case {
        const char* name;
        const char* text;
        bool bound;
        // Copied to textTruncation. With 1 the front is dropped and the dots take its place, even
        // though that case has no bound parameter.
        int truncation;
        std::string shown;
    };
    // Width 10 at scale 1: room for 9 characters.
    const Case cases[] = {
        {"unbound is only clipped", "abcdefghijklmnop", false, 0, "abcdefghijklmnop"},
        {"bound and too wide", "abcdefghijklmnop", true, 0, "abcdef..."},
        {"bound and short", "abc", true, 0, "abc"},
        {"left keeps the end", "abcdefghijklmnopqrstuvwxyz0123", false, 1, "...qrstuvwxyz0123"},
    };
    for (const Case& c : cases) {
        TextControlEditor editor;
        QV_View_Label* label = makeLabel(editor, {0, 0, 10, 12});
        if (c.bound) {
            // The parameter holds the same text as the case, so being bound is the only difference
            // between the first two cases.
            ASSERT_TRUE(label->connectParameterPort(0, editor.engine.addText("Osc", 3, "Name", 32, c.text)));
        }
        label->setText(c.text);
        label->textTruncation = c.truncation;
        RecordingTextContext context;
        label->draw(&context);
        // Must stop the test when nothing was drawn, since the next line reads the first element.
        ASSERT_EQ(context.drawn.size(), 1u) << c.name;
        EXPECT_EQ(context.drawn[0].text, c.shown) << c.name;
    }
}

// The texts are joined with a blank line between them, in the order description, usage, author,
// category, features, character, which differs from the order of the case's list. Empty ones add
// no separator: a lone author gives just "Bob".
TEST(Label, MetaTextJoinsWhatIsThereAndTheLabelGrowsToItStepByStep) {
    struct Case {
        std::vector<std::string> texts;  // author, description, usage, category, features, character
        std::string shown;
    };
    const Case cases[] = {
        {{"Bob", "", "", "", "", ""}, "Bob"},
        {{"", "", "", "", "", ""}, "- no information available -"},
        {{"A", "D", "U", "C", "F", "X"}, "D\n\nU\n\nA\n\nC\n\nF\n\nX"},
    };
    for (const Case& c : cases) {
        TextControlEditor editor;
        const int32_t ids[] = {10, 11, 12, 20, 21, 22};
        const char* names[] = {"MetaA", "MetaD", "MetaU", "MetaCat", "MetaF", "MetaC"};
        // The parameters exist even when their texts are empty. That is what separates the "no
        // information" case, with six empty texts, from the empty result further down, where no
        // parameter was added.
        for (int i = 0; i < 6; ++i) editor.engine.addText("PCore", ids[i], names[i], 512, c.texts[size_t(i)]);
        QV_View_Label* label = makeLabel(editor);
        label->setProperty("metaDisplay", 0, "yes");
        EXPECT_EQ(label->textCapacity, QV_View_Label::kMetaCapacity);
        EXPECT_EQ(std::string(label->getLongText()), c.shown);
    }

    TextControlEditor editor;
    QV_View_Label* label = makeLabel(editor);
    LogCapture log;
    label->setProperty("metaDisplay", 0, "yes");
    EXPECT_STREQ(label->getLongText(), "");  // no meta parameters at all
    RecordingTextContext context;
    context.blockHeight = 50.0f;  // text height 60 for a label 12 high
    // Drawing is what measures the text, so it has to come before the timer: the label asks for
    // ticks once it knows that it is too low.
    label->draw(&context);
    ASSERT_EQ(context.blocks.size(), 1u);
    EXPECT_EQ(context.blockLineHeights[0], 13.0f);  // trunc(9 x 1.5)
    EXPECT_TRUE(label->wantsTimer());
    const float parentHeight = editor.root->getBounds().h;
    std::vector<float> heights;
    for (int tick = 0; tick < 5; ++tick) {
        label->timer();
        heights.push_back(label->getBounds().h);
    }
    // Each tick adds 16 to the starting height of 12, giving 28, 44 and 60. Further ticks change
    // nothing, as the target is reached.
    EXPECT_EQ(heights, (std::vector<float>{28, 44, 60, 60, 60}));
    // The parent grows by the same amount as the label, 60 - 12 = 48.
    EXPECT_EQ(editor.root->getBounds().h, parentHeight + 48.0f);
    EXPECT_FALSE(label->wantsTimer());
}

TEST(Label, LabelDefaultsOfEveryControlCreateSetAndReadTheNameLabel) {
    TextControlEditor editor;
    QV_ParameterInfo* level = editor.engine.add("Osc", parameter(8, "Lvl", "Osc Level", 1));
    TableControl* knob = new TableControl(&editor.host, {40, 40, 40, 40}, {.ports = {port(0, "value")}});
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    knob->setName("Cutoff");
    auto* label = dynamic_cast<QV_View_Label*>(knob->createLabel(0x1100));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(knob->getFirstChildControl(), label);
    EXPECT_STREQ(label->getText(), "Cutoff");
    EXPECT_TRUE(label->isParentLabel());
    // The lookup accepts either the control that owns the label or the label itself.
    EXPECT_STREQ(QV_getLabelText(knob), "Cutoff");
    EXPECT_STREQ(QV_getLabelText(label), "Cutoff");

    ASSERT_TRUE(knob->connectParameterPort(0, level));
    // Once a parameter is connected, its long name takes the place of the control's own name.
    EXPECT_STREQ(QV_getLabelText(knob), "Osc Level");
    // A control that drives its label's text locks it against the script, not against the code.
    label->setTextLocked(true);
    knob->setLabelText("Saw");
    EXPECT_STREQ(label->getText(), "Saw");
    // A control without a name label gives null, so callers have to check before using the text.
    EXPECT_EQ(QV_getLabelText(editor.root), nullptr);
}

// Uses a counting parent to see which events a label hands on, then hit testing to see which
// control a point belongs to.
TEST(Label, MouseGoesToTheParentAndClickThroughPassesHitsOutsideEditMode) {
    struct Parent : TableControl {
        using TableControl::TableControl;
        // The comma expression counts the call and reports the press as handled.
        bool mouseDown(vecT<float>, uint32_t) override { return ++downs, true; }
        bool mouseDrag(vecT<float>, uint32_t) override { return ++drags, true; }
        void mouseUp(vecT<float>, uint32_t) override { ++ups; }
        int downs = 0, drags = 0, ups = 0;
    };
    TextControlEditor editor;
    auto* parent = new Parent(&editor.host, {0, 0, 100, 100});
    parent->setVisible(true, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(parent, QV_ViewControl::kAllLayers, false);
    QV_View_Label* label = editor.make<QV_View_Label>("Label", {10, 10, 50, 12}, parent);
    EXPECT_TRUE(label->mouseDown({20, 15}, 0));
    label->mouseDrag({21, 15}, 0);
    label->mouseUp({21, 15}, 0);
    label->mouseDrag({22, 15}, 0);  // after the press is over: not forwarded
    EXPECT_EQ((std::vector<int>{parent->downs, parent->drags, parent->ups}), (std::vector<int>{1, 1, 1}));

    editor.root->setEditMode(false);
    EXPECT_EQ(editor.root->getControlInPoint({20, 15}, false, nullptr), label);
    label->clickThrough = true;
    // The same point now finds the control behind the label. In edit mode, tested next, the flag
    // is ignored and the label is found again.
    EXPECT_EQ(editor.root->getControlInPoint({20, 15}, false, nullptr), parent);
    label->setEditMode(true);
    EXPECT_EQ(label->getControlInPoint({20, 15}, false, nullptr), label);

    // "+" and "-" change the font size in edit mode only, never below 3.
    label->setFontSize(4.0f);
    // Two presses from size 4: the first gives 3, the second is still reported as handled but
    // leaves 3.
    EXPECT_TRUE(label->handleKeyEvent('-', 0));
    EXPECT_TRUE(label->handleKeyEvent('-', 0));
    EXPECT_EQ(label->getFontSize(), 3.0f);
    label->setEditMode(false);
    EXPECT_FALSE(label->handleKeyEvent('+', 0));
}

TEST(Label, TheErrorScreenWritesItsMessagesIntoRealLabels) {
    // The screen's pane as a plain container; the labels are the real ones.
    struct PaneType {
        // The initialiser swaps in the substitute and keeps the former function. The destructor
        // puts that back on every exit, including a failed ASSERT, so later tests do not inherit
        // the substitute.
        QV_CreateControlFunction previous = QV_ControlTypeRecords::setCreateFunction(
            "Pane", [](QV_ControlHost* v, const QV_Rect& b) -> QV_ViewControl* {
                return new TableControl(v, b, {.colours = {"a", "b", "c", "d"}, .container = true});
            });
        ~PaneType() { QV_ControlTypeRecords::setCreateFunction("Pane", previous); }
    } pane;
    TextControlEditor editor;
    editor.host.showErrorScript("No GUI resources", false);
    // Searching by name through the root shows that the error script really built its controls
    // there.
    auto* message = dynamic_cast<QV_View_Label*>(QV_GuiObject::findObjectByName(editor.root, "Message"));
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message->getText(), "No GUI resources");
    EXPECT_EQ(message->getFontSize(), 20.0f);
}

}  // namespace LabelTests
