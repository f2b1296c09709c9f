/*
 * Shows dialogs described in JSON on a Linux editor and checks how they answer keys, presses and
 * drawing. The tests set up a rig of their own, show a dialog, send events through the view or the
 * host, and read the result from the focus, the collected values or the recorded answers. An event
 * may end the dialog, so a test that goes on after one asks the rig for the dialog again or looks
 * at the answers alone. The last test draws the dialog into bitmaps and compares them with
 * reference images.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/AppKit/InputEvent.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Dialogs/LinuxDialogRig.h"

namespace DialogLinuxDelegateTests {

namespace {

using LinuxDialogRig::Answers;
using LinuxDialogRig::Rig;
namespace AK = Platform::AppKit;

// Splices the text in unchanged, so it must be a comma-separated list of JSON objects; the closing
// "]}}" ends the array, the stack and the dialog.
std::string dialogOf(const std::string& controls) {
    return R"({"Type": "Dialog", "Width": 300, "Controls": {"Type": "VStack", "Controls": [)" + controls + "]}}";
}

AK::InputEvent keyPress(AK::Key key, const char* text = "", uint32_t modifiers = 0) {
    AK::InputEvent event;
    event.kind = AK::EventKind::KeyPress;
    event.key = key;
    event.modifiers = modifiers;
    // strncpy fills what a short text leaves over with zeros. The longest text used here is the
    // three bytes of the euro sign; one that filled the whole count would depend on the last byte
    // the event starts with.
    std::strncpy(event.text, text, sizeof(event.text) - 1);
    return event;
}

// A left press with no release after it: the dialog is expected to act on the press alone.
AK::InputEvent press(float x, float y) {
    AK::InputEvent event;
    event.kind = AK::EventKind::ButtonPress;
    event.button = 1;
    event.x = x;
    event.y = y;
    return event;
}

TEST(DialogLinuxDelegate, TheFocusLoopFollowsTabIndicesFromZeroOrTheOrderOfCreation) {
    struct Case {
        const char* what;
        std::string controls;
        // Tags in focus order, with the first repeated at the end to show that the loop closes;
        // empty when there is no loop.
        std::vector<std::string> loop;
        const char* afterTab;
    };
    // In the first case index 2 is missing, so the walk 0, 1 stops there and "Three" is left out
    // although it was created first. In the last case the label takes no focus, and the button,
    // having no Tag, goes by its text.
    const Case cases[] = {
        {"indices 0, 1 and 3",
         R"({"Type": "Button", "Text": "Three", "TabIndex": 3}, {"Type": "Button", "Text": "One", "TabIndex": 1},
            {"Type": "Button", "Text": "Zero", "TabIndex": 0})",
         {"Zero", "One", "Zero"}, "One"},
        {"no index 0",
         R"({"Type": "Button", "Text": "One", "TabIndex": 1}, {"Type": "Button", "Text": "Two", "TabIndex": 2})", {},
         ""},
        {"no indices",
         R"({"Type": "CheckBox", "Tag": "a", "Text": "A"}, {"Type": "Label", "Text": "L"},
            {"Type": "Button", "Text": "B"})",
         {"a", "B", "a"}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.show(dialogOf(c.controls), nullptr);
        ASSERT_NE(rig.dialog(), nullptr);
        EXPECT_EQ(rig.dialog()->keyLoop(), c.loop);
        // The focus starts at the head of the loop, or nowhere when the loop is empty.
        EXPECT_EQ(rig.dialog()->focusedTag(), c.loop.empty() ? "" : c.loop.front());
        rig.view.handleEvent(keyPress(AK::Key::Tab));
        ASSERT_NE(rig.dialog(), nullptr);
        EXPECT_EQ(rig.dialog()->focusedTag(), c.afterTab);
    }
}

TEST(DialogLinuxDelegate, KeysActOnTheFocusedControlAsTheDialogRulesSay) {
    // Without indices the loop is Keep, OK, Cancel. One Tab from Keep therefore reaches OK, and
    // one Shift-Tab wraps round to Cancel.
    const std::string okCancel = R"({"Type": "CheckBox", "Tag": "Keep", "Text": "Keep"},
        {"Type": "Button", "Text": "OK", "Action": "OK"}, {"Type": "Button", "Text": "Cancel", "Action": "Cancel"})";
    struct Case {
        const char* what;
        std::string controls;
        std::vector<AK::InputEvent> keys;
        const char* ended;  // null: still open
        const char* keep;   // the check box's value when it ended or now
    };
    // The case of Return without focus relies on the loop rule: indices 1 and 2 without a 0 give
    // no loop, so no control holds the focus and the key goes to the default button.
    const Case cases[] = {
        {"space toggles a box", okCancel, {keyPress(AK::Key::Character, " ")}, nullptr, "true"},
        {"space presses a button", okCancel, {keyPress(AK::Key::Tab), keyPress(AK::Key::Character, " ")}, "OK",
         "false"},
        {"escape finds the cancel button", okCancel, {keyPress(AK::Key::Escape)}, "Cancel", "false"},
        {"escape without one", R"({"Type": "CheckBox", "Tag": "Keep", "Text": "Keep"},
            {"Type": "Button", "Text": "OK", "Action": "OK"})", {keyPress(AK::Key::Escape)}, nullptr, "false"},
        {"a default cancel button is not pressed by escape", R"({"Type": "CheckBox", "Tag": "Keep", "Text": "K"},
            {"Type": "Button", "Text": "Cancel", "Action": "Cancel", "Default": true})",
         {keyPress(AK::Key::Escape)}, nullptr, "false"},
        {"return in a field takes the default's action", R"({"Type": "TextInput", "Tag": "Name"},
            {"Type": "Button", "Text": "Go", "Action": "Go", "Default": true},
            {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep", "Value": true})",
         {keyPress(AK::Key::Return)}, "Go", "true"},
        {"return without a default", R"({"Type": "TextInput", "Tag": "Name"},
            {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep"})", {keyPress(AK::Key::Return)}, nullptr, "false"},
        {"return without focus takes the default button", R"({"Type": "CheckBox", "Tag": "Keep", "Text": "K",
            "TabIndex": 1}, {"Type": "Button", "Text": "OK", "Action": "OK", "Default": true, "TabIndex": 2})",
         {keyPress(AK::Key::Return)}, "OK", "false"},
        {"shift-tab goes back", okCancel, {keyPress(AK::Key::Tab, "", AK::PhysicalModifier::kShift),
            keyPress(AK::Key::Character, " ")}, "Cancel", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        Answers answers;
        rig.show(dialogOf(c.controls), answers.callback());
        for (const AK::InputEvent& key : c.keys) rig.view.handleEvent(key);
        if (c.ended) {
            ASSERT_EQ(answers.answers.size(), 1u);
            EXPECT_EQ(answers.answers[0].action, c.ended);
            // A check box reports under its Tag followed by "Value", a text field under its Tag
            // followed by "Text".
            EXPECT_EQ(answers.answers[0].values.at("KeepValue"), c.keep);
            EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr);
        } else {
            EXPECT_TRUE(answers.answers.empty());
            ASSERT_NE(rig.dialog(), nullptr);
            EXPECT_EQ(rig.dialog()->collectValues().at("KeepValue"), c.keep);
        }
    }
}

TEST(DialogLinuxDelegate, FieldsTakeTypedTextWithinTheirByteLimit) {
    Rig rig;
    Answers answers;
    // Must exist before the dialog is shown, since the message about the two default flags is
    // logged while it is built.
    LogCapture log;
    rig.show(dialogOf(R"({"Type": "TextInput", "Tag": "Short", "MaxTextSize": 4},
        {"Type": "TextInput", "Tag": "Long"}, {"Type": "MultilineTextInput", "Tag": "Notes", "Height": 40,
         "Default": true}, {"Type": "Button", "Text": "OK", "Action": "OK", "Default": true})"),
             answers.callback());
    EXPECT_TRUE(log.contains("ERROR: More than one view has default flag.\n"));
    auto* dialog = rig.dialog();
    ASSERT_NE(dialog, nullptr);
    // Both Notes and the button carry the flag; the button, which comes later, is the one kept.
    EXPECT_EQ(dialog->getDefaultView()->title, "OK");
    // "é" is three bytes decomposed: with the limit of 3 nothing more fits.
    rig.view.handleEvent(keyPress(AK::Key::Character, "\xC3\xA9"));
    rig.view.handleEvent(keyPress(AK::Key::Character, "a"));
    // The value comes back composed, in two bytes. Counted that way the "a" would have fitted; it
    // is refused because the limit counts the decomposed form.
    EXPECT_EQ(dialog->collectValues().at("ShortText"), "\xC3\xA9");
    // One BackSpace must take the letter with its accent: were the plain "e" left, the three bytes
    // of the euro sign would make four and be refused.
    rig.view.handleEvent(keyPress(AK::Key::BackSpace));
    rig.view.handleEvent(keyPress(AK::Key::Character, "\xE2\x82\xAC"));  // beyond Latin-1: typed as its text
    EXPECT_EQ(dialog->collectValues().at("ShortText"), "\xE2\x82\xAC");
    // MaxTextSize 4 leaves three bytes for text, so four are refused and the euro sign stays, as
    // the cut below shows.
    EXPECT_FALSE(dialog->setText("Short", "abcd"));
    // Ctrl-A, Ctrl-X and Ctrl-V go through the editor's clipboard; a paste longer than the field is refused whole.
    rig.view.handleEvent(keyPress(AK::Key::Character, "a", AK::PhysicalModifier::kCtrl));
    rig.view.handleEvent(keyPress(AK::Key::Character, "x", AK::PhysicalModifier::kCtrl));
    EXPECT_EQ(dialog->collectValues().at("ShortText"), "");
    EXPECT_EQ(rig.host->pasteText(), std::optional<std::string>("\xE2\x82\xAC"));
    rig.host->copyText("abcd");
    rig.view.handleEvent(keyPress(AK::Key::Character, "v", AK::PhysicalModifier::kCtrl));
    EXPECT_EQ(dialog->collectValues().at("ShortText"), "");
    rig.host->copyText("ab");
    rig.view.handleEvent(keyPress(AK::Key::Character, "v", AK::PhysicalModifier::kCtrl));
    EXPECT_EQ(dialog->collectValues().at("ShortText"), "ab");
    // Without a size a field is still bounded.
    EXPECT_TRUE(dialog->setText("Long", std::string(65535, 'x')));
    // The bound is 65535 bytes of text, and one more is refused.
    EXPECT_FALSE(dialog->setText("Long", std::string(65536, 'x')));
    // Shift-Return in a multi-line field breaks the line, Return ends the dialog with the default's action.
    rig.view.handleEvent(keyPress(AK::Key::Tab));
    // From Short the first Tab goes to Long and this one to Notes; setting Long's text above did
    // not move the focus.
    rig.view.handleEvent(keyPress(AK::Key::Tab));
    EXPECT_EQ(dialog->focusedTag(), "Notes");
    rig.view.handleEvent(keyPress(AK::Key::Character, "a"));
    rig.view.handleEvent(keyPress(AK::Key::Return, "", AK::PhysicalModifier::kShift));
    rig.view.handleEvent(keyPress(AK::Key::Character, "b"));
    EXPECT_EQ(dialog->collectValues().at("NotesText"), "a\nb");
    EXPECT_TRUE(answers.answers.empty());
    // Notes is flagged as default too, yet the answer is the button's action, as the button is the
    // default that was kept.
    rig.view.handleEvent(keyPress(AK::Key::Return));
    ASSERT_EQ(answers.answers.size(), 1u);
    EXPECT_EQ(answers.answers[0].action, "OK");
}

TEST(DialogLinuxDelegate, PressesInsideTheBoxUseItsViewsAndOthersReachTheEditor) {
    Rig rig;
    Answers answers;
    rig.show(dialogOf(R"({"Type": "TextInput", "Tag": "Name"}, {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep"},
        {"Type": "Button", "Text": "OK", "Action": "OK"})"),
             answers.callback());
    auto* dialog = rig.dialog();
    ASSERT_NE(dialog, nullptr);
    const QV_Rect box = dialog->getBox();
    // View rectangles are relative to the box, so its origin is added. With the box at (30, 20)
    // and a view at (10, 40) sized 100 by 20, the press lands at (90, 70). The index follows the
    // order of the controls in the JSON.
    auto centreOf = [&](size_t index) {
        const QV_Rect& r = dialog->getViews()[index]->rect;
        return press(box.x + r.x + r.w * 0.5f, box.y + r.y + r.h * 0.5f);
    };
    // False means the dialog leaves the press to the editor; it stays open for the presses that
    // follow.
    EXPECT_FALSE(rig.host->textInputTakesEvent(press(box.x - 5, box.y - 5)));
    // A single press both moves the focus to the box and toggles it.
    EXPECT_TRUE(rig.host->textInputTakesEvent(centreOf(1)));
    EXPECT_EQ(dialog->focusedTag(), "Keep");
    EXPECT_EQ(dialog->collectValues().at("KeepValue"), "true");
    EXPECT_TRUE(rig.host->textInputTakesEvent(centreOf(0)));
    EXPECT_EQ(dialog->focusedTag(), "Name");
    EXPECT_TRUE(rig.host->textInputTakesEvent(centreOf(2)));
    ASSERT_EQ(answers.answers.size(), 1u);
    EXPECT_EQ(answers.answers[0].action, "OK");
}

// The test dialog with the focus on its field, and after its box was toggled, at scale 1 and 2.
TEST(DialogLinuxDelegate, TheTestDialogLooksAsBefore) {
    Rig rig(360, 160);
    rig.show(R"({"Type": "Dialog", "Width": 320, "Controls": {"Type": "VStack", "Controls": [
        {"Type": "Label", "Text": "Name of the preset:", "HAlign": "Leading"},
        {"Type": "TextInput", "Tag": "Name", "Text": "Warm Pad"},
        {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep tags", "HAlign": "Leading"},
        {"Type": "HStack", "Controls": [{"Type": "Spacer"},
            {"Type": "Button", "Text": "Cancel", "Action": "Cancel"},
            {"Type": "Button", "Text": "Save", "Action": "Save", "Default": true}]}]}})",
             nullptr);
    auto* dialog = rig.dialog();
    ASSERT_NE(dialog, nullptr);
    // The focused field is part of the picture, so the focus is checked before drawing.
    EXPECT_EQ(dialog->focusedTag(), "Name");
    for (const char* name : {"test-dialog", "test-dialog-toggled"}) {
        // Both names share one dialog, so the untouched state has to be drawn first. The toggle
        // stands outside the scale loop because a second one would undo it before the picture at
        // scale 2.
        if (std::string(name) == "test-dialog-toggled") dialog->toggle("Keep");
        for (int scale : {1, 2}) {
            // The bitmap grows with the scale, 720 by 320 pixels at scale 2, while the dialog
            // keeps its layout.
            QV_CG_Context bitmap(360 * scale, 160 * scale);
            bitmap.setScale(float(scale), float(360 * scale), float(160 * scale));
            dialog->draw(bitmap, 1.0f);
            // A mismatch does not stop the loops, so one run reports each picture that differs.
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "dialogs", name, scale)) << name << " @" << scale;
        }
    }
}

}  // namespace

}  // namespace DialogLinuxDelegateTests
