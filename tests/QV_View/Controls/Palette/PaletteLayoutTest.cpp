/*
 * Checks where a palette puts its cells, how they move and fade, and how long it keeps hold of its
 * clients. Attaching a client lays out its items at once, and later changes to those items or to
 * the palette's settings are followed by a layout or refresh call. Placement tests run without
 * animation, so the current position can be compared directly; the animation tests call the timer
 * by hand and count ticks. Expected coordinates follow from the default cell size, margins and
 * heading height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Palette/PaletteFixtures.h"

namespace PaletteLayoutTests {

using namespace PaletteFixtures;

namespace {

struct Rect {
    float x, y, w, h;
};

// Compares the current position, not the target, so the cell must have come to rest. A negative
// width or height in the expected rectangle leaves that side unchecked.
void expectRect(const PaletteItem& item, Rect r, const std::string& what) {
    EXPECT_FLOAT_EQ(item.x, r.x) << what;
    EXPECT_FLOAT_EQ(item.y, r.y) << what;
    if (r.w >= 0) { EXPECT_FLOAT_EQ(item.width, r.w) << what; }
    if (r.h >= 0) { EXPECT_FLOAT_EQ(item.height, r.h) << what; }
}

}  // namespace

// Default attributes: cells 20 x 20, margins 2 and 1 (pitch 22 x 21), headings 20 high (band 21).
TEST(PaletteLayout, GroupsFlowIntoLinesWithHeadingsToTheEdge) {
    PaletteScene scene;
    std::vector<PaletteItem> items;
    // Five items, because 100 pixels hold four columns: four cells take 4 * 22 - 2 = 86 pixels and
    // a fifth would need 108. Item 14 therefore wraps to the second row.
    for (uint32_t id = 10; id < 15; ++id) items.push_back(item(id, 0));
    items.push_back(item(20, 1));
    RecordingClient* client = scene.attach({"First", "Second"}, items);

    const auto& entries = scene.palette->entries();
    ASSERT_EQ(entries.size(), 8u);  // two headings first
    expectRect(*client->find(10), {0, 21, 20, 20}, "first cell");
    expectRect(*client->find(13), {66, 21, 20, 20}, "fourth cell ends the row of 4 columns");
    expectRect(*client->find(14), {0, 42, 20, 20}, "fifth cell");
    expectRect(*entries[0], {0, 0, 100, 20}, "heading 0");
    // The second row of cells starts at 42 and takes 21, so the next heading is at 63 and its item
    // at 63 + 21 = 84.
    expectRect(*entries[1], {0, 63, 100, 20}, "heading 1 starts a new line");
    expectRect(*client->find(20), {0, 84, 20, 20}, "item of group 1");
    EXPECT_GT(client->updates, 0);
}

TEST(PaletteLayout, PlacementCases) {
    struct Case {
        const char* what;
        QV_Rect bounds;
        // Number of rows an item takes when its own row span is 0 or out of range; it also sets
        // the band the placement works in.
        int32_t defaultSpanY;
        std::vector<PaletteItem> items;
        uint32_t id;  // the item checked
        Rect expected;
    };
    auto spanned = [](uint32_t id, int32_t columns, int32_t rows) {
        PaletteItem made = item(id, 0);
        made.columnSpan = columns;
        made.rowSpan = rows;
        return made;
    };
    // Columns have a pitch of 22. In 30 pixels one column fits and in 50 two. A span of 3 is 3 *
    // 20 + 2 * 2 = 64 wide and keeps that width even where two columns fit. In the last two cases
    // the first item fills columns 0 and 1, so the free cell beside it is at 2 * 22 = 44.
    const std::vector<Case> cases = {
        {"30 px wide lays out one column", {0, 0, 30, 200}, 1, {item(1, 0), item(2, 0)}, 2, {0, 42, 20, 20}},
        {"span 0 takes the default", {0, 0, 100, 200}, 1, {spanned(1, 0, 0)}, 1, {0, 21, 20, 20}},
        {"span 9 takes the default", {0, 0, 100, 200}, 1, {spanned(1, 9, 9)}, 1, {0, 21, 20, 20}},
        {"span 3 in 2 columns keeps 3 cells' width", {0, 0, 50, 200}, 1, {spanned(1, 3, 1)}, 1, {0, 21, 64, 20}},
        {"odd first free row inside a band of 2 starts the row unchecked",
         {0, 0, 100, 200},
         2,
         {spanned(1, 2, 1), spanned(2, 1, 1)},
         2,
         {0, 42, 20, 20}},
        {"without a band the free cell beside is taken", {0, 0, 100, 200}, 1, {spanned(1, 2, 1), spanned(2, 1, 1)},
         2, {44, 21, 20, 20}},
    };
    for (const Case& c : cases) {
        PaletteScene scene(c.bounds);
        // The default has to be set before attaching, since attaching already runs the layout that
        // is checked.
        scene.palette->defaultSpanY = c.defaultSpanY;
        std::vector<PaletteItem> items = c.items;
        // Row spans of 1 where the band case needs them; the default otherwise.
        RecordingClient* client = scene.attach({"G"}, items);
        expectRect(*client->find(c.id), c.expected, c.what);
    }
}

TEST(PaletteLayout, WiderThanThePaletteIsNotDrawn) {
    PaletteScene scene({0, 0, 50, 200});
    PaletteItem wide = item(1, 0);
    // Three cells are 64 pixels wide and the palette only 50.
    wide.columnSpan = 3;
    scene.attach({"G"}, {wide, item(2, 0)});
    TextControlFixtures::RecordingTextContext context;
    scene.palette->draw(&context);
    std::vector<std::string> drawn;
    for (const auto& text : context.drawn) drawn.push_back(text.text);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Item 1"), 0);
    // Shows that the palette was drawn at all, so the absence of Item 1 is not due to an empty
    // picture.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "Item 2"), 1);
}

TEST(PaletteLayout, HiddenGroupsTakeNoRoomAndOutOfRangeItemsStayHidden) {
    PaletteScene scene;
    LogCapture log;
    // Group 5 does not exist among the three groups. The position away from the origin makes it
    // visible that the layout leaves such an item where it was.
    PaletteItem stray = item(9, 5);
    stray.x = 30;
    stray.y = 40;
    RecordingClient* client =
        scene.attach({"A", "B", "C"}, {item(1, 0), item(2, 1, PaletteKind::kToggle, false), item(3, 2), stray});
    // Headings precede the items in group order, so index 1 is the heading of group B.
    const auto& entries = scene.palette->entries();
    EXPECT_FALSE(entries[1]->visible) << "heading of the all-invisible group";
    EXPECT_EQ(entries[1]->alpha, 0.0f);
    expectRect(*client->find(3), {22, 21, 20, 20}, "group C follows group A on the line");
    // The limit is the palette's height less one cell, 200 - 20 = 180.
    EXPECT_FLOAT_EQ(client->find(2)->y, 180.0f) << "invisible item slides to the bottom limit";
    EXPECT_TRUE(log.contains("Item 9 : g < 0 || g >= counts.size() - 5"));
    expectRect(*client->find(9), {30, 40, -1, -1}, "item outside the groups stays");
    EXPECT_EQ(client->find(9)->alpha, 0.0f);

    // Hiding a group treats it as empty.
    scene.palette->shownGroups &= ~1u;
    // Bit 0 of the mask stands for group A; this call applies the changed mask to the positions.
    scene.palette->layoutItems();
    expectRect(*client->find(3), {0, 21, 20, 20}, "group C moves left when A is hidden");
}

TEST(PaletteAnimation, SlowSpeedFollowsAQuarterPerTickAndFades) {
    PaletteScene scene({0, 0, 100, 200}, kNormalSpeed);
    PaletteItem disabled = item(2, 0, PaletteKind::kToggle, true, false);
    RecordingClient* client = scene.attach({"G"}, {item(1, 0), disabled});
    PaletteItem& cell = *client->find(1);
    // The layout ran one step already.
    EXPECT_FLOAT_EQ(cell.alpha, 0.05f);

    // Starting again from 0 removes the step taken by the layout, so the ticks can be counted
    // exactly. At 0.05 a tick, 19 give 0.95 and the twentieth must land on exactly 1, without a
    // rounding remainder.
    cell.alpha = 0.0f;
    for (int tick = 1; tick <= 19; ++tick) scene.palette->timer();
    EXPECT_LT(cell.alpha, 1.0f);
    scene.palette->timer();
    EXPECT_EQ(cell.alpha, 1.0f) << "fade-in takes 20 ticks";
    for (int tick = 0; tick < 30; ++tick) scene.palette->timer();
    // A quarter is reached after five steps; the many further ticks show that the fade stops
    // there.
    EXPECT_EQ(client->find(2)->alpha, 0.25f) << "a disabled item stops at a quarter";

    // Without headings the cell's place rises by the heading band; the layout takes the first step at once.
    scene.palette->showHeadings = false;
    scene.palette->layoutItems();
    // The cell was at rest at 21 and its target is now 0. One step leaves three quarters of the
    // way, 15.75 pixels, and the next tick 11.8125.
    EXPECT_FLOAT_EQ(cell.y - cell.targetY, 0.75f * 21.0f);
    scene.palette->timer();
    EXPECT_FLOAT_EQ(cell.y - cell.targetY, 0.75f * 0.75f * 21.0f);
    // The distance falls below one pixel after about eleven steps in total. The limit of 100 only
    // keeps the loop from running forever if the cell never lands.
    int ticks = 0;
    while (cell.y != cell.targetY && ticks < 100) {
        scene.palette->timer();
        ++ticks;
    }
    EXPECT_EQ(cell.y, cell.targetY) << "lands once within a pixel";
    EXPECT_LT(ticks, 30);
}

// A palette whose last tick changed nothing skips its ticks: whatever gives an item a new state still shows at
// the next tick.
TEST(PaletteAnimation, SettledPaletteWakesForNewStates) {
    PaletteScene scene({0, 0, 100, 200}, kNormalSpeed);
    RecordingClient* client = scene.attach({"G"}, {item(1, 0), item(2, 0), item(3, 0)});
    QV_View_Palette& palette = *scene.palette;
    // Runs enough ticks for moves and fades to finish, then checks that one more causes no redraw.
    // Without that, a redraw seen later would not prove that a change woke the palette.
    const auto settle = [&] {
        for (int tick = 0; tick < 100; ++tick) palette.timer();
        const int32_t redraws = palette.getRedrawCount();
        palette.timer();
        EXPECT_EQ(palette.getRedrawCount(), redraws) << "settled";
    };
    settle();

    // One way of giving an item a new state, with the number that must change at the next tick as
    // a result.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<float()> watched;
    };
    // The order matters: "enabled again" needs item 1 as the case before it left it, since the
    // loop restores only item 2 and the hover. Two cases hide item 2 and watch different things,
    // its own fade and the move of item 3 from 44 towards 22.
    const std::vector<Case> cases = {
        // Nothing moves, so the layout itself takes no step.
        {"disabled by the client", [&] { client->find(1)->enabled = false; client->refreshPalette(); },
         [&] { return client->find(1)->alpha; }},
        {"enabled again", [&] { client->find(1)->enabled = true; client->refreshPalette(); },
         [&] { return client->find(1)->alpha; }},
        {"hidden by the client", [&] { client->find(2)->visible = false; client->refreshPalette(); },
         [&] { return client->find(2)->alpha; }},
        {"moved up by the hidden one", [&] { client->find(2)->visible = false; client->refreshPalette(); },
         [&] { return client->find(3)->x; }},
        {"hovered", [&] { palette.mouseHover(PaletteScene::centre(*client->find(3)), 0); },
         [&] { return client->find(3)->flash; }},
    };
    for (const Case& c : cases) {
        client->find(2)->visible = true;
        client->refreshPalette();
        palette.mouseLeave();
        settle();
        c.change();
        // Read after the change and before the tick, so a step taken by the layout itself does not
        // count and the tick has to move the value further.
        const float before = c.watched();
        const int32_t redraws = palette.getRedrawCount();
        palette.timer();
        EXPECT_NE(c.watched(), before) << c.what;
        EXPECT_GT(palette.getRedrawCount(), redraws) << c.what;
    }
}

TEST(PaletteAnimation, NoAnimationMovesCellsAtOnce) {
    PaletteScene scene({0, 0, 100, 200}, kNoAnimation);
    RecordingClient* client = scene.attach({"G"}, {item(1, 0), item(2, 0)});
    client->find(1)->visible = false;
    // The timer is never called here: the layout alone must bring positions and opacity to their
    // final values.
    scene.palette->layoutItems();
    const PaletteItem& moved = *client->find(2);
    EXPECT_EQ(moved.x, moved.targetX);
    EXPECT_FLOAT_EQ(moved.x, 0.0f);
    EXPECT_EQ(moved.alpha, 1.0f);
    EXPECT_EQ(client->find(1)->alpha, 0.0f);
}

TEST(PaletteClients, AttachDetachAndLifetimes) {
    PaletteScene scene;
    LogCapture log;
    RecordingClient* first = scene.attach({"G"}, {item(1, 0)});
    EXPECT_EQ(first->getPalette(), scene.palette);
    std::vector<RecordingClient*> more;
    // With the first client these make nine. The palette holds eight, so more[6] is the last one
    // accepted.
    for (int i = 0; i < 8; ++i) more.push_back(scene.attach({"G"}, {item(1, 0)}, "More"));
    EXPECT_EQ(more[6]->getPalette(), scene.palette);
    EXPECT_EQ(more[7]->getPalette(), nullptr) << "a ninth client is dropped";

    // Another palette takes a client over.
    auto* other = scene.editor.make<QV_View_Palette>("Palette", {200, 0, 100, 100});
    // Called with true this attaches the client, as the fixture's attach does. The client leaves
    // its former palette, where slot 1 stays empty.
    other->disconnectClient(more[0], true);
    EXPECT_EQ(more[0]->getPalette(), other);
    EXPECT_EQ(scene.palette->client(1), nullptr);
    EXPECT_TRUE(log.contains("disconnecting Pal"));

    // Appending while attached rebuilds the palette's pointers.
    for (uint32_t id = 2; id < 40; ++id) first->addItem(item(id, 0));
    TextControlFixtures::RecordingTextContext context;
    scene.palette->draw(&context);
    // One heading and 39 items, all of the first client. The items of the other attached clients
    // are not among the entries.
    EXPECT_EQ(scene.palette->entries().size(), 40u);

    // The client goes first: the palette forgets its records.
    PaletteScene::destroy(first);
    // The entries point into the client's items, so they must be gone along with it; the layout
    // and drawing that follow would otherwise read freed memory.
    EXPECT_TRUE(scene.palette->entries().empty());
    scene.palette->layoutItems();
    scene.palette->draw(&context);

    // The palette goes first: its clients forget it.
    PaletteScene::destroy(other);
    // The client outlives this palette and must not keep a pointer to it.
    EXPECT_EQ(more[0]->getPalette(), nullptr);
}

}  // namespace PaletteLayoutTests
