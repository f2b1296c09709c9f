// The on/off button: its type record and ports, clicks between the minimum and the on-value with the mirror port,
// momentary presses on the timer, button groups, the client pane, editor commands, labels, and its script lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Buttons/ButtonFixtures.h"

// Inside a namespace of its own, so that nothing of it leaks into the files a unity batch puts after this one.
namespace ButtonTests {

using ButtonFixtures::ButtonEditor;
using TextControlFixtures::RecordingTextContext;

namespace {

// Packs four characters with the first in the highest byte, so "undo" becomes 0x756E646F. The
// array reference accepts just literals of four characters plus the terminator, and the cast to
// uint8_t keeps a character above 127 from spreading its sign into the higher bytes.
uint32_t buttonCode(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Gives the button a text colour, draws it into a recording context and returns the last text
// drawn, or an empty string if none was.
std::string drawnLabel(ButtonEditor& editor, QV_View_Button* button) {
    button->setColourByName(editor.colour("Text", 0xFFFFFFFFu), "Text");
    RecordingTextContext context;
    button->draw(&context);
    return context.drawn.empty() ? "" : context.drawn.back().text;
}

TEST(Button, TypeRecordPortsAndAFreshButton) {
    const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find("Button On-Off");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->defaultWidth, 26.0f);
    EXPECT_EQ(record->defaultHeight, 12.0f);
    EXPECT_EQ(record->flags, 0x1700u);

    ButtonEditor editor;
    QV_View_Button* button = editor.button("B");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getNumPorts(), 3);
    EXPECT_STREQ(button->getPortDescriptor(0)->name, "Button Value");
    EXPECT_STREQ(button->getPortDescriptor(1)->name, "Mirror Value");
    EXPECT_STREQ(button->getPortDescriptor(2)->name, "Context Menu");
    EXPECT_TRUE(button->isMidiLearnable());

    // Without a parameter a click sends nothing and the button stays off.
    EXPECT_FALSE(button->mouseDown({12, 12}, 0));
    EXPECT_TRUE(editor.engine.sent.empty());
    EXPECT_EQ(button->getValueAt(QV_View_Button::kCurrent), 0.0f);
    // With no label set, the button shows the default "Off".
    EXPECT_EQ(drawnLabel(editor, button), "Off");
}

TEST(Button, ClicksToggleBetweenTheMinimumAndTheOnValue) {
    struct Case {
        float minimum, maximum, onValue;
        std::vector<float> sent;  // three clicks
        bool onAtEnd;
    };
    // In the second case the range is 0 to 3 and the on-value 2, so the clicks send 2, 0, 2 and
    // the maximum is never sent. In the third the minimum is also the on-value, so every click
    // sends 0 and the button still counts as shown on.
    const Case cases[] = {
        {0, 1, 1, {1, 0, 1}, true},
        {0, 3, 2, {2, 0, 2}, true},
        {0, 1, 0, {0, 0, 0}, true},  // on-value = minimum: never leaves on
    };
    for (const Case& c : cases) {
        // A new editor for each case starts with an empty list of sent values.
        ButtonEditor editor;
        QV_View_Button* button = editor.button("B");
        editor.bind(button, 0, 1, c.minimum, c.maximum);
        editor.bind(button, 1, 2, c.minimum, c.maximum);
        button->setOnValue(c.onValue);
        for (int i = 0; i < 3; ++i) button->mouseDown({12, 12}, 0);
        EXPECT_EQ(editor.sentTo(1), c.sent) << c.onValue;
        EXPECT_EQ(editor.sentTo(2), c.sent) << "the mirror gets the same values";
        // The mirror port carries parameter 2, and its value goes out before the one of the
        // button's own parameter.
        EXPECT_EQ(editor.engine.sent.front().first, 2) << "the mirror first";
        EXPECT_EQ(button->isShownOn(), c.onAtEnd);
    }
}

// isOn and isShownOn answer different questions: the first compares the current value with the
// maximum, the second with the on-value. With a maximum of 3 and an on-value of 2, the value 2 is
// shown on but is not isOn, and 3 is the reverse.
TEST(Button, IsOnComparesWithTheMaximumAndSetValueIndexPicksFromTheTable) {
    ButtonEditor editor;
    QV_View_Button* button = editor.button("B");
    editor.bind(button, 0, 1, 0, 3);
    button->setOnValue(2);
    struct Case {
        unsigned index;
        float current;
        bool isOn, shownOn;
    };
    // One button runs through the cases in turn. Index 9 lies outside the table and comes after
    // the minimum, so the value is 0 before and after it.
    for (const Case& c : {Case{QV_View_Button::kOnValue, 2, false, true}, Case{QV_View_Button::kMaximum, 3, true, false},
                          Case{QV_View_Button::kMinimum, 0, false, false}, Case{9, 0, false, false}}) {
        button->setValueIndex(c.index);
        EXPECT_EQ(button->getValueAt(QV_View_Button::kCurrent), c.current) << c.index;
        EXPECT_EQ(button->isOn(), c.isOn) << c.index;
        EXPECT_EQ(button->isShownOn(), c.shownOn) << c.index;
    }
}

TEST(Button, PushOnlyHoldsTheOnStateForThreeTicks) {
    ButtonEditor editor;
    QV_View_Button* button = editor.button("B");
    editor.bind(button, 0, 1, 0, 1);
    button->setProperty("PushOnly", 1, "YES");

    // Released at once: on through two more ticks, off on the third.
    EXPECT_TRUE(button->mouseDown({12, 12}, 0));
    EXPECT_TRUE(button->wantsTimer());
    button->mouseUp({12, 12}, 0);
    // The early release sends nothing by itself; the off value waits for the third tick, so even a
    // very short click holds the on state for a while.
    EXPECT_EQ(editor.sentTo(1), std::vector<float>{1});
    button->timer();
    button->timer();
    EXPECT_TRUE(button->isShownOn());
    button->timer();
    EXPECT_EQ(editor.sentTo(1), (std::vector<float>{1, 0}));
    EXPECT_FALSE(button->isShownOn());
    // One more tick after the off value must not send it again, so the list stays at two.
    button->timer();
    EXPECT_EQ(editor.sentTo(1).size(), 2u);

    // Held past three ticks: off at the release.
    button->mouseDown({12, 12}, 0);
    // Five ticks are more than the hold time, yet a button still pressed stays on. Here the
    // release sends the off value, the fourth in the list.
    for (int i = 0; i < 5; ++i) button->timer();
    EXPECT_TRUE(button->isShownOn());
    button->mouseUp({12, 12}, 0);
    EXPECT_EQ(editor.sentTo(1), (std::vector<float>{1, 0, 1, 0}));
}

TEST(Button, AGroupLightsTheSlavesWhoseOnValueIsTheMastersValue) {
    ButtonEditor editor;
    QV_View_Button* master = editor.button("Master", 10, 10);
    editor.bind(master, 0, 1, 0, 3);
    // Only the master is bound to a parameter. The slaves have none, so what they send has to
    // travel through the master to parameter 1.
    master->setIsMaster(true);
    std::vector<QV_View_Button*> slaves;
    for (int i = 1; i <= 3; ++i) {
        QV_View_Button* slave = editor.button(("Slave" + std::to_string(i)).c_str(), 10.0f + 30.0f * float(i), 10);
        // The master is looked up by its name, so it must already be named and in the tree.
        slave->setProperty("master", 1, "Master");
        ASSERT_EQ(slave->getMaster(), master);
        slave->setOnValue(float(i));
        slaves.push_back(slave);
    }
    // The order 2, 1, 3 moves both down and up through the group. After each click exactly one
    // slave may be lit, the one whose on-value equals the value sent.
    for (int clicked : {2, 1, 3}) {
        // The point lies outside every slave: mouseDown is called directly on the button and acts
        // without checking the position.
        EXPECT_FALSE(slaves[size_t(clicked - 1)]->mouseDown({0, 0}, 0));
        EXPECT_EQ(editor.sentTo(1).back(), float(clicked));
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(slaves[size_t(i - 1)]->isShownOn(), i == clicked) << clicked << " " << i;
    }
    // The engine's value reaches the slaves through the master.
    const float fromEngine = 1.0f;
    // Slave 3 was clicked last. The value 1 set on the master must light slave 1 and put slave 3
    // out without any click.
    master->setParameterValue(0, &fromEngine);
    EXPECT_TRUE(slaves[0]->isShownOn());
    EXPECT_FALSE(slaves[2]->isShownOn());

    QV_ViewControl* copy = master->clone(false, editor.root, 0, 40);
    auto* clonedButton = dynamic_cast<QV_View_Button*>(copy);
    ASSERT_NE(clonedButton, nullptr);
    // The copy of a master joins the group as a slave of the original, so the group does not end
    // up with two masters.
    EXPECT_FALSE(clonedButton->isMasterButton());
    EXPECT_EQ(clonedButton->getMaster(), master);
}

TEST(Button, TheClientPaneFollowsTheValueAndIsForgottenWhenDestroyed) {
    ButtonEditor editor;
    QV_View_Button* button = editor.button("B");
    // The last child: a node takes its following siblings with it when it is deleted.
    auto* pane = new QV_View_Pane(&editor.host, {100, 100, 80, 80});
    pane->setName("Pane1");
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    // The pane starts hidden, so that its visibility after the first click can only come from the
    // button.
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    editor.bind(button, 0, 1, 0, 1);
    // The pane is found by name, which is why it is named and added to the tree before this.
    button->setProperty("clientpane", 1, "Pane1");
    ASSERT_EQ(button->getClientPane(), pane);

    button->mouseDown({12, 12}, 0);
    EXPECT_TRUE(pane->isVisible(true));
    // A button with a client pane asks for the timer even without push only, because the tick is
    // where it notices that the pane was hidden elsewhere.
    EXPECT_TRUE(button->wantsTimer());
    RecordingTextContext context;
    button->draw(&context);
    EXPECT_TRUE(button->isShownOn());
    button->mouseDown({12, 12}, 0);
    EXPECT_FALSE(pane->isVisible(true));

    // Seen visible, then hidden elsewhere: the next tick resets the button.
    button->mouseDown({12, 12}, 0);
    // Drawing comes between the click and the hiding, so the button has met its pane while visible
    // before the tick finds it gone.
    button->draw(&context);
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    LogCapture log;
    button->timer();
    EXPECT_TRUE(log.contains("resetting button state because client pane is null / not visible"));
    EXPECT_EQ(button->getValueAt(QV_View_Button::kCurrent), 0.0f);

    pane->setDisposeFlag(true, false);
    delete pane;
    // The button drops its pointer when the pane is destroyed. The draw and the tick that follow
    // must get by without a pane instead of touching the deleted one.
    EXPECT_EQ(button->getClientPane(), nullptr);
    button->draw(&context);
    button->timer();
}

TEST(Button, EditorCommandsRunOnAClick) {
    struct Case {
        const char* actionId;
        uint32_t code;
        std::string text;
        bool pushOnly;
        bool kept;
    };
    // The ids are hexadecimal text: "86" is 134, and "756E646F" spells "undo" byte by byte.
    // "(null)" is what the recording host stores when a command comes without text.
    const Case cases[] = {
        {"6E657072", buttonCode("nepr"), "(null)", false, false},
        {"5F6C6E6B", buttonCode("_lnk"), "https://example.org/", false, false},
        {"86", 134, "(null)", true, false},  // returns at once: push only is never reached
        {"756E646F", buttonCode("undo"), "(null)", true, true},
    };
    for (const Case& c : cases) {
        ButtonEditor editor;
        QV_View_Button* button = editor.button("B");
        // Each case carries the label, which shows that only "_lnk" passes it along as the
        // command's text. setLabel also sets the action id and push only, here both to 0, so it
        // has to run before the two properties or it would wipe them out.
        button->setLabel(0, "https://example.org/", 0);
        button->setProperty("ActionID", 1, c.actionId);
        if (c.pushOnly) button->setProperty("PushOnly", 1, "Yes");
        EXPECT_EQ(button->getActionId(), c.code) << c.actionId;
        // The click is kept just for "undo" with push only. The command 134 has push only as well
        // but still returns false.
        EXPECT_EQ(button->mouseDown({12, 12}, 0), c.kept) << c.actionId;
        ASSERT_EQ(editor.host.commands.size(), 1u) << c.actionId;
        EXPECT_EQ(editor.host.commands[0], std::make_pair(c.code, c.text)) << c.actionId;
    }
}

TEST(Button, LabelsAreCutAt127BytesOnACharacterBoundary) {
    ButtonEditor editor;
    QV_View_Button* button = editor.button("B");
    const std::string exact(127, 'a');
    // 127 bytes fit exactly, so nothing is cut, and one call sets both the on and the off label.
    // In 0x101 the low byte is 1, which turns push only on.
    button->setLabel(int(buttonCode("_lnk")), exact.c_str(), 0x101);
    EXPECT_EQ(std::string(button->getOnLabel()), exact);
    EXPECT_EQ(std::string(button->getOffLabel()), exact);
    EXPECT_TRUE(button->isPushOnly()) << "the low byte of push only";
    EXPECT_EQ(button->getActionId(), buttonCode("_lnk"));
    // The two bytes of the é are bytes 127 and 128. Cutting at 127 would keep half of it, so the
    // whole character is dropped and 126 bytes remain.
    const std::string longer = std::string(126, 'b') + "\xC3\xA9" + "tail";  // an é across the limit
    button->setLabel(0, longer.c_str(), 0);
    EXPECT_EQ(std::string(button->getOnLabel()), std::string(126, 'b'));
    EXPECT_FALSE(button->isPushOnly());
}

TEST(Button, ScriptPropertiesReadAndWrite) {
    ButtonEditor editor;
    QV_View_Button* master = editor.button("Lead");
    QV_View_Button* button = editor.button("B", 50, 10);
    auto* pane = new QV_View_Pane(&editor.host, {100, 100, 80, 80});
    pane->setName("Pane1");
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);

    struct PushCase {
        const char* value;
        bool pushOnly;
    };
    // "YES" and "Yes" switch push only on; other texts, "yes" and "1" among them, switch it off.
    // The order alternates, so each value has to overwrite the state left by the one before.
    for (const PushCase& c : {PushCase{"YES", true}, PushCase{"yes", false}, PushCase{"Yes", true},
                              PushCase{"1", false}}) {
        button->setProperty("PushOnly", 1, c.value);
        EXPECT_EQ(button->isPushOnly(), c.pushOnly) << c.value;
    }

    // These complaints are printed to standard output, so they are caught there and not with
    // LogCapture. A name that is not found leaves the client pane null.
    testing::internal::CaptureStdout();
    button->setProperty("clientpane", 1, "Nowhere");
    button->setProperty("master", 1, "Nobody");
    const std::string complaints = testing::internal::GetCapturedStdout();
    EXPECT_EQ(complaints, "WOOOPS... B wants clientpane Nowhere, but it doesn't exist...\n"
                          "WOOOPS... B wants master Nobody, but it doesn't exist...\n");
    EXPECT_EQ(button->getClientPane(), nullptr);

    button->setProperty("clientpane", 1, "Pane1");
    button->setProperty("master", 1, "Lead");
    button->setProperty("ActionID", 1, "5F776562");
    button->setProperty("PushOnly", 1, "YES");
    const std::string text = TextControlFixtures::scriptText([&](FILE* file) { button->outputProperties(file); });
    // Each line is searched for separately, so their order in the script does not matter. The
    // action id must come back as the same eight hexadecimal digits it was read from.
    for (const char* line : {"\nPROPERTY control='B' name='clientpane' id='1' value='Pane1'",
                             "\nPROPERTY control='B' name='master' id='1' value='Lead'",
                             "\nPROPERTY control='B' name='ActionID' id='1' value='5F776562'",
                             "\nPROPERTY control='B' name='PushOnly' id='1' value='YES'"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(button->getMaster(), master);

    // A button that never got these properties writes no lines for them, rather than lines with
    // empty or default values.
    const std::string plain = TextControlFixtures::scriptText([&](FILE* file) { master->outputProperties(file); });
    EXPECT_EQ(plain.find("clientpane"), std::string::npos);
    EXPECT_EQ(plain.find("ActionID"), std::string::npos);
    EXPECT_EQ(plain.find("PushOnly"), std::string::npos);
}

}  // namespace

}  // namespace ButtonTests
