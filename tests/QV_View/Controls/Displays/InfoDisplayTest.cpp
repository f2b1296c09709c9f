/*
 * Tests the info display against a fake host and engine: which content it shows, how long it
 * stays, and what its menus and button actions send. DisplayRig supplies the product name and
 * short ways to post messages, and SizedTextContext records drawn texts with their font sizes.
 * Messages go in through receiveMessage, time passes only when a test calls timer() or moves its
 * own clock, and results are read from the display, the recorded drawing, the host's menu or the
 * engine's sent values. Parameters and product data have to be in place before the display is
 * made, since it binds ports when it becomes visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "tests/QV_View/Controls/Text/FixedProgress.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"

namespace InfoDisplayTests {

namespace {
using Clock = std::chrono::steady_clock;
// The numbers are local to these tests. A parameter is added to the engine under one of them, and
// its value and whatever is sent to it are then looked up under the same number.
enum Id : int32_t { kMidiL = 1, kMidiT, kChLay, kMonoIn, kChOC, kVers, kPFile, kPFold };

struct DisplayRig : MenuPicking::PickingEditor {
    // The product name is set here, before a test can make a display, because the display shows it
    // as its title when there is no preset name.
    DisplayRig() {
        QV_ProcessDescription product;
        std::snprintf(product.name, sizeof product.name, "Pindra3");
        host.setProcessDescription(&product);
    }
    QV_View_InfoDisplay* display(const QV_Rect& bounds = {0, 0, 200, 24}) {
        return make<QV_View_InfoDisplay>("InfoDisplay", bounds);
    }
    // Only the first display of a chain gets the message; the displays behind it hear it from
    // their predecessor.
    void post(QV_View_InfoDisplay* first, int index) {
        first->receiveMessage(nullptr, QV_ControlMessage::kInfoRecord, index, nullptr);
    }
    // The text travels in the message's untyped data pointer, which is not const, hence the cast.
    // A literal may be passed this way only because it is read and not written.
    void name(QV_View_InfoDisplay* first, const char* text) {
        first->receiveMessage(nullptr, QV_Message_PresetName, 0, const_cast<char*>(text));
    }
};

// Measures half the font size per character, so that scales change widths.
class SizedTextContext : public TextControlFixtures::RecordingTextContext {
public:
    // The size is kept here because measureText and drawText need it later; the call is still
    // passed on to the recording base.
    void setFontSize(float size) override {
        fontSize = size;
        RecordingTextContext::setFontSize(size);
    }
    // At font size 9 and scale 1.7 a character is 9 * 1.7 * 0.5 = 7.65 wide, so 20 characters take
    // 153. At scale 2.4 they would take 216, more than a display 200 wide can hold.
    float measureText(const char* text) override { return float(std::string(text).size()) * fontSize * 0.5f; }
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        RecordingTextContext::drawText(text, rect, hAlign, vAlign);
        // One size is stored for each draw call, so sizes.back() belongs to the text drawn last.
        sizes.push_back(fontSize);
    }
    // The whole text must match; a part of a longer drawn text does not count.
    bool drew(const std::string& text) const {
        return std::any_of(drawn.begin(), drawn.end(), [&](const auto& d) { return d.text == text; });
    }
    float fontSize = 0.0f;
    std::vector<float> sizes;
};

}  // namespace

// Messages are sent to the first display only, but the timers are not chained: each display counts
// its own ticks and has to be ticked separately.
TEST(InfoDisplay, RecordsShowForAWhileAndBothDisplaysOfTheChainHearEveryMessage) {
    DisplayRig rig;
    QV_View_InfoDisplay* first = rig.display();
    QV_View_InfoDisplay* second = rig.display({0, 30, 200, 24});
    first->setNextInDisplayChain(second);
    // With mask 1 the second display lets record 0 through and hides record 1, which the posts
    // below rely on.
    second->setProperty("infodisplaytype", 0, "1");
    EXPECT_EQ(second->getInfoTypeMask(), 1);

    rig.name(first, "Pad");
    // Within the quiet time after a preset name, parameter records are ignored; edit records are not.
    rig.post(first, 0);
    EXPECT_FALSE(first->isShowingRecord());
    rig.post(first, 1);
    EXPECT_TRUE(first->isShowingRecord());
    EXPECT_FALSE(second->isShowingRecord()) << "its type mask hides edit records";
    EXPECT_EQ(second->getPresetName(), "Pad");
    // A record lasts 100 ticks: after 99 it is still shown, and the next tick ends it.
    for (int tick = 0; tick < 99; ++tick) first->timer();
    EXPECT_TRUE(first->isShowingRecord());
    first->timer();
    EXPECT_FALSE(first->isShowingRecord());
    // After the quiet time both show parameter records.
    for (int tick = 0; tick < 10; ++tick) second->timer();
    // The first display has had 100 ticks by now and the second 10, so the quiet time is over for
    // both.
    rig.post(first, 0);
    EXPECT_TRUE(first->isShowingRecord());
    EXPECT_TRUE(second->isShowingRecord());
    EXPECT_EQ(second->getShownRecord(), 0);
    // The pointer entering, or a new preset name, ends the record.
    EXPECT_TRUE(first->mouseEnter({5, 5}, 0));
    EXPECT_FALSE(first->isShowingRecord());
    // The new name goes to the first display, and the second must drop its record too, which shows
    // that the message was passed on.
    rig.name(first, "Lead");
    EXPECT_FALSE(second->isShowingRecord());
    EXPECT_EQ(second->getPresetName(), "Lead");
}

TEST(InfoDisplay, IdleNamesShowTheTitleAndLongNamesShrink) {
    DisplayRig rig;
    QV_View_InfoDisplay* display = rig.display();
    struct Case {
        const char* name;
        float scale;  // 0: the title is shown instead
    };
    // 200 wide at font size 9: 2.4 fits 17 characters, 1.7 fits 24.
    for (const Case& c : {Case{"initialize", 0}, Case{"-- INIT --", 0}, Case{"", 0}, Case{"Pad", 2.4f},
                          Case{"Twenty Letter Preset", 1.7f}, Case{"A Preset Name Of Thirty Letter", 1.0f}}) {
        rig.name(display, c.name);
        // A new context for each name keeps the texts and sizes of earlier cases out of the
        // checks.
        SizedTextContext context;
        context.setSize(200, 24);
        display->draw(&context);
        if (c.scale == 0) {
            // The title stands where a name would, as large: the field does not jump when a preset gets a name.
            ASSERT_TRUE(context.drew("Pindra3")) << c.name;
            EXPECT_FLOAT_EQ(context.sizes.back(), 9.0f * 2.4f) << c.name;
            continue;
        }
        // The largest scale that fits is expected. The 30 letter name would take 30 * 7.65 = 229.5
        // at 1.7, so it falls to 1.0, where it takes 135.
        EXPECT_FLOAT_EQ(display->getNameScale(), c.scale) << c.name;
        ASSERT_TRUE(context.drew(c.name));
        EXPECT_FLOAT_EQ(context.sizes.back(), 9.0f * c.scale) << c.name;
    }
}

TEST(InfoDisplay, AFinishedProgressStaysSixSeconds) {
    DisplayRig rig;
    QV_View_InfoDisplay* display = rig.display();
    Clock::time_point now{};
    // The display reads the time from this variable, so the six seconds pass by assignment and the
    // test does not have to wait.
    display->setClock([&now] { return now; });
    auto progress = std::make_shared<FixedProgress>();
    progress->message = "Scanning";
    progress->percent = 42.4f;
    progress->total = 3;
    progress->current = 2;
    std::shared_ptr<QV_DisplayInfo::Progress> shared = progress;
    display->receiveMessage(nullptr, QV_ControlMessage::kProgress, 0, &shared);
    display->timer();
    SizedTextContext context;
    context.setSize(200, 24);
    display->draw(&context);
    // The current and total counts stand before the message. The percentage is a text of its own:
    // 42.4 is rounded to 42 and padded with a space to three places.
    EXPECT_TRUE(context.drew("2/3:Scanning"));
    EXPECT_TRUE(context.drew(" 42%"));

    progress->finished = true;
    // This tick lets the display see the finished progress while the clock is still at its start.
    // The next one comes at 5999 ms and keeps it; at exactly 6000 ms it is gone.
    display->timer();
    now += std::chrono::milliseconds(5999);
    display->timer();
    EXPECT_TRUE(display->hasProgress());
    now += std::chrono::milliseconds(1);
    display->timer();
    EXPECT_FALSE(display->hasProgress());
}

TEST(InfoDisplay, ControlClickOffersMidiChannelAndVersionOptions) {
    DisplayRig rig;
    using ControlFixtures::parameter;
    rig.engine.add("PCore", parameter(kMidiL, "MidiL", "MIDI Learn", 0, 0, 2));
    rig.engine.add("PCore", parameter(kMidiT, "MidiT", "MIDI Type", 0, 0, 3));
    rig.engine.add("PCore", parameter(kChLay, "ChLay", "Channel Layout", 0, 0, 8));
    rig.engine.add("PCore", parameter(kMonoIn, "MonoIn", "Mono Input", 0, 0, 1));
    rig.engine.add("PCore", parameter(kVers, "Vers", "Version", 0, 0, 2));
    // A mono input makes the stereo layouts unavailable, which the disabled entries below show.
    rig.engine.values[kMonoIn] = 1;
    // The value is the position in the list of controller kinds, counted from 0: 2 is
    // Continuous7bit, which must be checked, and picking Encoder64 must send 1.
    rig.engine.values[kMidiT] = 2;
    QV_View_InfoDisplay* display = rig.display();
    display->setProperty("channel", 0, "YES");
    // The rig names no version module, so port 0 is connected by hand. Port 1 is left alone to
    // show that the display binds it to MidiL by itself.
    display->connectParameterPort(0, rig.engine.getParameterInfo(kVers, false));
    ASSERT_NE(display->getParamInfo(1), nullptr) << "bound to MidiL when it became visible";

    // A plain click without a preset list offers only "init".
    display->mouseDown({5, 5}, 0);
    EXPECT_EQ(rig.host.texts(), std::vector<std::string>{"init"});

    // The second argument holds the modifier keys; 2 opens the options menu where 0 opened the
    // preset menu.
    display->mouseDown({5, 5}, 2);
    ASSERT_NE(rig.host.find("MIDI Controllers"), nullptr);
    for (const char* kind : {"Encoder127", "Encoder64", "Continuous7bit", "Continuous14bit"})
        ASSERT_NE(rig.host.find(kind), nullptr) << kind;
    EXPECT_TRUE(rig.host.find("Continuous7bit")->checked());
    for (const char* stereo : {"Stereo 1+2", "Stereo 3+4", "Stereo 5+6", "Stereo 7+8", "Stereo-Surround"})
        EXPECT_TRUE(rig.host.find(stereo)->disabled()) << stereo;
    for (const char* other : {"Auto/Surround", "Multichannel", "Mono", "Mono-Surround"})
        EXPECT_FALSE(rig.host.find(other)->disabled()) << other;
    EXPECT_TRUE(rig.host.find("Auto/Surround")->checked());
    const std::vector<std::string>& modes = display->getVersionModeNames();
    // The version parameter runs from 0 to 2, which makes three modes.
    ASSERT_EQ(modes.size(), 3u);
    for (size_t i = 0; i < modes.size(); ++i) {
        // Only the last mode, the one with the highest value, is marked as native.
        const std::string ending = i + 1 < modes.size() ? " mode" : " mode (native)";
        EXPECT_EQ(modes[i].substr(modes[i].size() - ending.size()), ending) << modes[i];
        EXPECT_NE(rig.host.find(modes[i]), nullptr);
    }
    rig.host.pick = "Encoder64";
    display->mouseDown({5, 5}, 2);
    EXPECT_EQ(rig.sentTo(kMidiT), std::vector<float>{1});

    // With a MIDI-learn pane the controller options are the pane's.
    rig.host.midiLearnPane = true;
    display->mouseDown({5, 5}, 2);
    EXPECT_EQ(rig.host.find("MIDI Controllers"), nullptr);
}

TEST(InfoDisplay, InitLoadsTheInitPatchWithItsAuthor) {
    struct Case {
        std::string user;
        std::string patch;
    };
    for (const Case& c : {Case{"Ann", "\n/*@meta\nAuthor:\n'Ann'\n*/\n#cm=main\nCcOp=100.00\n \n"},
                          Case{"", "\n#cm=main\nCcOp=100.00\n \n"},
                          Case{"A'n*/\nn", "\n/*@meta\nAuthor:\n'Ann'\n*/\n#cm=main\nCcOp=100.00\n \n"}}) {
        DisplayRig rig;
        rig.engine.addText("PCore", kPFile, "PFile", 64);
        rig.engine.addText("PCore", kPFold, "PFold", 64);
        QV_View_InfoDisplay* display = rig.display();
        display->setUserNameSource([&c] { return c.user; });
        display->initPluginState();
        ASSERT_EQ(rig.engine.states.size(), 1u);
        EXPECT_EQ(rig.engine.states[0].first, "Presets");
        // The state ends with a null character that is part of its length. It is appended as a
        // string of one character, because a "\0" literal would convert to an empty string.
        EXPECT_EQ(rig.engine.states[0].second, c.patch + std::string(1, '\0'));
        // The order counts as well: the file name is sent before the folder.
        EXPECT_EQ(rig.engine.sentTexts,
                  (std::vector<std::pair<int32_t, std::string>>{{kPFile, "initialize.kfp"}, {kPFold, "/"}}));
        ASSERT_FALSE(rig.engine.coms.empty());
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // message and leaves the rest open.
        EXPECT_EQ(rig.engine.coms.back().rfind("AudioMan|SET_PLUGIN_INIT_STATE|", 0), 0u);
    }
}

TEST(InfoDisplay, TheConfirmingButtonActionRunsOnlyAfterTheFirstButton) {
    DisplayRig rig;
    QV_View_InfoDisplay* display = rig.display();
    // A fixed empty user name keeps the patch independent of the account that runs the test.
    display->setUserNameSource([] { return std::string(); });
    std::vector<View_ButtonAction*> actions;
    display->getButtonActions(actions);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->getName(), "init plugin state");
    EXPECT_EQ(actions[1]->getName(), "init plugin state confirm");
    // The alert offers one button; an alert that was dismissed unanswered changes nothing.
    rig.host.alertAnswer = -1;
    // The answer is the index of the button pressed, so -1 means none. The alert must have been
    // shown once, but no state may have been sent.
    actions[1]->perform();
    EXPECT_TRUE(rig.engine.states.empty());
    ASSERT_EQ(rig.host.alerts.size(), 1u);
    EXPECT_EQ(rig.host.alerts[0], "Load Init Preset?|Beware, current setting will be lost!|3");
    rig.host.alertAnswer = 0;
    actions[1]->perform();
    EXPECT_EQ(rig.engine.states.size(), 1u);
    // The action without confirmation sends the second state directly.
    actions[0]->perform();
    EXPECT_EQ(rig.engine.states.size(), 2u);
}

TEST(InfoDisplay, CommonPrefixOfNames) {
    struct Case {
        std::vector<std::string_view> texts;
        std::string prefix;
    };
    // The comparison goes by character and not by word, so "Osc1 Pitch" and "Osc1 Phase" share
    // "Osc1 P". A name that is the start of another is returned whole, a single name is its own
    // prefix, and an empty list gives an empty text.
    for (const Case& c : {Case{{}, ""}, Case{{"Osc1 Pitch"}, "Osc1 Pitch"}, Case{{"Osc1 Pitch", "Osc1 Phase"}, "Osc1 P"},
                          Case{{"Osc1", "Osc1 Phase"}, "Osc1"}, Case{{"Osc", "Filter"}, ""}})
        EXPECT_EQ(QV_commonPrefix(c.texts), c.prefix);
}

// The parameter display's type name, MIDI learn and local value, which live in the info display's source.
TEST(InfoDisplay, ParameterDisplayNamesItsTypeLearnsAndLendsItsPortZeroValue) {
    DisplayRig rig;
    auto* display = rig.make<QV_View_Display>("Display", {0, 0, 64, 12});
    ASSERT_NE(display, nullptr);
    EXPECT_STREQ(display->getTypeName(), "Display");
    EXPECT_TRUE(display->isMidiLearnable());
    display->value = 3.0f;
    // The addresses are compared, not the values: port 0 lends the member itself, so a caller sees
    // later changes of it. Other ports have no local value and give null.
    EXPECT_EQ(display->getLocalValue(0), &display->value);
    EXPECT_EQ(display->getLocalValue(1), nullptr);
    EXPECT_EQ(display->getLocalValue(2), nullptr);
}

TEST(InfoDisplay, BindsTheVersionParameterOfTheModuleTheProductNames) {
    using ControlFixtures::parameter;
    // The version parameter exists in PCore in all three cases. The last two therefore show that
    // the display looks only in the module the product names, and does not fall back to another
    // one when that module is empty or lacks the parameter.
    const struct {
        const char* versionModule;
        bool expectBound;
    } cases[] = {{"PCore", true}, {"", false}, {"NoVersions", false}};
    for (const auto& c : cases) {
        DisplayRig rig;
        rig.engine.add("PCore", parameter(kVers, "Vers", "Version", 0, 0, 2));
        rig.engine.add("PCore", parameter(kMidiL, "MidiL", "MIDI Learn", 0, 0, 2));
        rig.engine.add("NoVersions", parameter(kChLay, "ChLay", "Channel Layout", 0, 0, 8));
        QV_ProcessDescription product;
        std::snprintf(product.name, sizeof product.name, "Pindra3");
        std::snprintf(product.versionModule, sizeof product.versionModule, "%s", c.versionModule);
        // This replaces the description set by the rig, and it has to happen before the display is
        // made. The log capture below starts before that point for the same reason, as the binding
        // is logged while the display appears.
        rig.host.setProcessDescription(&product);
        LogCapture log;
        QV_View_InfoDisplay* display = rig.display();
        EXPECT_EQ(display->getParamInfo(0) == rig.engine.getParameterInfo(kVers, false), c.expectBound)
            << c.versionModule;
        EXPECT_EQ(log.contains("Version Info is up!"), c.expectBound) << c.versionModule;
        if (!c.expectBound) continue;
        EXPECT_EQ(display->getVersionModeNames().size(), 3u);
        // A port the script bound stays as it is when the display shows again.
        display->connectParameterPort(0, rig.engine.getParameterInfo(kMidiL, false));
        // A second capture starts empty, so the line logged by the first binding cannot be
        // mistaken for a new one.
        LogCapture again;
        // The display is hidden first so that showing it is a real change and goes through the
        // binding step again.
        display->setVisible(false, 0xFFFFFFFF, false);
        display->setVisible(true, 0xFFFFFFFF, false);
        EXPECT_EQ(display->getParamInfo(0), rig.engine.getParameterInfo(kMidiL, false));
        EXPECT_FALSE(again.contains("Version Info is up!"));
    }
}

}  // namespace InfoDisplayTests
