/*
 * Checks the preferences menu through what it draws and what its clicks store. The tests fill a
 * store of their own through the rig, set menu properties, and let shown() draw the table into a
 * recording context that returns headers and rows as text. Drawing is also what lays the table
 * out, so clicks on value cells, expand buttons and the scroll column come after a shown(). A
 * value click opens a menu whose entries the host records, and the host picks the entry named in
 * its pick field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "support/LogCapture.h"
#include "tests/QV_View/PresetBrowser/Tools/PreferencesTableFixture.h"

namespace PreferencesMenuTests {

using PreferencesTableFixture::TableRig;
using PreferencesTableFixture::ShownRows;

TEST(PreferencesMenu, GroupsCollectIgnoreAndOrderTheirRows) {
    TableRig rig;
    rig.add("All", "Tooltips", "on", {"on", "off"});
    rig.add("All", "Animations", "off", {"on", "off"});
    rig.add("Audio", "Oversampling", "2x", {"1x", "2x"});
    rig.add("AudioPrefs", "Buffer", "64", {"64", "128"});
    rig.add("Views", "Wire", "thin", {"thin", "thick"});
    // KeyControl has allowed values, yet it is missing from the expected rows without an ignore
    // entry from this test: the menu brings default entries of its own.
    rig.add("Views", "KeyControl", "YES", {"YES", "NO"});
    // Opened before the preference is added and kept until after the drawing, so the message is
    // caught at whichever of the two steps it is logged.
    LogCapture log;
    rig.add("Views", "Nothing To Choose", "x", {});
    rig.table->setProperty("AddToGroup", 0, "All->General");
    rig.table->setProperty("AddToGroup", 0, "Views->General");
    // The new name also decides the place of the row: as Animations it would come before Tooltips,
    // as Zoom Effects it comes after Wire.
    rig.table->setProperty("PreferenceDisplayName", 0, "Animations->Zoom Effects");
    // Part of a name is enough: "AudioP" hides AudioPrefs, while Audio does not match and stays.
    rig.table->setProperty("AddToGroupIgnoreList", 0, "AudioP");
    EXPECT_EQ(rig.shown(), (ShownRows{"[General]", "Tooltips=on", "Wire=thin", "Zoom Effects=off", "[Audio]",
                                  "Oversampling=2x"}))
        << "defined groups first, rows by display name, the ignored group and key left out";
    EXPECT_TRUE(log.contains("preference Nothing To Choose for control Views will not be shown in menu because there "
                             "are no values defined"));
    rig.table->setProperty("AddToGroupIgnoreList", 0, "");
    EXPECT_EQ(rig.shown(), ShownRows{}) << "an empty entry hides every group";
}

TEST(PreferencesMenu, ValueNamesForAllAndForOneKey) {
    TableRig rig;
    rig.add("All", "Tooltips", "on", {"on", "off"});
    rig.add("All", "Sound", "on", {"on", "off"});
    // The stored value is deliberately missing from the allowed ones, which gives the "-select-"
    // placeholder in the row.
    rig.add("All", "Theme", "legacy", {"dark", "light"});
    rig.table->setProperty("ValueDisplayName", 0, "All:on->Yes");
    // The entry for one key wins over the one for All: Sound shows Enabled, while Tooltips falls
    // back to Yes.
    rig.table->setProperty("ValueDisplayName", 0, "Sound:on->Enabled");
    EXPECT_EQ(rig.shown(), (ShownRows{"[All]", "Sound=Enabled", "Theme=-select-", "Tooltips=Yes"}));
    // Cells count in drawn order, by name, not in the order of the add calls: 0 is Sound, 1 is
    // Theme.
    rig.clickValue(0);
    EXPECT_EQ(rig.host.texts(), (ShownRows{"Enabled", "off"}));
    EXPECT_TRUE(rig.host.find("Enabled")->checked());
    rig.clickValue(1);
    EXPECT_EQ(rig.host.texts(), (ShownRows{"dark", "light"}));
    EXPECT_TRUE(rig.host.find("dark")->checked()) << "a value outside the list checks the first item";
    EXPECT_FALSE(rig.host.find("light")->checked());
}

TEST(PreferencesMenu, ChoosingAValueStoresItAndAppliesTheEditorSize) {
    TableRig rig;
    std::vector<std::string> sizes;
    // Sixteen entries from "50%" to "200%" in steps of ten.
    for (int percent = 50; percent <= 200; percent += 10) sizes.push_back(std::to_string(percent) + "%");
    rig.add("All", "DefaultUISize", "100%", sizes);
    rig.add("All", "Graphics Gamma", "neutral", {"brighter", "bright", "neutral", "dark", "darker"});
    // The returned rows are not needed here, but the drawing creates the value cells that
    // clickValue() looks up.
    rig.shown();
    rig.host.pick = "150%";
    rig.clickValue(0);
    EXPECT_FLOAT_EQ(rig.host.getGUIScale(), 1.5f);
    EXPECT_EQ(rig.host.preferences["All/DefaultUISize"], "150%");
    rig.host.pick = "dark";
    rig.clickValue(1);
    // The gamma is the position in the list of values, counted from zero: brighter 0, bright 1,
    // neutral 2, dark 3.
    EXPECT_EQ(rig.host.getGraphicsGamma(), 3);
    EXPECT_EQ(rig.host.preferences.count("All/Graphics Gamma"), 0u) << "the gamma is the editor's own";

    // A value command with no menu open is refused.
    LogCapture log;
    QV_MenuItemRecord item{};
    item.id = QV_View_PreferencesMenu::kValueItem;
    // The table covers 430 x 300 from (10, 10), so this press falls outside it and opens no menu.
    // The command after it therefore arrives with no preference being edited.
    rig.table->mouseDown({500, 500}, 0);
    rig.table->performMenuCommand({0, 0}, 0, true, &item);
    EXPECT_TRUE(log.contains("ERROR!! Well, currentEditPref should not be null at this point.."));
}

// The editor size follows the screen as the pane's size menu does: the row shows the size in use (an editor opened
// smaller than the stored size, for its screen), sizes the screen cannot show are not offered, and one chosen all
// the same gives the largest that fits, which is kept.
TEST(PreferencesMenu, EditorSizesFollowTheScreenAndTheRowShowsTheSizeInUse) {
    TableRig rig;
    // A width above zero is what makes the host report a screen limit. 1000 / 600 gives 1.66 and
    // 700 / 400 gives 1.75; the smaller one counts and is cut down to the ten-percent step, 160 %.
    rig.host.safeWidth = 1000.0f;  // the 600 x 400 editor fits up to 160 %
    rig.host.safeHeight = 700.0f;
    std::vector<std::string> sizes;
    for (int percent = 50; percent <= 200; percent += 10) sizes.push_back(std::to_string(percent) + "%");
    rig.add("All", "DefaultUISize", "200%", sizes);
    // Set apart from the stored "200%", so the row can prove that it shows the scale in use and
    // not the preference.
    rig.host.setGUIScale(1.5f);
    EXPECT_EQ(rig.shown(), (ShownRows{"[All]", "DefaultUISize=150%"}));

    rig.host.pick = "200%";
    rig.clickValue(0);
    for (const std::string& size : sizes) {
        const MenuPicking::ShownEntry* entry = rig.host.find(size);
        ASSERT_NE(entry, nullptr) << size;
        // stoi stops at the percent sign, so "170%" compares as 170 and is disabled, while "160%"
        // is still offered.
        EXPECT_EQ(entry->disabled(), std::stoi(size) > 160) << size;
        // The entries were recorded as the menu opened, before the pick took effect, so the check
        // mark is on 150% although the scale is 1.6 by now.
        EXPECT_EQ(entry->checked(), size == "150%") << size;
    }
    EXPECT_FLOAT_EQ(rig.host.getGUIScale(), 1.6f);
    EXPECT_EQ(rig.host.preferences["All/DefaultUISize"], "160%");
    EXPECT_EQ(rig.shown(), (ShownRows{"[All]", "DefaultUISize=160%"}));
}

TEST(PreferencesMenu, ScrollingStaysInRangeAndSmallWheelStepsAreIgnored) {
    TableRig rig;
    rig.add("All", "Tooltips", "on", {"on", "off"});
    // With a speed of 1 a wheel step moves the content by its own amount, which makes the -53
    // below simply -50 - 3.
    rig.table->setProperty("scrollSpeed", 0, "1");
    rig.shown();
    // Offsets run from 0 at the top down to a negative minimum. With a single row that minimum is
    // 0, so the -40 does not survive the next drawing.
    rig.table->setScrollOffset(-40.0f);
    rig.shown();
    EXPECT_EQ(rig.table->getScrollOffset(), 0.0f) << "short content does not scroll";
    const QV_View_PreferencesMenu::ScrollColumn column = rig.table->scrollColumn();
    EXPECT_FLOAT_EQ(column.handleLength, column.innerLength);

    for (int i = 0; i < 40; ++i) {
        // Starting at 100 keeps the numbers at three digits, so the order by name is also the
        // order by number.
        const std::string key = "Key " + std::to_string(100 + i);
        rig.add("Many", key.c_str(), "on", {"on", "off"});
    }
    rig.shown();
    const float lowest = rig.table->minimumScrollOffset();
    // Guards the steps below: -50 and -53 have to lie inside the range, or clamping would hide
    // what the wheel does.
    ASSERT_LT(lowest, -100.0f);
    rig.table->setScrollOffset(-50.0f);
    rig.table->mouseWheel({100, 100}, 0.0f, 1.0f, 0, 0);
    EXPECT_EQ(rig.table->getScrollOffset(), -50.0f) << "a step of 1 changes nothing";
    rig.table->mouseWheel({100, 100}, 0.0f, -3.0f, 0, 0);
    EXPECT_EQ(rig.table->getScrollOffset(), -53.0f);
    rig.table->mouseWheel({100, 100}, 0.0f, -1000.0f, 0, 0);
    EXPECT_EQ(rig.table->getScrollOffset(), lowest);
    // The down button pages towards the end, the up button back; both stay in range.
    const QV_View_PreferencesMenu::ScrollColumn c = rig.table->scrollColumn();
    // Column positions are relative to the table, so its origin of 10 is added, and 2 more lands
    // inside the button. The column is read anew above because the first one was taken before the
    // forty rows existed.
    rig.table->mouseDown({10 + c.x + 2, 10 + c.downTop + 2}, 0);
    EXPECT_EQ(rig.table->getScrollOffset(), lowest);
    rig.table->mouseDown({10 + c.x + 2, 12}, 0);
    EXPECT_GT(rig.table->getScrollOffset(), lowest);
}

TEST(PreferencesMenu, GroupsCollapseOnlyThroughTheirExpandButtons) {
    TableRig rig;
    rig.add("All", "Tooltips", "on", {"on", "off"});
    rig.add("Audio", "Oversampling", "2x", {"1x", "2x"});
    // Mapping a group to itself defines it under its own name, so the headers stay All and Audio.
    rig.table->setProperty("AddToGroup", 0, "All->All");
    rig.table->setProperty("AddToGroup", 0, "Audio->Audio");
    rig.shown();
    // The header's right end, where a button would be.
    rig.table->mouseDown({10 + 1 + 200 - 7, 10 + 5 + 7}, 0);
    EXPECT_EQ(rig.shown(), (ShownRows{"[All]", "Tooltips=on", "[Audio]", "Oversampling=2x"}));
    rig.table->setProperty("showExpandButtons", 0, "1");
    // Drawn again, since the button has no rectangle to press until the table is laid out with
    // buttons switched on.
    rig.shown();
    const QV_Rect button = rig.table->getGroups().front()->expandButton;
    ASSERT_GT(button.w, 0.0f);
    // Unlike value cells, the button's rectangle is already in editor coordinates, so no table
    // origin is added.
    rig.table->mouseDown({button.x + button.w / 2, button.y + button.h / 2}, 0);
    TextControlFixtures::RecordingTextContext context;
    // Drawn directly, without the setVisible() call in shown(), to read the table just as the
    // press left it. All keeps its header but loses the Tooltips row; Audio is untouched.
    rig.table->draw(&context);
    ShownRows drawn;
    for (const auto& text : context.drawn) drawn.push_back(text.text);
    EXPECT_EQ(drawn, (ShownRows{"All", "Audio", "Oversampling", "2x"}));
}

TEST(PreferencesMenu, ListPropertiesMakeTheScriptRoundTrip) {
    TableRig rig;
    LogCapture log;
    const char* lines[][2] = {{"AddToGroup", "All->General"},
                              {"AddToGroup", "Views->General"},
                              {"AddToGroup", "Audio->Sound and Engine"},
                              {"PreferenceDisplayName", "Animations->Zoom Effects"},
                              {"ValueDisplayName", "All:on->Yes"},
                              {"ValueDisplayName", "Sound:on->Enabled"},
                              {"AddToGroupIgnoreList", "Hidden"},
                              {"AddToPreferenceIgnoreList", "Secret"},
                              {"AddToGroup", "no delimiter"},
                              {"ValueDisplayName", "Sound->on"},
                              {"nameTextAlignment", "7"}};
    // List properties share id 0 and add an entry with each call instead of replacing the last
    // one. The two malformed lines are logged and dropped, and the alignment of 7 is cut to 2.
    for (const auto& line : lines) rig.table->setProperty(line[0], 0, line[1]);
    EXPECT_TRUE(
        log.contains("QV_View_PreferencesMenu::setProperty no delimiter '->' found, will ignore: no delimiter"));
    EXPECT_TRUE(log.contains("QV_View_PreferencesMenu::setProperty no delimiter ':' found, will ignore: Sound->on"));
    const std::string written = TextControlFixtures::scriptText([&](FILE* f) { rig.table->outputProperties(f); });
    EXPECT_NE(written.find("name='nameTextAlignment' id='0' value='2'"), std::string::npos) << "cut to 2";
    EXPECT_NE(written.find("value='All->General'\nPROPERTY control='PreferencesMenu' name='AddToGroup' id='0' "
                           "value='Views->General'"),
              std::string::npos);
    EXPECT_NE(written.find("name='ValueDisplayName' id='0' value='Sound:on->Enabled'"), std::string::npos);
    EXPECT_NE(written.find("name='AddToPreferenceIgnoreList' id='0' value='LayerSelector'"), std::string::npos)
        << "the default ignore entries of the last showing are written too";

    // Replays the written lines into a second table. Equal output shows that order is kept and
    // that the default ignore entries, now set explicitly, are not written twice.
    auto* copy = rig.make<QV_View_PreferencesMenu>("PreferencesMenu", {10, 10, 430, 300});
    const std::regex line(R"(PROPERTY control='[^']*' name='([^']*)' id='0' value='([^']*)')");
    for (std::sregex_iterator it(written.begin(), written.end(), line), end; it != end; ++it)
        copy->setProperty((*it)[1].str().c_str(), 0, (*it)[2].str().c_str());
    EXPECT_EQ(TextControlFixtures::scriptText([&](FILE* f) { copy->outputProperties(f); }), written);
}

TEST(PreferencesMenu, TheLatencyRowIsMarkedOnlyWithItsInfoLabel) {
    TableRig rig;
    rig.add("AudioPrefs", "BaseLatencyBuffer16", "16 samples", {"off", "16 samples"});
    EXPECT_EQ(rig.shown(), (ShownRows{"[AudioPrefs]", "BaseLatencyBuffer16=16 samples"})) << "no label, no mark";
    auto* info = rig.make<QV_View_Label>("Label", {0, 350, 400, 40});
    info->setName("PreferencesMenuInfo");
    // Gives the label a text that has to vanish, which shows that the drawing replaces the content
    // and does not add to it.
    info->setTextString("stale");
    EXPECT_EQ(rig.shown(), (ShownRows{"[AudioPrefs]", "* BaseLatencyBuffer16=16 samples"}));
    const std::string note = info->getText();
    EXPECT_EQ(note.rfind("* We recommend leaving the 'Base Latency' setting at '16 samples'", 0), 0u) << note;
    // A drawing that leaves the note as it was asks nothing of the label: a request would paint the menu again.
    const int32_t redraws = info->getRedrawCount();
    rig.shown();
    EXPECT_EQ(info->getRedrawCount(), redraws) << "the same note asks for no new drawing";
    rig.store->setPreference("AudioPrefs", "BaseLatencyBuffer16", "off", 0, 1, nullptr, false, false);
    // Again a partial name is enough to hide BaseLatencyBuffer16. It was the group's one row, so
    // the header goes too, and with no marked row the label stays empty.
    rig.table->setProperty("AddToPreferenceIgnoreList", 0, "BaseLatency");
    EXPECT_EQ(rig.shown(), ShownRows{});
    EXPECT_STREQ(info->getText(), "") << "each drawing empties the label first";
}

}  // namespace PreferencesMenuTests
