/*
 * Checks how an alert travels from the showAlert functions to the panel layer and how the reply
 * comes back as a code or a button title. A test that wants an answer puts it in the shared answer
 * queue before it raises the alert, since an alert that finds none there returns unanswered. The
 * same queue then tells what was shown. Captured log text covers the alerts that go unanswered,
 * have an unsupported kind, lack a translation or come from another thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AppKit/AlertPanel.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_View/Locale/QV_Locale.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"
#include "tests/QV_View/Locale/LocaleFixtures.h"
#include "support/LogCapture.h"

namespace LinuxAlertsTests {

namespace linux_alerts_test {

// The Linux editor over a locale built from sources that translate a few keys.
struct AlertEditor {
    // The string table is written before createLocale and set, so it is there when the locale is
    // built. The queue outlives a single fixture, so it is emptied both here and in the
    // destructor; a leftover answer would otherwise go to the next test's first alert.
    AlertEditor() {
        LocaleFixtures::writeFile(folders.sources() / "en" / "config.json", "{}");
        LocaleFixtures::writeFile(folders.sources() / "en" / "strings" / "main.json",
                                  R"({"Backup and Save": "Sichern und Speichern", "Save?": "Speichern?"})");
        rig.host->createLocale();
        rig.host->getLocale()->set("en");
        queue().clear();
    }
    ~AlertEditor() { queue().clear(); }
    static Platform::AppKit::AlertAnswerQueue& queue() { return Platform::AppKit::alertAnswerQueue(); }

    // Declared before rig, so the folders are created first and removed last, after the rig that
    // uses them.
    LocaleFixtures::LocaleFolders folders;
    LinuxEditorRig::Rig rig;
};

}  // namespace linux_alerts_test

using linux_alerts_test::AlertEditor;

TEST(LinuxAlerts, KindsAnswerTheirButtonCodes) {
    AlertEditor editor;
    constexpr int kUnanswered = -1;
    struct Case {
        int kind;
        const char* title;  // the button answered by its title, or null
        int index;          // else by index; kUnanswered queues nothing
        std::optional<int> code;  // none: no button was chosen
        std::vector<std::string> buttons;
    } cases[] = {
        {3, "Cancel", 0, 2, {"OK", "Cancel"}},
        {3, "OK", 0, 1, {"OK", "Cancel"}},
        {14, nullptr, 2, 2, {"Yes", "No", "Cancels"}},
        {12, "No", 0, 8, {"Yes", "No"}},
        {1, nullptr, kUnanswered, std::nullopt, {"OK"}},
        {12, nullptr, kUnanswered, std::nullopt, {"Yes", "No"}},
        {14, nullptr, kUnanswered, std::nullopt, {"Yes", "No", "Cancels"}},
        {14, "Maybe", 0, std::nullopt, {"Yes", "No", "Cancels"}},  // no such button: unanswered
        {4, nullptr, 0, 1, {"OK"}},                                // no kind of its own: a single OK
    };
    for (const Case& c : cases) {
        // The Maybe case still uses up its queued answer: the kind 4 alert after it gets its own
        // index 0, and nothing is pending after the loop.
        if (c.title) editor.queue().queueTitle(c.title);
        else if (c.index != kUnanswered) editor.queue().queueButton(size_t(c.index));
        LogCapture log;
        const std::optional<int> code = showAlert(editor.rig.host, {"Question", 0}, {"Text", 0}, c.kind, 1);
        EXPECT_EQ(code, c.code) << c.kind;
        // Fatal, because the back() calls below are undefined on an empty list.
        ASSERT_FALSE(editor.queue().shown().empty());
        EXPECT_EQ(editor.queue().shown().back().buttons, c.buttons) << c.kind;
        const bool answered = c.title ? std::string(c.title) != "Maybe" : c.index != kUnanswered;
        EXPECT_EQ(log.count("alert not answered: 'Question'"), answered ? 0u : 1u) << c.kind;
        EXPECT_EQ(log.count("showAlert: unsupported kind 4"), c.kind == 4 ? 1u : 0u);
    }
    EXPECT_EQ(editor.queue().pendingAnswers(), 0u);
}

TEST(LinuxAlerts, TextsAreTranslatedWhenFlaggedAndButtonTitlesComeBackAsGiven) {
    AlertEditor editor;
    QV_Linux_ViewMan* host = editor.rig.host;

    // The queue matches the title as displayed, so the translated text is queued, while the call
    // returns the title its caller passed in. Overwrite has no entry in the table and is shown
    // unchanged.
    editor.queue().queueTitle("Sichern und Speichern");
    EXPECT_EQ(showAlertWithButtons(host, {"Save?", 1}, {"Save?", 0}, {"Overwrite", "Backup and Save"}, 4),
              "Backup and Save");
    Platform::AppKit::AlertPanelRequest shown = editor.queue().shown().back();
    EXPECT_EQ(shown.title, "Speichern?");
    EXPECT_EQ(shown.message, "Save?");  // flag 0: as given, even with a locale
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Overwrite", "Sichern und Speichern"}));
    EXPECT_EQ(shown.style, 4);
    // Unanswered: no title at all, neither the first nor any other.
    EXPECT_EQ(showAlertWithButtons(host, {"Save?", 1}, {"", 0}, {"Overwrite", "Backup and Save"}, 4), "");
    // The only queued answer went to the first alert, so this direct call is unanswered too and
    // gives kNoAnswer where the title call gives an empty string.
    EXPECT_EQ(host->runModalAlert({"Save?", "", {"Overwrite", "Backup and Save"}, 4}), QV_Alerts::kNoAnswer);

    // A missing key is reported by the locale and shown as the key.
    {
        LogCapture log;
        showAlert(host, {"No such key", 1}, {"Save?", 1}, 1, 0);
        EXPECT_EQ(log.count("ERROR(QV_Locale): String 'No such key' is not in string table of locale 'en'."), 1u);
        EXPECT_EQ(editor.queue().shown().back().title, "No such key");
        EXPECT_EQ(editor.queue().shown().back().message, "Speichern?");
    }

    // Without a view manager nothing is translated.
    editor.queue().queueButton(1);
    // Index 1 of kind 3 is Cancel, hence code 2. Both texts have entries in the string table, so a
    // translation would show up in the checks below.
    EXPECT_EQ(showAlert("Save?", "Backup and Save", 3, 0), std::optional<int>(2));
    shown = editor.queue().shown().back();
    EXPECT_EQ(shown.title, "Save?");
    EXPECT_EQ(shown.message, "Backup and Save");
}

// A usable answer is waiting in the queue, so an empty result can only mean that the alert was
// refused; the answer must stay pending for an alert that is really shown.
TEST(LinuxAlerts, AnAlertOffTheMainThreadIsNeverShown) {
    AlertEditor editor;
    editor.queue().queueTitle("Cancel");
    LogCapture log;
    std::optional<int> code;
    std::thread worker([&] { code = showAlert(editor.rig.host, {"Late", 0}, {"", 0}, 3, 0); });
    // Joining first means that code is no longer being written when it is read, and that the
    // worker's log line has arrived.
    worker.join();
    EXPECT_EQ(code, std::nullopt) << "an alert nobody saw chose a button";
    EXPECT_TRUE(editor.queue().shown().empty());
    EXPECT_EQ(editor.queue().pendingAnswers(), 1u);
    EXPECT_TRUE(log.contains("alert off the main thread not shown: 'Late'")) << log.text();
}

}  // namespace LinuxAlertsTests
