/*
 * Shows dialogs on a Linux editor that has no window system, answers them as a user would and
 * checks the action and values that reach the callback. Rig supplies the host and gives access to
 * the open dialog, Answers records each callback, and LocaleArchive builds the files from which
 * dialogs are found by name. Tests that use names build the archive first, then call createLocale
 * on the host, then run the dialog. A dialog has ended once openDialog returns null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "QV_View/Linux/QV_DialogResponder.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Dialogs/LinuxDialogRig.h"

namespace DialogShowTests {

namespace {

using LinuxDialogRig::Answers;
using LinuxDialogRig::LocaleArchive;
using LinuxDialogRig::Rig;
using Responder = QV_Dialog::Responder;

// Two text fields share the tag Name, which gives the duplicate case, and Empty has no text of its
// own. The expected values in the first test follow from these tags and starting texts, so a
// change here must be carried over there.
constexpr const char* kTwoButtons = R"({"Type": "Dialog", "Width": 300, "Controls": {"Type": "VStack", "Controls": [
    {"Type": "CheckBox", "Tag": "Keep", "Text": "Keep"},
    {"Type": "TextInput", "Tag": "Name", "Text": "first"},
    {"Type": "TextInput", "Tag": "Name", "Text": "second"},
    {"Type": "MultilineTextInput", "Tag": "Notes", "Height": 60},
    {"Type": "TextInput", "Tag": "Empty"},
    {"Type": "HStack", "Controls": [{"Type": "Button", "Text": "Cancel", "Action": "Cancel"},
                                    {"Type": "Button", "Text": "Save", "Action": "Save", "Default": true}]}]}})";

TEST(DialogShow, AnEndedDialogAnswersOnceWithItsValuesInOrderOfCreation) {
    Rig rig;
    Answers answers;
    LogCapture log;
    rig.show(kTwoButtons, answers.callback());
    ASSERT_NE(rig.dialog(), nullptr);
    EXPECT_TRUE(rig.host->isModal());
    EXPECT_TRUE(rig.dialog()->toggle("Keep"));
    // The bytes E2 80 A8 are the UTF-8 form of U+2028, the line separator. It comes back as an
    // ordinary "\n" in the collected values.
    EXPECT_TRUE(rig.dialog()->setText("Notes", "one\xE2\x80\xA8two"));
    EXPECT_TRUE(rig.dialog()->press("Save"));

    EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr);
    EXPECT_FALSE(rig.host->isModal());
    ASSERT_EQ(answers.answers.size(), 1u);
    EXPECT_EQ(answers.answers[0].action, "Save");
    // Both Name fields write to NameText, and the one created later wins, so "second" replaces
    // "first". A field left empty still reports its key, while stacks and buttons add none. The
    // clash is logged once, as checked below.
    const std::map<std::string, std::string> expected{
        {"KeepValue", "true"}, {"NameText", "second"}, {"NotesText", "one\ntwo"}, {"EmptyText", ""}};
    EXPECT_EQ(answers.answers[0].values, expected);
    EXPECT_EQ(log.count("ERROR(Dialog): tag 'NameText' is given in more than one control.\n"), 1u);
}

TEST(DialogShow, ALaterDialogReplacesTheOpenOneWithoutItsCallbackAndACallbackMayOpenTheNext) {
    Rig rig;
    Answers first;
    Answers second;
    rig.show(kTwoButtons, first.callback());
    rig.show(kTwoButtons, second.callback());
    // Showing the second dialog discarded the first, whose callback is dropped without a call, not
    // even with a cancel action.
    EXPECT_TRUE(first.answers.empty());
    ASSERT_NE(rig.dialog(), nullptr);

    // The callback runs after the dialog was closed and its delegate deleted: it may open the next one.
    Answers third;
    // It captures by reference, so rig and third must outlive the dialog. Only "Save" opens
    // another one; a different action would end the chain.
    QV_Dialog::Callback opensNext = [&](const std::string& action, const std::map<std::string, std::string>&) {
        if (action == "Save") rig.show(kTwoButtons, third.callback());
    };
    rig.show(kTwoButtons, opensNext);
    EXPECT_TRUE(second.answers.empty());
    ASSERT_TRUE(rig.dialog()->press("Save"));
    // Pressing Save closed the dialog, yet one is open again: the one shown from inside the
    // callback.
    ASSERT_NE(rig.dialog(), nullptr);
    EXPECT_TRUE(rig.host->isModal());
    // Escape through the editor's key handling reaches the new dialog's cancel button.
    EXPECT_FALSE(rig.host->handleKeyEvent(27, 0));
    // Key 27 is Escape. The answer lands in third, which shows that the dialog opened by the
    // callback has its own callback in place.
    ASSERT_EQ(third.answers.size(), 1u);
    EXPECT_EQ(third.answers[0].action, "Cancel");
    EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr);
}

TEST(DialogShow, DialogsByNameComeFromTheLocaleOrSayWhyNot) {
    // Broken.json stops in the middle of an object. Commented.json would be complete but for its
    // first line, as nlohmann's parser rejects comments by default.
    LocaleArchive archive({{"Broken.json", R"({"Type": "Dialog", "Controls": )"},
                           {"Commented.json", "// no comments\n{\"Type\": \"Dialog\"}"}});
    ASSERT_TRUE(archive.built);
    Rig rig;
    rig.host->createLocale();
    struct Case {
        const char* name;
        const char* logged;
    };
    // The expected texts are only the beginnings of messages: what follows is a path in a
    // temporary folder or the parser's own wording.
    const Case cases[] = {
        {"Missing", "ERROR(showDialog): Can't find 'dialogs/Missing.json' in dialogs '"},
        {"Broken", "ERROR(dialog): Could not parse dialogs named 'Broken'. Error: [json.exception.parse_error.101]"},
        {"Commented", "ERROR(dialog): Could not parse dialogs named 'Commented'. Error: "},
    };
    for (const Case& c : cases) {
        Answers answers;
        LogCapture log;
        rig.host->runDialog(c.name, {}, answers.callback());
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.text();
        // A failed lookup or parse leaves no dialog open and never calls the callback, so a caller
        // can't count on getting an answer.
        EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr) << c.name;
        EXPECT_TRUE(answers.answers.empty()) << c.name;
    }
}

// The dialogs the editor and the preset browser ask by name now answer.
TEST(DialogShow, TheEditorsOwnDialogsAnswer) {
    LocaleArchive archive;
    ASSERT_TRUE(archive.built);
    Rig rig;
    rig.host->createLocale();

    for (const char* name : {"QV_PresetFolder.newAuthor", "QV_PresetFolder.newBank"}) {
        Answers answers;
        // NameSize supplies the text limit of the control tagged Name, by the rule of tag plus
        // suffix.
        rig.host->runDialog(name, {{"NameSize", "256"}}, answers.callback());
        ASSERT_NE(rig.dialog(), nullptr) << name;
        EXPECT_EQ(rig.dialog()->focusedTag(), "Name");
        Responder responder;
        // The order matters: key 13 is Return, which ends the dialog through its default button,
        // so the text has to be entered before it.
        responder.queue({Responder::setText("Name", "Ada"), Responder::key(13)});
        EXPECT_TRUE(responder.answer(*rig.host));
        ASSERT_EQ(answers.answers.size(), 1u) << name;
        EXPECT_EQ(answers.answers[0].action, "Create");
        EXPECT_EQ(answers.answers[0].values, (std::map<std::string, std::string>{{"NameText", "Ada"}}));
    }

    // A label's editing: the title shows, "Edit" answers with the text.
    for (const char* name : {"QV_View_Label.edit", "QV_View_Label.editLong"}) {
        Answers answers;
        // TitleText fills the label at the top, NameText the field's starting text. "Oscillator"
        // has 10 characters and stays within the limit of 32.
        rig.host->runDialog(name, {{"TitleText", "Label Name"}, {"NameText", "old"}, {"NameSize", "32"}},
                               answers.callback());
        ASSERT_NE(rig.dialog(), nullptr) << name;
        EXPECT_EQ(rig.dialog()->getViews()[0]->title, "Label Name") << name;
        Responder responder;
        responder.queue({Responder::setText("Name", "Oscillator"), Responder::key(13)});
        EXPECT_TRUE(responder.answer(*rig.host));
        ASSERT_EQ(answers.answers.size(), 1u) << name;
        EXPECT_EQ(answers.answers[0].action, "Edit");
        EXPECT_EQ(answers.answers[0].values.at("NameText"), "Oscillator") << name;
    }

    // No callback is passed here, so the dialog must be able to end without one.
    rig.host->showDialog("QV_Locale.report", {{"ReportText", "ERROR: one\n"}});
    ASSERT_NE(rig.dialog(), nullptr);
    ASSERT_EQ(rig.dialog()->getViews().size(), 2u);
    EXPECT_EQ(rig.dialog()->getViews()[0]->title, "ERROR: one\n");
    // A label without height would hold the right text and still show nothing.
    EXPECT_GT(rig.dialog()->getViews()[0]->rect.h, 0.0f);
    // Return answers through the default button; nobody waits for the answer.
    EXPECT_FALSE(rig.host->handleKeyEvent(13, 0));
    EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr);
}

// The in-place text entry of the platform-independent view manager: the answer "OK" copies the text back into the
// caller's buffer, at most its size less one; every other answer leaves it.
TEST(DialogShow, TheBaseTextEntryRoundTripsThroughItsDialog) {
    LocaleArchive archive;
    ASSERT_TRUE(archive.built);
    Rig rig;
    rig.host->createLocale();
    struct Case {
        const char* typed;
        const char* answer;
        bool accepted;
        const char* result;
    };
    // The buffer of 8 has room for 7 characters and the terminator. "abcdefg" fits; "abcdefgh" is
    // refused by the field, which keeps "old", so OK copies "old" back. Cancel leaves the buffer
    // alone although "xyz" was accepted.
    const Case cases[] = {
        {"abcdefg", "OK", true, "abcdefg"},
        {"abcdefgh", "OK", false, "old"},
        {"xyz", "Cancel", true, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char buffer[8] = "old";
        // The qualified name calls the base class's version even if the Linux view manager
        // overrides it. The answer writes into the local buffer, so the dialog must end before
        // this pass of the loop does.
        rig.host->QV_ViewMan::startTextInputInplace(nullptr, 8, buffer, 7);
        ASSERT_NE(rig.dialog(), nullptr);
        EXPECT_EQ(rig.dialog()->collectValues().at("NameText"), "old");
        EXPECT_EQ(rig.dialog()->setText("Name", c.typed), c.accepted);
        EXPECT_TRUE(Responder::apply(*rig.host, Responder::press(c.answer)));
        EXPECT_STREQ(buffer, c.result);
        // Either answer must also end the text input mode, or the next pass would start with an
        // entry still active.
        EXPECT_EQ(rig.host->getTextInputMode(), 0);
        EXPECT_EQ(QV_Dialog::openDialog(rig.host), nullptr);
    }
}

}  // namespace

}  // namespace DialogShowTests
