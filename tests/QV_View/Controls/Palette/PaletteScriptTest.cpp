/*
 * Drives a palette through the text lines it writes and reads back, through satellites that show
 * one of its groups in a second palette, and through its edit menu. The item settings live in the
 * RecordingClient's items rather than in the palette, so a property set or a menu entry chosen on
 * the palette is checked by looking the item up in the client. The same sharing means a second
 * palette that takes over the client also finds the settings already made. LogCapture stands ahead
 * of the calls whose messages a test looks for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "QV_View/Controls/Palette/QV_PaletteSatellite.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Palette/PaletteFixtures.h"

namespace PaletteScriptTests {

using namespace PaletteFixtures;

namespace {

// Replays the PROPERTY lines written for `from` on `to`.
void replay(const std::string& lines, const char* from, QV_View_Palette* to) {
    // The four captures are control name, property name, signed id and value. A quoted field may
    // be empty but cannot contain an apostrophe, and text that does not fit the pattern is skipped
    // without a failure. Matching lines are applied in the order they were written.
    const std::regex line("PROPERTY control='([^']*)' name='([^']*)' id='(-?[0-9]+)' value='([^']*)'");
    for (std::sregex_iterator it(lines.begin(), lines.end(), line), end; it != end; ++it)
        if ((*it)[1] == from) to->setProperty((*it)[2].str().c_str(), std::stoi((*it)[3]), (*it)[4].str().c_str());
}

// x is measured from the palette's left edge while y is taken as it stands, so two palettes can be
// compared at different x positions but need the same top edge.
std::vector<std::pair<float, float>> positions(const QV_View_Palette& palette) {
    std::vector<std::pair<float, float>> out;
    for (const PaletteItem* entry : palette.entries()) out.emplace_back(entry->x - palette.getRect().x, entry->y);
    return out;
}

}  // namespace

// Writes a palette's settings as lines, replays them on a second palette and expects the same
// layout, with the client and the satellite arriving there too.
TEST(PaletteScript, LinesRoundTripToTheSameLayout) {
    PaletteScene scene;
    LogCapture log;
    auto* client = scene.add<RecordingClient>("Tools");
    client->groupNames = {"A", "B"};
    // Ids 1 to 4 go to group 0 and ids 5 to 7 to group 1, so both groups have entries to lay out.
    for (uint32_t id = 1; id <= 7; ++id) client->items.push_back(item(id, id <= 4 ? 0 : 1));
    auto* target = scene.editor.make<QV_View_Palette>("Palette", {300, 0, 100, 200});
    target->setName("Sat");
    QV_View_Palette& palette = *scene.palette;

    // Slot 3 is asked for but slot 0 is filled, which is why the line expected further down
    // carries id='0'.
    palette.setProperty("client", 3, "Tools");
    EXPECT_EQ(palette.firstClient(), client) << "the client takes the first free slot";
    // For a satellite the id is the group index, so 1 stands for group "B". For the item
    // properties that follow, the id is the item's own id.
    palette.setProperty("satellite", 1, "Sat");
    palette.setProperty("column", 7, "Three");
    palette.setProperty("showLabel", 7, "Top");
    palette.setProperty("row", 6, "three");  // words are case-sensitive
    palette.setProperty("valueAlign", 6, "Centre");
    palette.layoutItems();
    EXPECT_EQ(client->find(7)->columnSpan, 3);
    EXPECT_EQ(client->find(7)->showLabel, 1);
    EXPECT_EQ(client->find(6)->rowSpan, 0);
    EXPECT_EQ(client->find(6)->valueAlign, 0);

    const std::string lines = PaletteScene::propertyLines(&palette);
    for (const char* expected : {"\nPROPERTY control='Pal' name='client' id='0' value='Tools'",
                                 "\nPROPERTY control='Pal' name='satellite' id='1' value='Sat'",
                                 "\nPROPERTY control='Pal' name='column' id='7' value='Three'",
                                 "\nPROPERTY control='Pal' name='showLabel' id='7' value='Top'"})
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << " in " << lines;
    // The lower-case word matched nothing and rowSpan stayed 0, so no row line is written for item
    // 6.
    EXPECT_EQ(lines.find("name='row'"), std::string::npos);
    EXPECT_EQ(PaletteScene::propertyLines(target).find("name='client'"), std::string::npos)
        << "a satellite is no persistent client";

    // A second palette of the same size reads the lines into the same layout.
    const auto before = positions(palette);
    // The layout has to be recorded before this palette takes part, because replaying the client
    // line moves the client away from the first one.
    auto* again = scene.editor.make<QV_View_Palette>("Palette", {0, 0, 100, 200});
    again->setName("Again");
    // The spans and labels are still set in the client's items. Without this reset the layouts
    // would agree even if the replayed item lines did nothing.
    for (PaletteItem& own : client->items) own.columnSpan = own.rowSpan = own.showLabel = own.valueAlign = 0;
    replay(lines, "Pal", again);
    again->layoutItems();
    // The client refers to a single palette, and the replayed line has made that the second one.
    EXPECT_EQ(client->getPalette(), again);
    EXPECT_EQ(positions(*again), before);
    EXPECT_EQ(again->satellites().size(), 1u);
}

// An unknown name is passed over without the cast message and leaves no client, while a control
// that exists but has the wrong type is reported by the failed cast.
TEST(PaletteScript, LinesNamingMissingOrWrongControls) {
    PaletteScene scene;
    LogCapture log;
    auto* plain = scene.add<TableControl>(QV_Rect{0, 0, 5, 5});
    plain->setName("Plain");
    scene.palette->setProperty("client", 0, "Nobody");
    EXPECT_EQ(scene.palette->firstClient(), nullptr);
    EXPECT_FALSE(log.contains("NULL ->"));
    scene.palette->setProperty("client", 0, "Plain");
    EXPECT_TRUE(log.contains("NULL -> iPaletteClient* client = dynamic_cast<iPaletteClient*>( inClient );"));
    scene.palette->setProperty("satellite", 0, "Plain");
    EXPECT_TRUE(log.contains("NULL -> QV_View_Palette* satellite = dynamic_cast<QV_View_Palette*>( inSatellite )"));
    // The base still reads its own lines.
    scene.palette->setProperty("Cell Width", 0, "30");
    EXPECT_FLOAT_EQ(scene.palette->cellWidth, 30.0f);
}

// Item 1 is in group 0 and items 2 and 3 are in group 1, so a satellite of group 1 holds two
// copies.
TEST(PaletteSatellites, OnePerGroupForwardingAndLifetimes) {
    PaletteScene scene;
    LogCapture log;
    RecordingClient* client = scene.attach({"A", "B"}, {item(1, 0), item(2, 1), item(3, 1)});
    auto* target = scene.editor.make<QV_View_Palette>("Palette", {300, 0, 100, 200});
    target->setName("Sat");
    auto* spare = scene.editor.make<QV_View_Palette>("Palette", {300, 200, 100, 100});
    QV_View_Palette& palette = *scene.palette;

    palette.createSatellite(1, target);
    // Group 1 is already taken, so the request is refused even though it names a different target.
    // With two groups the valid indexes are 0 and 1, so 7 is refused as well. Neither refusal may
    // leave anything in the spare palette.
    palette.createSatellite(1, spare);
    EXPECT_TRUE(log.contains("Group already satellited"));
    palette.createSatellite(7, spare);
    EXPECT_TRUE(log.contains("Group 7 out of range"));
    ASSERT_EQ(palette.satellites().size(), 1u);
    EXPECT_TRUE(spare->entries().empty());

    // The copies are group 0 of the target; the source keeps showing the group.
    const PaletteSatellite& satellite = *palette.satellites()[0];
    ASSERT_EQ(satellite.items.size(), 2u);
    EXPECT_EQ(satellite.items[0].group, 0);
    // Only the name of the copied group goes along, matching the copies' renumbering from group 1
    // to group 0.
    EXPECT_EQ(satellite.groupNames, (std::vector<std::string>{"B"}));
    EXPECT_TRUE(palette.entries()[1]->visible);

    // A toggle click in the target reaches the source client; the target shows the new state.
    const PaletteItem* copy = nullptr;
    // A copy keeps the id of its source item, which is how it is found here and how its click can
    // be reported under the right id.
    for (const PaletteItem* entry : target->entries())
        if (entry->id == 3) copy = entry;
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(target->mouseDown(PaletteScene::centre(*copy), 0));
    // The pair is the item id and its new state: item 3 was off, so one click reports {3, 1}.
    EXPECT_EQ(client->reported, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_TRUE(copy->selected);

    // The target goes first: the satellite stays, unwritten, and touches nothing of it.
    PaletteScene::destroy(target);
    EXPECT_EQ(palette.satellites().size(), 1u);
    // With its target gone the satellite remains in the list, but no satellite line is written for
    // it.
    EXPECT_EQ(PaletteScene::propertyLines(&palette).find("name='satellite'"), std::string::npos);
}

// A satellite's layout asks the source's client for its states: the settled source palette animates what changed.
TEST(PaletteSatellites, ASatelliteLayoutWakesTheSettledSource) {
    PaletteScene scene({0, 0, 100, 200}, kNormalSpeed);
    RecordingClient* client = scene.attach({"A", "B"}, {item(1, 0), item(2, 1), item(3, 1)});
    auto* target = scene.editor.make<QV_View_Palette>("Palette", {300, 0, 100, 200});
    QV_View_Palette& palette = *scene.palette;
    palette.createSatellite(1, target);
    // A hundred ticks let the animation started by attaching run out. The extra tick that follows
    // must not raise the redraw count, otherwise the final checks could pass on leftover movement.
    for (int tick = 0; tick < 100; ++tick) palette.timer();
    const int32_t settled = palette.getRedrawCount();
    palette.timer();
    ASSERT_EQ(palette.getRedrawCount(), settled);

    // The callback changes the client's state at the moment it is asked for an update, so item 3
    // becomes disabled during the target's layout and not before it.
    client->whenUpdated = [](RecordingClient& self) { self.find(3)->enabled = false; };
    target->layoutItems();
    // Read after the layout and before the tick, so the drop in alpha is the work of the source
    // palette's own timer. The source is never laid out directly here.
    const float before = client->find(3)->alpha;
    palette.timer();
    EXPECT_LT(client->find(3)->alpha, before);
    EXPECT_GT(palette.getRedrawCount(), settled);
}

// Opens the menu over item 1 and then feeds recorded entries back as commands, checking both the
// tick marks and the effect of each choice.
TEST(PaletteEditMenu, EntriesAndCommands) {
    PaletteScene scene;
    RecordingClient* client = scene.attach({"A", "B"}, {item(1, 0, PaletteKind::kNumber), item(2, 1)});
    auto* other = scene.add<RecordingClient>("Other");
    // A control kept out of the control lists is no client to offer.
    auto* kept = scene.add<RecordingClient>("KeptOut");
    kept->setEditModeWord(kept->getEditModeWord() | QV_ViewControl::kEditDisposed);
    auto& recorder = scene.editor.host.menus;
    QV_View_Palette& palette = *scene.palette;
    // The same point is used to open the menu and to perform its commands, so the item settings
    // below all land on item 1.
    const vecT<float> onItem = PaletteScene::centre(*client->find(1));

    palette.performEditMenu(onItem, false);
    for (const char* title : {"Show Groups", "Label", "Align", "Span Columns", "Span Rows", "Palette Clients"})
        EXPECT_NE(std::find(recorder.subMenus.begin(), recorder.subMenus.end(), title), recorder.subMenus.end())
            << title;
    // Chooses the recorded entry of the text and command as the editor would hand it back.
    auto choose = [&](const std::string& text, int command) {
        // An entry must match in both text and command. The handler's result is returned, and an
        // entry that was never recorded adds a failure with its text and returns false. The record
        // only borrows the entry's text for the call.
        for (const auto& entry : recorder.items)
            if (entry.text == text && entry.value == command) {
                QV_MenuItemRecord record{entry.text.c_str(), uint32_t(entry.flags), entry.value, entry.data};
                return palette.performMenuCommand(onItem, QV_ViewControl::kEditMenuKind, true, &record);
            }
        ADD_FAILURE() << text;
        return false;
    };
    // Bit 0x40000 of the flags is read as the tick mark. An entry that is absent also gives false,
    // so a false result says nothing about whether it was offered; "Other" is shown to be offered
    // when it is chosen later.
    auto checked = [&](const std::string& text, int command) {
        for (const auto& entry : recorder.items)
            if (entry.text == text && entry.value == command) return (entry.flags & 0x40000) != 0;
        return false;
    };
    EXPECT_TRUE(checked("Tools", 16));
    EXPECT_FALSE(checked("Other", 16));
    EXPECT_EQ(std::count_if(recorder.items.begin(), recorder.items.end(),
                            [](const auto& entry) { return entry.text == "KeptOut"; }),
              0);
    // These commands share the low half 5, and the high half selects the setting: 1 for shown
    // groups, 2 for the label, 3 for the alignment and 4 for the column span.
    EXPECT_TRUE(checked("Default", 0x20005));
    EXPECT_TRUE(checked("B", 0x10005));

    EXPECT_TRUE(choose("Top", 0x20005));
    EXPECT_EQ(client->find(1)->showLabel, 1);
    EXPECT_TRUE(choose("Three", 0x40005));
    EXPECT_EQ(client->find(1)->columnSpan, 3);
    EXPECT_TRUE(choose("Right", 0x30005));
    EXPECT_EQ(client->find(1)->valueAlign, 3);
    // The group was ticked, so choosing it hides it. Group 1 is bit 1 << 1 = 2 of shownGroups.
    EXPECT_TRUE(choose("B", 0x10005));
    EXPECT_EQ(palette.shownGroups & 2u, 0u);
    // Choosing an unticked client attaches it to this palette, and choosing a ticked one detaches
    // it. Once "Tools" has gone the palette has no entries, since "Other" brings none.
    EXPECT_TRUE(choose("Other", 16));
    EXPECT_EQ(other->getPalette(), &palette);
    EXPECT_TRUE(choose("Tools", 16));
    EXPECT_EQ(client->getPalette(), nullptr);
    EXPECT_TRUE(palette.entries().empty());
    // No chosen entry: handled, nothing done.
    EXPECT_TRUE(palette.performMenuCommand(onItem, QV_ViewControl::kEditMenuKind, false, nullptr));
}

}  // namespace PaletteScriptTests
