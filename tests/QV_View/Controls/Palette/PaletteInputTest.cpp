/*
 * Drives a palette with presses, drags, wheel steps and hovers, and checks what it reports to its
 * client. Each test attaches a RecordingClient, aims at the centre of a cell the layout has
 * placed, and then compares the client's list of id and value pairs. The palette writes new values
 * into the client's own items before or while reporting, whereas the selected state of toggles is
 * set by the client in answer to the report. Reports accumulate, so a test clears the list between
 * steps. Menu choices are set on the host before the press that opens the menu.
 */
#include <gtest/gtest.h>

#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Palette/PaletteFixtures.h"

namespace PaletteInputTests {

using namespace PaletteFixtures;

namespace {

using Reports = std::vector<std::pair<int, int>>;

// The value comes before its limits and nothing is clamped here, so a test can build an item whose
// value lies outside its range or whose range is empty.
PaletteItem number(uint32_t id, int32_t value, int32_t minimum, int32_t maximum) {
    PaletteItem made = item(id, 0, PaletteKind::kNumber);
    made.value = value;
    made.minimum = minimum;
    made.maximum = maximum;
    return made;
}

}  // namespace

TEST(PaletteInput, PressDragAndWheelByKind) {
    PaletteScene scene;
    LogCapture log;
    RecordingClient* client = scene.attach(
        {"G"}, {number(1, 5, 0, 20), number(2, 9, 0, 10), item(3, 0, PaletteKind::kToggle, true, false),
                item(4, 0, PaletteKind::kMomentary), item(5, 0, PaletteKind::kToggle), number(6, 3, 7, 2)});
    QV_View_Palette& palette = *scene.palette;
    // The wheel goes through the editor, which keeps the pointer's position.
    auto wheel = [&](vecT<float> at, float steps) { scene.editor.host.handleMouseWheel(&at, 0, 0.0f, steps, 0); };
    // The position is looked up at each press, so it follows the layout. The id must belong to the
    // client, since find returns null for an unknown one.
    auto press = [&](uint32_t id, uint32_t modifiers = 0) {
        return palette.mouseDown(PaletteScene::centre(*client->find(id)), modifiers);
    };

    // Dragging up by 10 pixels adds 1; what is left over waits for the next step.
    const vecT<float> start = PaletteScene::centre(*client->find(1));
    ASSERT_TRUE(press(1));
    // 25 pixels up make two steps, 5 to 7, with 5 pixels left. The next drag adds 6, and the 11
    // pending pixels give one more step, to 8.
    palette.mouseDrag({start.x, start.y - 25}, 0);
    EXPECT_EQ(client->find(1)->value, 7);
    palette.mouseDrag({start.x, start.y - 31}, 0);
    EXPECT_EQ(client->find(1)->value, 8) << "the 5 pending pixels count";
    palette.mouseUp({start.x, start.y - 31}, 0);
    palette.mouseDrag({start.x, start.y - 80}, 0);
    EXPECT_EQ(client->find(1)->value, 8) << "a release ends the drag";
    // A report carries the resulting value, not the change, and a drag event that covers two steps
    // reports once.
    EXPECT_EQ(client->reported, (Reports{{1, 7}, {1, 8}}));
    client->reported.clear();

    // The wheel works at the pointer; past the maximum the value stays and is still reported.
    vecT<float> at = PaletteScene::centre(*client->find(2));
    wheel(at, 3);
    // 9 plus 3 would be 12, so the value stops at the maximum of 10.
    EXPECT_EQ(client->find(2)->value, 10);
    wheel(at, 1);
    EXPECT_EQ(client->reported, (Reports{{2, 10}, {2, 10}}));
    client->reported.clear();
    // An empty range leaves the minimum.
    at = PaletteScene::centre(*client->find(6));
    wheel(at, 1);
    // The item starts at 3 with minimum 7 and maximum 2. The limits contradict each other and the
    // minimum wins.
    EXPECT_EQ(client->find(6)->value, 7);
    client->reported.clear();

    // Disabled items refuse clicks and wheel steps; a heading press is not handled.
    EXPECT_FALSE(press(3));
    EXPECT_TRUE(log.contains("Click, but item not available: Item 3"));
    at = PaletteScene::centre(*client->find(3));
    wheel(at, 1);
    EXPECT_TRUE(log.contains("MouseWheel, but item not available: Item 3"));
    // Headings come first in the entries, so index 0 is the heading of group G.
    EXPECT_FALSE(palette.mouseDown(PaletteScene::centre(*palette.entries()[0]), 0));
    // Covers the refused click, the refused wheel step and the heading press together, which is
    // why the list was cleared before them.
    EXPECT_TRUE(client->reported.empty());

    // A toggle reports its other state; a momentary cell reports 1 and is lit until the release.
    ASSERT_TRUE(press(5));
    palette.mouseUp({0, 0}, 0);
    // The second press reports 0 because the client stored the selected state from the first
    // report.
    ASSERT_TRUE(press(5));
    palette.mouseUp({0, 0}, 0);
    QV_Colour* lit = scene.editor.colour("lit", 0xFF8800FF);
    palette.setColour(lit, 4);
    // Draws the palette into a recording context and counts the fills made with the colour in slot
    // 4. The toggle is off again by now, so only the pressed cell can add to the count.
    auto litFills = [&] {
        TextControlFixtures::RecordingTextContext context;
        palette.draw(&context);
        int count = 0;
        for (const auto& fill : context.fills) count += fill.second == lit;
        return count;
    };
    ASSERT_TRUE(press(4));
    EXPECT_EQ(litFills(), 1);
    // The release is far from the cell and still puts it out. It adds no report, as the list below
    // ends with the press.
    palette.mouseUp({0, 0}, 0);
    EXPECT_EQ(litFills(), 0);
    EXPECT_EQ(client->reported, (Reports{{5, 1}, {5, 0}, {4, 1}}));
}

TEST(PaletteInput, StackPopUpListsEnabledMembersAndReportsTheChoice) {
    PaletteScene scene;
    PaletteItem head = item(1, 0, PaletteKind::kSelectable);
    head.stackHead = head.stackFront = true;
    PaletteItem disabled = item(2, 0, PaletteKind::kSelectable, true, false);
    PaletteItem separator = item(3, 0, PaletteKind::kSeparator);
    PaletteItem last = item(4, 0, PaletteKind::kSelectable);
    // The flags have to be set before attaching, because the client receives copies of these
    // items. Item 5 stays unmarked and so ends the stack.
    for (PaletteItem* member : {&disabled, &separator, &last}) member->stackMember = true;
    RecordingClient* client = scene.attach({"G"}, {head, disabled, separator, last, item(5, 0)});
    QV_View_Palette& palette = *scene.palette;
    auto& menus = scene.editor.host;

    // The stack takes one cell: the next item sits beside it.
    EXPECT_FLOAT_EQ(client->find(5)->x, 22.0f);
    // A member that is not shown has the same target as the head, so bringing it to the front does
    // not move the cell.
    EXPECT_FLOAT_EQ(client->find(4)->targetX, client->find(1)->targetX);

    // A secondary click anywhere on the cell opens the pop-up.
    menus.pick = "Item 4";
    ASSERT_TRUE(palette.mouseDown(PaletteScene::centre(*client->find(1)), 2));
    EXPECT_EQ(menus.texts(), (std::vector<std::string>{"Item 1", "Item 4"}));
    // Three entries are Item 1, the separator and Item 4: the disabled Item 2 is left out, and
    // texts() does not list the separator.
    ASSERT_EQ(menus.shown.size(), 3u);
    EXPECT_TRUE(menus.shown[1].separator());
    // The front flag moves to the chosen member while the head keeps its role, so exactly one of
    // the two is shown.
    EXPECT_TRUE(client->find(4)->stackFront);
    EXPECT_FALSE(client->find(1)->stackFront);
    EXPECT_EQ(client->reported, (Reports{{4, 1}})) << "a choice from the pop-up reports 1";
    client->reported.clear();

    // A plain press on the arrow square opens it too; elsewhere the shown member acts by its kind.
    const PaletteItem& shown = *client->find(4);
    // Two pixels inside the lower right corner, which is within the arrow square. The point near
    // the upper left corner used below is outside it.
    const vecT<float> arrow{shown.x + shown.width - 2, shown.y + shown.height - 2};
    const int before = menus.menusShown;
    palette.mouseDown(arrow, 0);
    EXPECT_EQ(menus.menusShown, before + 1);
    palette.mouseDown({shown.x + 2, shown.y + 2}, 0);
    EXPECT_EQ(menus.menusShown, before + 1);
    // The arrow press added no report, so the toggle is the only one in the list.
    EXPECT_EQ(client->reported, (Reports{{4, 0}})) << "the shown member, selected by the choice, toggles off";
    client->reported.clear();

    // A client's own choice reports 1 only when a member was selected.
    client->find(4)->selected = false;
    palette.selectItem(client->find(1), false);
    palette.selectItem(client->find(4), false);
    client->find(1)->selected = true;
    palette.selectItem(client->find(4), false);
    // With nothing selected the first two calls report 0. Item 1 is then marked as selected, and
    // choosing item 4 reports 1.
    EXPECT_EQ(client->reported, (Reports{{1, 0}, {4, 0}, {4, 1}}));
}

TEST(PaletteInput, ValueMenuChoosesByName) {
    PaletteScene scene;
    static const PaletteItem::ValueName kNames[] = {"Saw", "Square", "Sine", ""};
    PaletteItem menuItem = item(1, 0, PaletteKind::kValueMenu);
    menuItem.valueNames = kNames;
    menuItem.maximum = 2;
    menuItem.value = 1;
    RecordingClient* client = scene.attach({"G"}, {menuItem});
    scene.editor.host.pick = "Sine";
    ASSERT_TRUE(scene.palette->mouseDown(PaletteScene::centre(*client->find(1)), 0));
    EXPECT_EQ(scene.editor.host.texts(), (std::vector<std::string>{"Saw", "Square", "Sine"}));
    EXPECT_TRUE(scene.editor.host.find("Square")->checked());
    // The client only tracks selected states, so this index was written into its item by the
    // palette itself.
    EXPECT_EQ(client->find(1)->value, 2);
    EXPECT_EQ(client->reported, (Reports{{1, 2}}));
}

TEST(PaletteInput, ItemDragsOntoADropTarget) {
    // Each round has its own scene, so drops and log lines from the accepting target cannot
    // satisfy the refusing one.
    for (bool accepting : {true, false}) {
        PaletteScene scene;
        LogCapture log;
        auto* target = scene.add<DropTarget>(QV_Rect{300, 0, 100, 100});
        target->accepting = accepting;
        // Only the address matters: the target must receive this very pointer, and nothing reads
        // the number.
        int payload = 0;
        PaletteItem colour = item(1, 0, PaletteKind::kSelectable);
        colour.draggable = 1;
        colour.dragPayload = &payload;
        colour.dragKind = "Colour";
        RecordingClient* client = scene.attach({"G"}, {colour});
        QV_View_Palette& palette = *scene.palette;

        ASSERT_TRUE(palette.mouseDown(PaletteScene::centre(*client->find(1)), 0));
        EXPECT_FALSE(palette.isOverlay()) << "not an overlay before the first drag step";
        palette.mouseDrag({350, 50}, 0);
        EXPECT_TRUE(palette.isOverlay());
        // The dragged image is centred on the pointer and is larger over a target that accepts:
        // its left edge is 350 - 20 = 330 there, and 350 - 16 = 334 when refused.
        const float side = accepting ? 40.0f : 32.0f;
        EXPECT_FLOAT_EQ(palette.getPaintBounds().w, side);
        EXPECT_FLOAT_EQ(palette.getPaintBounds().x, 350.0f - side / 2);
        EXPECT_TRUE(log.contains(accepting ? "Yo..." : "Nay..."));
        palette.mouseUp({350, 50}, 0);
        EXPECT_FALSE(palette.isOverlay());
        if (accepting) {
            ASSERT_EQ(target->drops.size(), 1u);
            EXPECT_EQ(target->drops[0].first, &payload);
            EXPECT_EQ(target->drops[0].second, "Colour");
        } else {
            EXPECT_TRUE(target->drops.empty());
        }
        // Dropped outside any target.
        palette.mouseDown(PaletteScene::centre(*client->find(1)), 0);
        // This point is inside the 600 by 400 editor but outside both the target and the palette.
        palette.mouseDrag({590, 390}, 0);
        EXPECT_TRUE(log.contains("Nope..."));
        palette.mouseUp({590, 390}, 0);
        // The count stays what the first drag left, so an earlier target is not used again for a
        // drop elsewhere.
        EXPECT_EQ(target->drops.size(), accepting ? 1u : 0u);
    }
}

TEST(PaletteInput, HoverPostsGroupAndItemNames) {
    PaletteScene scene;
    RecordingClient* client = scene.attach({"Tools"}, {item(1, 0), item(2, 0, PaletteKind::kPlain)});
    // A value other than 0 is needed here, or the reset by the hover could not be seen.
    client->find(1)->flash = 1.0f;
    scene.palette->mouseHover(PaletteScene::centre(*client->find(1)), 0);
    QV_InfoDisplayRecord* record = scene.editor.host.getInfoDisplayRecord(0);
    EXPECT_EQ(record->getLabel(), "Tools");
    EXPECT_STREQ(record->valueText, "Item 1");
    EXPECT_EQ(client->find(1)->flash, 0.0f) << "the icon's frame animation starts again";
    // The record still holds the first hover's group name, so it is reset to show whether the
    // second hover writes one.
    record->setLabel("");
    scene.palette->mouseHover(PaletteScene::centre(*client->find(2)), 0);
    EXPECT_EQ(record->getLabel(), "") << "kind 2 gives no hint";
}

}  // namespace PaletteInputTests
