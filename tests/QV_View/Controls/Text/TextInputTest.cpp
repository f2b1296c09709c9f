/*
 * Drives a text input through its whole editing cycle with a fake host field and a fake engine. A
 * click, double click or key opens the field, typeAndEnd stands for the user's typing and closes
 * it, and the result is then read from the input's text, its delegate and the texts sent to the
 * engine. Other tests cover what keeps editing from starting, which colour slot draws the text,
 * how the replacement text is cut and what happens when a delegate is destroyed.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Text/QV_View_TextInput.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace TextInputTests {

using namespace TextControlFixtures;

namespace {

struct FinishedEdits : QV_TextInputDelegate {
    void textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) override {
        // The text is copied here, so each recorded call keeps the wording of its own moment even
        // after the input is edited again.
        calls.push_back({input, *text, aborted});
    }
    struct Call {
        QV_ViewControl* input;
        std::string text;
        bool aborted;
    };
    std::vector<Call> calls;
};

struct TakesContextClicks : QV_View_MenuDelegate {
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl*, vecT<float>, uint32_t modifiers) override {
        // Keeping the modifiers lets the test prove that the click reached this delegate and not
        // just that no field was opened.
        seen.push_back(modifiers);
        return {true, true};
    }
    std::vector<uint32_t> seen;
};

QV_View_TextInput* makeInput(TextControlEditor& editor, const QV_Rect& bounds = {10, 10, 64, 12}) {
    return editor.make<QV_View_TextInput>("TextInput", bounds);
}

}  // namespace

TEST(TextInput, AClickEditsInPlaceAndTheEndSendsTheTextAndTellsTheDelegate) {
    TextControlEditor editor;
    QV_View_TextInput* input = makeInput(editor);
    ASSERT_NE(input, nullptr);
    // Connecting the port already pulls the parameter's text into the input, before any edit.
    ASSERT_TRUE(input->connectParameterPort(0, editor.engine.addText("Bank", 5, "Name", 64, "Pad")));
    EXPECT_EQ(input->text, "Pad");
    FinishedEdits finished;
    input->delegate = &finished;

    // The click reports false although it does start editing, so the return value can't be used to
    // tell whether a field was opened.
    EXPECT_FALSE(input->mouseDown({20, 15}, 0));
    EXPECT_TRUE(input->editing);
    // 256 is the field length while maxLength has not been set by the test.
    EXPECT_EQ(editor.host.field.length, 256);
    EXPECT_STREQ(editor.host.field.buffer, "Pad");
    editor.host.typeAndEnd("Warm Pad", false);
    EXPECT_FALSE(input->editing);
    EXPECT_EQ(input->text, "Warm Pad");
    ASSERT_EQ(finished.calls.size(), 1u);
    EXPECT_EQ(finished.calls[0].text, "Warm Pad");
    EXPECT_FALSE(finished.calls[0].aborted);
    ASSERT_EQ(editor.engine.sentTexts.size(), 1u);
    EXPECT_EQ(editor.engine.sentTexts[0].second, "Warm Pad");

    // Abandoned: the unchanged text still goes to the parameter.
    input->handleKeyEvent(13, 0);
    editor.host.typeAndEnd("never", true);
    EXPECT_EQ(input->text, "Warm Pad");
    ASSERT_EQ(finished.calls.size(), 2u);
    EXPECT_TRUE(finished.calls[1].aborted);
    ASSERT_EQ(editor.engine.sentTexts.size(), 2u);
    EXPECT_EQ(editor.engine.sentTexts[1].second, "Warm Pad");

    // The field accepts maxLength - 1 characters.
    input->maxLength = 12;
    input->mouseDown({20, 15}, 0);
    EXPECT_EQ(editor.host.field.length, 12);
    // Sixteen letters are typed into a field of length 12, which leaves room for eleven, so the
    // text ends at k.
    editor.host.typeAndEnd("abcdefghijklmnop", false);
    EXPECT_EQ(input->text, "abcdefghijk");
}

TEST(TextInput, DoubleClickModeContextDelegateAndFontKeysDecideWhetherEditingStarts) {
    TextControlEditor editor;
    QV_View_TextInput* input = makeInput(editor);
    input->doubleClickToEdit = true;
    // In double click mode a single click leaves the field closed; the count of opened fields goes
    // up with the double click below.
    input->mouseDown({20, 15}, 0);
    EXPECT_EQ(editor.host.fieldsOpened, 0);
    input->doubleClick({20, 15}, 0);
    EXPECT_EQ(editor.host.fieldsOpened, 1);
    editor.host.typeAndEnd("x", false);
    EXPECT_EQ(input->text, "x");  // no parameter: the text alone changes

    input->doubleClickToEdit = false;
    TakesContextClicks menu;
    input->menuDelegate = &menu;
    // A click with modifiers 2 goes to the menu delegate, which takes it, so the opened count
    // stays at 1 although single click editing is on again.
    EXPECT_TRUE(input->mouseDown({20, 15}, 2));
    EXPECT_EQ(editor.host.fieldsOpened, 1);
    EXPECT_EQ(menu.seen, std::vector<uint32_t>{2});

    input->setEditMode(true);
    input->setFontSize(4.0f);
    // Three presses take the size from 4 down to just 3, and every press still counts as handled.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(input->handleKeyEvent('-', 0));
    EXPECT_EQ(input->getFontSize(), 3.0f);
    // Edit mode also turns off the key that opened the field in the test above.
    EXPECT_FALSE(input->handleKeyEvent(13, 0));
}

TEST(TextInput, DrawsTheTextOrTheReplacementInTheColourOfItsChain) {
    struct Case {
        const char* name;
        const char* text;
        bool enabled;
        std::vector<const char*> slots;  // colour slots that are set
        const char* expected;            // the slot whose colour draws; null: opaque black
    };
    // Each row sets some slots and names the one that must win. For a disabled input with no text,
    // "Text disabled" is preferred to "Text not set", which draws just when neither disabled slot
    // is set.
    const Case cases[] = {
        {"text", "abc", true, {"Text", "Text not set"}, "Text"},
        {"replacement", "", true, {"Text", "Text not set"}, "Text not set"},
        {"replacement falls back", "", true, {"Text"}, "Text"},
        {"disabled text", "abc", false, {"Text", "Text disabled"}, "Text disabled"},
        {"disabled replacement", "", false, {"Text disabled", "Text not set & disabled"}, "Text not set & disabled"},
        {"disabled replacement falls back", "", false, {"Text disabled", "Text not set"}, "Text disabled"},
        {"disabled falls back to enabled", "", false, {"Text not set"}, "Text not set"},
        {"nothing set", "abc", true, {}, nullptr},
    };
    for (const Case& c : cases) {
        TextControlEditor editor;
        QV_View_TextInput* input = makeInput(editor, {0, 0, 100, 12});
        input->setProperty("empty string replace", 0, "Search");
        input->setText(c.text);
        input->setEnabled(c.enabled);
        std::map<std::string, QV_Colour*> set;
        for (const char* slot : c.slots) {
            // All slots get the same colour value on purpose: the check below compares pointers,
            // so it is the chosen object that counts, not how it looks.
            QV_Colour* colour = editor.colour(slot, 0x11223344u);
            input->setColourByName(colour, slot);
            set[slot] = colour;
        }
        RecordingTextContext context;
        input->draw(&context);
        ASSERT_EQ(context.drawn.size(), 1u) << c.name;
        EXPECT_EQ(context.drawn[0].text, c.text[0] ? c.text : "Search") << c.name;
        if (c.expected) EXPECT_EQ(context.drawn[0].colour, set[c.expected]) << c.name;
        else {
            // With no slot set the input still has to pass a real colour object, whose value is
            // then checked in place of its address.
            ASSERT_NE(context.drawn[0].colour, nullptr) << c.name;
            EXPECT_EQ(context.drawn[0].colour->getRGBA(), (std::array<float, 4>{0, 0, 0, 1})) << c.name;
        }
    }

    TextControlEditor editor;
    QV_View_TextInput* input = makeInput(editor, {0, 0, 100, 12});
    input->setText("hidden while editing");
    input->mouseDown({5, 5}, 0);
    RecordingTextContext context;
    input->draw(&context);
    // While the field is open the input still makes one draw call, but with an empty text, so its
    // own text doesn't show beneath the field.
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].text, "");
}

TEST(TextInput, TheReplacementAttributeHoldsAtMost63BytesOfWholeCharacters) {
    TextControlEditor editor;
    QV_View_TextInput* input = makeInput(editor);
    // The two bytes of the accented letter are bytes 63 and 64. A plain cut at 63 would keep half
    // of it, so the whole letter goes and 62 bytes remain.
    const std::string accented = std::string(62, 'a') + "\xC3\xA9" + "tail";  // é across the 63rd byte
    input->setProperty("empty string replace", 0, accented.c_str());
    EXPECT_EQ(std::string(input->getEmptyStringReplacement()), std::string(62, 'a'));
    input->setProperty("empty string replace", 0, "Search presets");
    EXPECT_STREQ(input->getEmptyStringReplacement(), "Search presets");

    const std::string script = scriptText([&](FILE* file) {
        // The value is read in capitals but written back in lower case, as the search below
        // expects.
        input->setProperty("fitTextToRect", 0, "YES");
        input->outputControl(file);
    });
    EXPECT_NE(script.find("name='fitTextToRect' id='0' value='yes'"), std::string::npos);
}

TEST(TextInput, ADelegateThatGoesAwayIsForgotten) {
    TextControlEditor editor;
    QV_View_TextInput* input = makeInput(editor);
    {
        // The inner scope destroys the delegate while the input still refers to it. The input's
        // pointer must then read null, and the edit that follows must finish without a delegate to
        // call.
        FinishedEdits finished;
        input->delegate = &finished;
    }
    EXPECT_EQ(input->delegate, nullptr);
    input->mouseDown({20, 15}, 0);
    editor.host.typeAndEnd("safe", false);
    EXPECT_EQ(input->text, "safe");
}

}  // namespace TextInputTests
