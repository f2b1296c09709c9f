// The editor's preferences and the engine's messages, the hint text and closing an editor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/ViewMan/EditorTickFixtures.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "support/LogCapture.h"

namespace EditorPreferencesTests {

using namespace EditorTickFixtures;

namespace {

// Keeps the outgoing messages in sending order. The three texts are copied into strings, so an
// entry stays readable after the caller's buffers are gone.
class ComRecordingEngine : public ViewManFixtures::FakeEngineInterface {
public:
    void sendCom(const char* addressee, const char* subject, const char* text) override {
        sent.push_back({addressee, subject, text});
    }
    struct Com {
        std::string addressee, subject, text;
    };
    std::vector<Com> sent;
    size_t count(const std::string& subject) const {
        size_t n = 0;
        for (const Com& com : sent) n += com.subject == subject;
        return n;
    }
};

// The engine is declared first because the editor takes its address and must be destroyed before
// it. Both members are built before the constructor body runs, so leftover preference files are
// removed after the editor exists but before the test body starts.
struct EditorPreferences : ::testing::Test {
    EditorPreferences() { ViewManFixtures::removePreferenceFiles(); }
    ComRecordingEngine engine;
    TickEditor editor{&engine};
};

class HintListener : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    // Copies the text of a hint message along with its argument, 1 for an announced hint and 0 for
    // a withdrawn one, then passes every message on to the base class.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kNameSelected)
            hints.push_back({argument, static_cast<const char*>(data)});
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::pair<int32_t, std::string>> hints;
};

}  // namespace

TEST_F(EditorPreferences, DefaultsAreEnteredWithoutWritingAndEnginePreferencesAreAskedFor) {
    editor.setupPreferenceDefaults();
    EXPECT_TRUE(ViewManFixtures::preferenceFiles().empty());
    EXPECT_STREQ(editor.getPreferenceValue("AudioPrefs", "Control A Default", 0), "CC 2 Breath");
    EXPECT_STREQ(editor.getPreferenceValue("AllViews", "Graphics Gamma", 0), "neutral");
    EXPECT_STREQ(editor.getPreferenceValue("All", "TouchPad Wheel Timeout", 0), "0.4");
    // The preset browser's preferences get their defaults too, and nothing is asked of the engine for them.
    EXPECT_STREQ(editor.getPreferenceValue("PresetBrowser", "Always Save Into User Folder", 0), "YES");
    EXPECT_STREQ(editor.getPreferenceValue("PresetBrowser", "Factory Content Creation", 0), "NO");
    EXPECT_EQ(engine.count("COM_REQUEST_AUDIO_PREF"), 11u);
    std::vector<const QV_ViewMan::PreferenceDescriptor*> descriptors;
    editor.getViewPreferences(descriptors);
    EXPECT_EQ(descriptors.size(), 22u);  // one theme or none: no skin choice

    struct Case {
        const char* stored;
        double timeout;
    };
    // The cases share one editor, so each starts from the time-out the last one left. The text "
    // 1.2 s" is read as 1.2; 7 and abc are not taken and leave 1.2 in place; 0 is accepted.
    for (const Case& c : {Case{" 1.2 s", 1.2}, Case{"7", 1.2}, Case{"abc", 1.2}, Case{"0", 0.0}}) {
        editor.setPreferenceValue("All", "Mouse Wheel Timeout", c.stored, 0, 1, false);
        // Running the defaults again must not replace the value just stored.
        editor.setupPreferenceDefaults();
        EXPECT_DOUBLE_EQ(editor.getMouseWheelTimeout(), c.timeout) << c.stored;
    }
}

TEST_F(EditorPreferences, ChangedPreferencesReachTheAnimationsAndTheEngine) {
    editor.setupPreferenceDefaults();
    // Drops the requests sent during setup, so the count below covers changes alone.
    engine.sent.clear();
    struct Case {
        const char* value;
        int32_t mode;
    };
    // The mode is also the index into kSpeeds. A value outside the three names ends at mode 2, the
    // same as Smooth.
    for (const Case& c : {Case{"None", 0}, Case{"Fast", 1}, Case{"Smooth", 2}, Case{"odd", 2}}) {
        editor.setPreferenceValue("AllViews", "Animations", c.value, 0, 1, false);
        EXPECT_EQ(editor.getContext()->animationMode, c.mode) << c.value;
        EXPECT_EQ(editor.getAnimationManager()->getSpeed(), QV::Animation::Manager::kSpeeds[c.mode]) << c.value;
    }
    editor.setPreferenceValue("AudioPrefs", "SmoothMidiCtrls", "OFF", 0, 3, false);
    // The four animation changes above sent no audio preference message; only the AudioPrefs
    // change does, as name and value joined by a colon.
    ASSERT_EQ(engine.count("COM_SET_AUDIO_PREF"), 1u);
    EXPECT_EQ(engine.sent.back().addressee, "AudioMan");
    EXPECT_EQ(engine.sent.back().text, "SmoothMidiCtrls:OFF");
}

TEST_F(EditorPreferences, EngineReportsAreStoredWrittenAndNeverEchoed) {
    editor.setupPreferenceDefaults();
    engine.sent.clear();
    LogCapture log;
    // A report is stored and written to disk like a user's change, but sending it back would only
    // tell the engine what it has just said.
    editor.receiveCom("COM_AUDIO_PREF_STATE_REPORT", "BaseLatencyBuffer16:NO");
    EXPECT_STREQ(editor.getPreferenceValue("AudioPrefs", "BaseLatencyBuffer16", 0), "NO");
    EXPECT_EQ(ViewManFixtures::preferenceFiles().size(), 1u);
    EXPECT_EQ(engine.count("COM_SET_AUDIO_PREF"), 0u);

    // Without a colon the report cannot be split into name and value, so the stored NO stays. The
    // percent signs must reach the log unchanged, which shows that the text is not used as a
    // format string.
    editor.receiveCom("COM_AUDIO_PREF_STATE_REPORT", "BaseLatencyBuffer16 %s%n");
    EXPECT_TRUE(log.contains("QV_ViewMan::receiveCom failed to parse COM_AUDIO_PREF_STATE_REPORT "
                             "BaseLatencyBuffer16 %s%n"));
    EXPECT_STREQ(editor.getPreferenceValue("AudioPrefs", "BaseLatencyBuffer16", 0), "NO");
}

TEST_F(EditorPreferences, AlertsOfOnePollAreShownOnTheNextTickAsPlainText) {
    editor.onPoll = [](TickEditor& polled) {
        // The counter is raised before this callback runs, so it reads 1 during the first poll;
        // later polls add nothing.
        if (polled.polls != 1) return;
        polled.receiveCom("COM_LATENCY_EMERGENCY", "reset");
        polled.receiveCom("COM_LATENCY_EMERGENCY", "reset");
        polled.receiveCom("COM_WARNING_DIALOG", "100%s %n done");
        polled.receiveCom("COM_WAVETABLE_MISSING", "Pad {x}.wav");
        EXPECT_TRUE(polled.alerts.empty());
    };
    // One timer call both polls and shows the four alerts, in the order received; the two equal
    // latency messages are not merged.
    editor.onTimer();
    ASSERT_EQ(editor.alerts.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(editor.alerts[i].title, "Base Latency Reset");
        EXPECT_EQ(editor.alerts[i].text,
                  "'Base Latency' was reset to the default setting of '16 samples' due to your host sending irregular "
                  "buffer sizes.\n\nFor more information refer to the manual section Configuration > Other > Base "
                  "Latency\n");
        EXPECT_EQ(editor.alerts[i].style, 2);
    }
    EXPECT_EQ(editor.alerts[2].title, "Warning");
    EXPECT_EQ(editor.alerts[2].text, "100%s %n done");
    EXPECT_EQ(editor.alerts[2].style, 4);
    EXPECT_EQ(editor.alerts[3].title, "File Missing");
    EXPECT_EQ(editor.alerts[3].text,
              "Wavetable file 'Pad {x}.wav' could not be found in preset or wavetable directory. Maybe it was moved or "
              "renamed.\nPlease check wavetable settings.");
    EXPECT_STREQ(editor.getPreferenceValue("AudioPrefs", "BaseLatencyBuffer16", 0), "YES");
}

TEST_F(EditorPreferences, ClipboardTextGoesBothWaysCutTo959Characters) {
    const std::string text(1000, 'x');
    editor.receiveCom("COPY_STRING_TO_CLIPBOARD", text.c_str());
    // The capture starts after the copy, so the logged cut belongs to the paste: the clipboard
    // took all 1000 characters and 41 of them are dropped on the way to the engine.
    LogCapture log;
    // The text of the request names the addressee of the answer.
    editor.receiveCom("REQUEST_STRING_FROM_CLIPBOARD", "Wavetable");
    ASSERT_EQ(engine.sent.size(), 1u);
    EXPECT_EQ(engine.sent[0].addressee, "Wavetable");
    EXPECT_EQ(engine.sent[0].subject, "STRING_FROM_CLIPBOARD_PASTED");
    EXPECT_EQ(engine.sent[0].text, text.substr(0, 959));
    EXPECT_TRUE(log.contains("Error: got more text from clipboard than i can handle (1000 chars). Will cut after 959 "
                             "chars."));
    // A later copy replaces the earlier text.
    editor.receiveCom("COPY_STRING_TO_CLIPBOARD", "second");
    editor.receiveCom("REQUEST_STRING_FROM_CLIPBOARD", "Wavetable");
    ASSERT_EQ(engine.sent.size(), 2u);
    EXPECT_EQ(engine.sent[1].text, "second");

    // A session still held is handed out again.
    auto held = editor.createCopySession();
    EXPECT_EQ(editor.createCopySession(), held);
}

TEST_F(EditorPreferences, FrameworkMessagesResyncRunKeysAndAnswerPresence) {
    struct Case {
        const char* text;
        int key;
        uint32_t modifiers;
    };
    // Leading marks set modifier bits, 1 for ^ and 8 for @. So ^@z gives 1 + 8 = 9, while the
    // doubled mark in @@a still gives 8, because the bits are combined and not added.
    for (const Case& c : {Case{"^@z", 'z', 9}, Case{"@@a", 'a', 8}, Case{"q", 'q', 0}}) {
        editor.postedKeys.clear();
        editor.receiveMessage(nullptr, QV_ControlMessage::kKeyText, 0, const_cast<char*>(c.text));
        ASSERT_EQ(editor.postedKeys.size(), 1u) << c.text;
        EXPECT_EQ(editor.postedKeys[0], std::make_pair(c.key, c.modifiers)) << c.text;
    }
    editor.postedKeys.clear();
    editor.receiveMessage(nullptr, QV_ControlMessage::kKeyText, 0, nullptr);
    EXPECT_TRUE(editor.postedKeys.empty());

    int32_t present = 0;
    editor.receiveMessage(nullptr, QV_ControlMessage::kEditorPresent, 0, &present);
    EXPECT_EQ(present, 1);
    editor.receiveMessage(nullptr, QV_Message_PresetChanged, 0, nullptr);
    EXPECT_TRUE(editor.isInterfaceResyncRequested());
}

TEST_F(EditorPreferences, HintsAreCutWithdrawnOnlyWhenTheyChangeAndAnnouncedEveryTime) {
    editor.makeRoot(300, 300);
    auto* listener = new HintListener(&editor, {0, 0, 10, 10});
    editor.getRootViewControl()->addControl(listener, QV_ViewControl::kAllLayers, false);

    const std::string long40(40, 'h');
    editor.setHintText(long40.c_str(), nullptr);
    editor.setHintText(long40.c_str(), nullptr);
    editor.setHintText("other", nullptr);
    const std::string cut(31, 'h');
    // Repeating the same text announces it again without a withdrawal. Only the change to another
    // text first sends a 0 with the old hint, already cut from 40 to 31 characters.
    const std::vector<std::pair<int32_t, std::string>> expected = {{1, cut}, {1, cut}, {0, cut}, {1, "other"}};
    EXPECT_EQ(listener->hints, expected);
    EXPECT_EQ(std::strlen(editor.getHintText()), 5u);
}

TEST(EditorClosing, OnlyTheLastEditorOfAProductWritesThePreferences) {
    ViewManFixtures::removePreferenceFiles();
    ViewManFixtures::FakeEngineInterface engine;
    TickEditor first(&engine);
    TickEditor second(&engine);
    first.countOpenEditor();
    second.countOpenEditor();
    first.setPreferenceValue("AllViews", "KeyControl", "YES", 0, 1, false);

    LogCapture log;
    second.handleViewDetachedFromWindow();
    EXPECT_TRUE(ViewManFixtures::preferenceFiles().empty());
    EXPECT_TRUE(log.contains("Records Still existing: 1"));
    // With two editors counted, the first detach leaves one. Were this repeat counted too, the
    // number would reach zero and the file be written while the other editor is still open.
    second.handleViewDetachedFromWindow();  // once per editor
    EXPECT_TRUE(ViewManFixtures::preferenceFiles().empty());
    first.handleViewDetachedFromWindow();
    EXPECT_EQ(ViewManFixtures::preferenceFiles().size(), 1u);
    // The engine is told of each detach call, the repeated one included, hence 3 for two editors.
    EXPECT_EQ(engine.closings, 3);
}

TEST(InfoDisplayRecord, ExtraTextsComeAndGoWithTheValueText) {
    QV_InfoDisplayRecord record;
    record.setValueTexts(std::string(40, 'v'), std::string("extra"));
    EXPECT_EQ(record.getValueText(), std::string(31, 'v'));
    EXPECT_EQ(record.getExtraText(), std::optional<std::string>("extra"));
    record.setValueTexts("", std::nullopt);
    EXPECT_FALSE(record.hasExtraText());
    EXPECT_FALSE(record.hasValueText());
    record.setValueTexts("", std::string());
    // An extra text that is present counts as a value text even when it has no characters, unlike
    // the nullopt case above.
    EXPECT_TRUE(record.hasValueText());
    record.setValueText("1.0");
    EXPECT_FALSE(record.getExtraText().has_value());
}

}  // namespace EditorPreferencesTests
