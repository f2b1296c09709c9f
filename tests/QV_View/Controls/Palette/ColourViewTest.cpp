// The colour view: its info text, clicks, broadcasts, the wheel, the requester, the commands with their undo
// steps and clipboard texts, and the palette items it supplies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <strings.h>

#include "QV_View/Controls/Palette/QV_View_ColourView.h"
#include "QV_View/Controls/Palette/QV_View_Palette.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "tests/QV_View/Controls/Palette/PaletteFixtures.h"

namespace ColourViewTests {

namespace {

using PaletteFixtures::PaletteScene;

// Gives the tests an editor with one colour view at 10, 10 and helpers for making colours and
// reading back what a command did. The colours go to the editor's list, so tests keep plain
// pointers to them and don't delete them.
struct ColourScene {
    MenuPicking::PickingEditor editor{QV_Rect{0, 0, 1200, 800}};
    QV_View_ColourView* view = nullptr;

    ColourScene() {
        editor.host.getAnimationManager()->setSpeed(PaletteFixtures::kNoAnimation);
        view = make({10, 10, 60, 60});
    }
    QV_View_ColourView* make(const QV_Rect& bounds) {
        return editor.make<QV_View_ColourView>("ColourView", bounds);
    }
    // A colour of the editor's list, which owns it.
    QV_Colour* colour(const char* name, uint32_t rgba) {
        auto* made = new QV_Colour(&editor.host, name, rgba);
        editor.host.addColour(made);
        return made;
    }
    QV_Colour* gradient(const char* name, std::initializer_list<std::pair<uint32_t, float>> elements) {
        // The gradient object is itself element 0 and starts out white. The listed colours follow
        // as elements 1 and up, so one listed colour gives a gradient of two elements.
        QV_Colour* made = colour(name, 0xFFFFFFFF);
        for (const auto& [rgba, location] : elements) {
            auto* element = new QV_Colour(&editor.host, nullptr, rgba);
            made->add(element);
            element->setLocation(location);
            element->setElement(true);
        }
        return made;
    }
    std::string infoText() { return editor.host.getInfoDisplayRecord(1)->valueText; }
    // Returns the first clipboard item that has text. An empty result may mean no text at all or
    // an empty text.
    std::string clipboardText() {
        for (const QV_Clipboard::Item& item : editor.host.getClipboard().getItems())
            if (auto text = item.findString(QV_Clipboard::kText)) return *text;
        return "";
    }
    void setClipboard(const std::string& text) { editor.host.copyText(text); }
    // The records of the open undo step, by name.
    std::vector<std::string> openRecords() {
        // The open step is the first record itself and later records hang below it as children, so
        // a command with two records yields two names. Once the step is closed the list is empty,
        // so call this before closeUndoStep.
        std::vector<std::string> names;
        QV_UndoObject* step = editor.host.getUndoHistory().getOpenStep();
        if (!step) return names;
        names.push_back(step->getName());
        for (QV_Tree* child = step->firstChild; child; child = child->next)
            names.push_back(static_cast<QV_GuiObject*>(child)->getName());
        return names;
    }
    // Opens the menu and returns its entries. The click position also stays with the view, and
    // copying from a gradient afterwards depends on it.
    std::vector<std::string> contextMenu(QV_View_ColourView* target, vecT<float> at) {
        target->performContextMenu(&at, 2);
        return editor.host.texts();
    }
    bool offered(const std::string& text) const { return editor.host.find(text) != nullptr; }
};

// Matches a whole entry, so "Default" is not satisfied by "defaultGrey".
bool menuHas(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(ColourView, InfoTextPacksClampedChannelsWithoutChangingTheColour) {
    ColourScene scene;
    QV_Colour* colour = scene.colour("Probe", 0x000000FF);
    struct Case {
        float r, g, b, a;
        const char* text;
    };
    // The text is one number without leading zeros, so opaque black shows as FF. In the last case
    // 2.0 is held at FF, -1.0 and NaN become 00, and 0.5 gives 127.5, which is cut to 7F and not
    // rounded up to 80.
    const Case cases[] = {
        {0, 0, 0, 1, "RGBA: FF"},
        {1, 1, 1, 1, "RGBA: FFFFFFFF"},
        {2.0f, -1.0f, NAN, 0.5f, "RGBA: FF00007F"},
    };
    for (const Case& c : cases) {
        // The same colour object is used in each round, so setting it again must refresh the text
        // even though the pointer has not changed.
        colour->setRGBA(c.r, c.g, c.b, c.a);
        scene.view->setEditedColour(colour);
        EXPECT_EQ(scene.infoText(), c.text) << c.text;
    }
    // The text is clamped; the stored value is not.
    EXPECT_EQ(colour->getRed(), 2.0f);
}

TEST(ColourView, ClickTogglesHsvAndBroadcastsWhichOnlyLinkedOrMainViewsFollow) {
    ColourScene scene;
    QV_Colour* red = scene.colour("Red", 0xFF0000FF);
    QV_Colour* blue = scene.colour("Blue", 0x0000FFFF);
    QV_View_ColourView* main = scene.view;
    main->setMainEditor(true);
    QV_View_ColourView* plain = scene.make({200, 10, 30, 30});
    QV_View_ColourView* follower = scene.make({300, 10, 30, 30});
    follower->setMainEditor(true);
    // The plain view broadcasts its choice, which the main editors follow; they do not broadcast theirs.
    plain->setEditedColour(blue);
    EXPECT_EQ(follower->getEditedColour(), blue);
    // Main editors keep a choice set this way to themselves, so main holds red and follower holds
    // blue when the click comes. The click's own broadcast can then be told apart.
    main->setEditedColour(red);
    follower->setEditedColour(blue);

    // The point lies inside the main view's area from 10 to 70. The press does two things: it
    // switches the display to HSV and sends the view's colour to the others.
    ASSERT_TRUE(main->mouseDown({20, 20}, 0));
    EXPECT_TRUE(main->showsHsv());
    // The broadcast (argument -1): an unlinked view outside the main role ignores it, a main editor follows.
    EXPECT_EQ(plain->getEditedColour(), blue);
    EXPECT_EQ(follower->getEditedColour(), red);
    main->mouseUp({20, 20}, 0);
    // Each press toggles, so a second one after the release brings RGB back.
    main->mouseDown({20, 20}, 0);
    EXPECT_FALSE(main->showsHsv());
}

TEST(ColourView, WheelWalksTheColourListAndWrapsOnlyForward) {
    ColourScene scene;
    QV_Colour* first = scene.colour("A", 0x111111FF);
    QV_Colour* middle = scene.colour("B", 0x222222FF);
    QV_Colour* last = scene.colour("C", 0x333333FF);
    struct Case {
        QV_Colour* from;
        float delta;
        QV_Colour* expected;
    };
    // The list's head: the editor's own colours come before these.
    QV_Colour* head = scene.editor.host.findColour(nullptr);
    // A positive delta goes forward and wraps from the last colour to the head. Going back from
    // the head stays there, and without an edited colour a step forward begins at the head.
    const Case cases[] = {{last, 1, head}, {head, -1, head}, {first, 1, middle}, {last, -1, middle}, {nullptr, 1, head}};
    for (const Case& c : cases) {
        scene.view->setEditedColour(c.from);
        scene.view->mouseWheel({0, 0}, 0, c.delta, 0, 0);
        EXPECT_EQ(scene.view->getEditedColour(), c.expected);
    }
    // A main editor steps over colours that cannot be edited.
    scene.view->setMainEditor(true);
    // With these flags B can't be edited, so one step forward from A has to land on C.
    middle->setStatusFlags(true, true, false);
    scene.view->setEditedColour(first);
    scene.view->mouseWheel({0, 0}, 0, 1, 0, 0);
    EXPECT_EQ(scene.view->getEditedColour(), last);
}

TEST(ColourView, RequesterHearsTheChoiceOnlyWhileItLives) {
    ColourScene scene;
    QV_Colour* green = scene.colour("Green", 0x00FF00FF);
    auto* requester = scene.editor.make<QV_View_Palette>("Palette", {400, 400, 50, 50});
    // The message makes the palette the requester and passes 2 as the colour slot to fill, which
    // is the slot read back below. Each later choice in the view is written there while the
    // palette exists.
    scene.view->receiveMessage(requester, QV_ControlMessage::kEditColour, 2, nullptr);
    scene.view->setEditedColour(green);
    EXPECT_EQ(requester->getColour(2), green);
    PaletteScene::destroy(requester);
    // Under ASan a message to the deleted requester would fail here.
    scene.view->setEditedColour(green);
    scene.view->duplicateColour();
}

TEST(ColourView, DeletingAGradientMarksItAndItsElementsAndUndoRestoresThem) {
    ColourScene scene;
    QV_Colour* gradient = scene.gradient("Sunset", {{0x0000FFFF, 1.0f}});
    // Taken before the delete. Deleting marks colours and does not free them, so both pointers can
    // still be read afterwards.
    QV_Colour* element = gradient->getElement(1);
    scene.view->setEditedColour(gradient);
    scene.view->deleteColour(gradient);
    // One record for the gradient and one for its single further element, both in the same step.
    // That is why one undo brings back both.
    EXPECT_EQ(scene.openRecords(), (std::vector<std::string>{"Delete Colour", "Delete Colour"}));
    EXPECT_STREQ(gradient->getName(), "- deleted -");
    // Only the gradient is renamed. Its element loses its colour and its alive state but not its
    // name.
    EXPECT_NE(std::string(element->getName()), "- deleted -");
    EXPECT_EQ(gradient->getRGBA(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(element->getRGBA(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(gradient->isAlive());
    EXPECT_FALSE(element->isAlive());
    // Deleting it again records nothing.
    scene.view->deleteColour(gradient);
    EXPECT_EQ(scene.openRecords().size(), 2u);

    scene.editor.host.closeUndoStep();
    scene.editor.host.undo();
    EXPECT_STREQ(gradient->getName(), "Sunset");
    // White is what the scene's helper gives a gradient object before the test touches it.
    EXPECT_EQ(gradient->getRGBA(), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(element->getRGBA(), (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_TRUE(gradient->isAlive());
    EXPECT_TRUE(element->isAlive());
}

TEST(ColourView, SortingKeepsTheGradientObjectFirstWithTheColourOfTheLowestLocation) {
    ColourScene scene;
    QV_Colour* gradient = scene.gradient("Mix", {{0x00FF00FF, 0.0f}, {0x0000FFFF, 0.5f}});
    // The gradient's own colour is put at the far end, so sorting has to move it. Green at 0, blue
    // at 0.5 and red at 1 is the expected order.
    gradient->setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    gradient->setLocation(1.0f);
    scene.view->setEditedColour(gradient);
    scene.view->sortGradientElements();
    // Sorting moves colours and locations between the objects instead of reordering the objects.
    // Pointers to the gradient elsewhere stay valid, while its own value turns from red at 1 to
    // green at 0.
    EXPECT_EQ(gradient->getElement(0), gradient);
    EXPECT_EQ(gradient->getRGBA(), (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_EQ(gradient->getLocation(), 0.0f);
    EXPECT_EQ(gradient->getElement(1)->getLocation(), 0.5f);
    EXPECT_EQ(gradient->getElement(2)->getRGBA(), (std::array<float, 4>{1, 0, 0, 1}));
}

TEST(ColourView, HexCopyAndPasteGoThroughTheClipboard) {
    ColourScene scene;
    QV_Colour* red = scene.colour("Red", 0xFF0000FF);
    scene.view->setEditedColour(red);
    scene.view->copyHexColour(red);
    EXPECT_EQ(scene.clipboardText(), "FF0000FF");

    scene.setClipboard("00FF00FF");
    scene.view->pasteHexColour(red);
    EXPECT_EQ(red->getRGBA(), (std::array<float, 4>{0, 1, 0, 1}));
    // Copying leaves no undo record; the paste alone changes the colour and is listed.
    EXPECT_EQ(scene.openRecords(), (std::vector<std::string>{"Paste Hex Colour"}));

    // A gradient without a chosen element copies its colour at the click's height.
    QV_Colour* gradient = scene.gradient("Fade", {{0x0000FFFF, 1.0f}});
    gradient->setRGBA(1.0f, 0.0f, 0.0f, 1.0f);
    scene.view->setEditedColour(gradient);
    // The view starts at y = 10, so this click is at its very top, where the gradient has its
    // first colour, red. The clipboard still holds 00FF00FF from the paste, so finding FF0000FF
    // proves that the copy took place.
    scene.contextMenu(scene.view, {20, 10});
    scene.view->copyHexColour(gradient);
    EXPECT_EQ(scene.clipboardText(), "FF0000FF");
}

TEST(ColourView, ContextMenuOffersWhatTheEditedColourAllows) {
    ColourScene scene;
    QV_Colour* plain = scene.colour("Plain", 0x808080FF);
    scene.colour("defaultGrey", 0x404040FF);
    QV_Colour* gradient = scene.gradient("Gradient", {{0x000000FF, 1.0f}});
    scene.view->setEditedColour(plain);
    // The commands for the edited colour carry its name. The default colours are offered in the
    // menu as well, which is why defaultGrey was added.
    const std::vector<std::string> forPlain = scene.contextMenu(scene.view, {20, 20});
    for (const char* text : {"New Colour", "New Gradient", "Duplicate Plain", "Rename Plain", "Delete Plain",
                             "Copy Hex", "Paste Hex", "Default", "defaultGrey"})
        EXPECT_TRUE(menuHas(forPlain, text)) << text;
    EXPECT_FALSE(menuHas(forPlain, "Add Gradient Element"));

    scene.view->setEditedColour(gradient);
    const std::vector<std::string> forGradient = scene.contextMenu(scene.view, {20, 20});
    EXPECT_TRUE(menuHas(forGradient, "Add Gradient Element"));
    EXPECT_TRUE(menuHas(forGradient, "Sort Gradient Elements"));
    // Pasting one hex value is not offered for a gradient as a whole; a palette cell's menu offers
    // it per element instead.
    EXPECT_FALSE(menuHas(forGradient, "Paste Hex"));
}

TEST(ColourView, NewGradientAndDuplicateAndRename) {
    ColourScene scene;
    scene.view->newGradient();
    QV_Colour* gradient = scene.view->getEditedColour();
    ASSERT_NE(gradient, nullptr);
    // Only the beginning is compared, because what follows the prefix is not fixed by this test.
    EXPECT_EQ(std::string(gradient->getName()).rfind("Gradient ", 0), 0u);
    // The two elements are the gradient object itself and one added colour at location 1.
    ASSERT_EQ(gradient->getNumElements(), 2);
    EXPECT_EQ(gradient->getElement(1)->getLocation(), 1.0f);
    EXPECT_TRUE(gradient->getElement(1)->isElement());

    // Works on the edited colour and makes the copy the new edited colour, so the rename below
    // applies to the copy.
    scene.view->duplicateColour();
    QV_Colour* copy = scene.view->getEditedColour();
    EXPECT_EQ(std::string(copy->getName()), "Copy of " + std::string(gradient->getName()));
    EXPECT_EQ(copy->getNumElements(), 2);

    // The name takes whole characters only: a character cut by the field's byte limit is dropped.
    scene.view->renameColour();
    EXPECT_EQ(scene.openRecords(), (std::vector<std::string>{"Rename Colour"}));
    // Thirty letters and a two-byte character make 32 bytes, more than the field takes. Keeping
    // only the first byte of the last character would leave broken UTF-8, so the name ends after
    // the 30 letters.
    scene.editor.host.typeAndEnd(std::string(30, 'x') + "\xC3\xA9", false);
    EXPECT_EQ(std::string(copy->getName()), std::string(30, 'x'));
    scene.view->renameColour();
    // The second argument cancels the entry, so the name from the previous rename must remain.
    scene.editor.host.typeAndEnd("Kept", true);
    EXPECT_EQ(std::string(copy->getName()), std::string(30, 'x'));
}

// --- Palette items.

namespace {

struct ColourPaletteScene : ColourScene {
    QV_View_Palette* palette = nullptr;
    ColourPaletteScene() {
        palette = editor.make<QV_View_Palette>("Palette", {100, 100, 445, 530});
        palette->disconnectClient(view, true);
    }
    // Finds an item by id, or null if the view has none. The pointer refers into the view's own
    // list, so look it up again after anything that updates the items.
    PaletteItem* item(uint32_t id) {
        for (PaletteItem& own : view->items)
            if (own.id == id) return &own;
        return nullptr;
    }
};

}  // namespace

TEST(ColourPaletteItems, FilterPairsExcludeEachOtherOnlyWhenTurnedOn) {
    ColourPaletteScene scene;
    struct Step {
        int id, value;
        bool opaque, transparent;
    };
    // The steps run on one view and each builds on the state left by the one before. Turning on 2
    // clears 3 and the reverse, but turning one off leaves the other alone, as the last step
    // shows: 2 goes to 0 while transparent stays on.
    const Step steps[] = {{2, 1, true, false}, {3, 1, false, true}, {2, 1, true, false}, {2, 0, false, false},
                          {3, 1, false, true}, {2, 0, false, true}};
    for (const Step& s : steps) {
        scene.view->paletteItemSelected(s.id, s.value, 0);
        EXPECT_EQ(scene.view->showOpaque, s.opaque) << s.id << " " << s.value;
        EXPECT_EQ(scene.view->showTransparent, s.transparent) << s.id << " " << s.value;
    }
    // Items 4 and 5 form a second pair with the same rule, so turning on 5 clears 4.
    scene.view->paletteItemSelected(4, 1, 0);
    scene.view->paletteItemSelected(5, 1, 0);
    EXPECT_FALSE(scene.view->showSingle);
    EXPECT_TRUE(scene.view->showGradients);
    // The opacity filter hides what does not match it.
    QV_Colour* solid = scene.colour("Solid", 0x112233FF);
    scene.colour("Glass", 0x11223380);
    // The gradient filter is turned off again, so that the opacity filter alone decides what is
    // shown below.
    scene.view->paletteItemSelected(5, 0, 0);
    scene.view->paletteItemSelected(2, 1, 0);
    scene.view->updateItems();
    int shown = 0;
    for (const PaletteItem& cell : scene.view->items) {
        // Ids below kFirstColourCell belong to the view's other items, such as the filters, and
        // carry no colour to check.
        if (cell.id < QV_View_ColourView::kFirstColourCell || !cell.visible) continue;
        EXPECT_FALSE(static_cast<QV_Colour*>(cell.dragPayload)->isTranslucent(false)) << cell.name;
        // Checking that visible cells are opaque would also pass with no cells at all, so the
        // solid colour has to be found exactly once.
        shown += cell.dragPayload == solid ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

TEST(ColourPaletteItems, CellSizesFollowMiniAndLabels) {
    ColourPaletteScene scene;
    QV_Colour* edited = scene.colour("Edited", 0x10203040);
    scene.colour("Other", 0x405060FF);
    scene.view->setEditedColour(edited);
    struct Case {
        int miniValue, labelsValue;
        int spanX, spanY, label;
        float size;
    };
    // The four combinations of mini (item 6) and labels (item 7). Normal cells shrink from 4 by 4
    // to 3 by 3 without labels and mini cells from 3 by 2 to 2 by 2, while the swatch takes a
    // larger share, 95 instead of 70 percent, only in the normal size.
    const Case cases[] = {{0, 1, 4, 4, 3, 70.0f}, {1, 1, 3, 2, 3, 60.0f}, {1, 0, 2, 2, 0, 60.0f}, {0, 0, 3, 3, 0, 95.0f}};
    for (const Case& c : cases) {
        scene.view->paletteItemSelected(6, c.miniValue, 0);
        scene.view->paletteItemSelected(7, c.labelsValue, 0);
        const PaletteItem* cell = scene.item(QV_View_ColourView::kFirstColourCell);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->columnSpan, c.spanX);
        EXPECT_EQ(cell->rowSpan, c.spanY);
        EXPECT_EQ(cell->showLabel, c.label);
        EXPECT_EQ(static_cast<QV_ColourSwatch*>(cell->icon)->sizePercent, c.size);
        EXPECT_EQ(scene.item(6)->selected, c.miniValue != 0);
    }
    // The edited colour's cell: white frame of 2 pixels; the others black, 1 pixel.
    for (const PaletteItem& cell : scene.view->items) {
        if (!cell.enabled || cell.id < QV_View_ColourView::kFirstColourCell) continue;
        auto* swatch = static_cast<QV_ColourSwatch*>(cell.icon);
        const bool isEdited = cell.dragPayload == edited;
        EXPECT_EQ(cell.selected, isEdited);
        // The border is stored as a fraction, and 25 turns it back into pixels: 0.08 is the 2
        // pixel frame and 0.04 the 1 pixel one.
        EXPECT_FLOAT_EQ(swatch->border * 25.0f, isEdited ? 2.0f : 1.0f);
        EXPECT_EQ(swatch->getColour(0), static_cast<QV_Colour*>(cell.dragPayload));
    }
}

TEST(ColourPaletteItems, OnlyTheFirst256ColoursGetCellsAndAClickEditsOne) {
    ColourPaletteScene scene;
    char name[32];
    for (int i = 0; i < 300; ++i) {
        // Zero padding makes the order by name the same as the order by number, so C003 is certain
        // to be among the early cells.
        std::snprintf(name, sizeof name, "C%03d", i);
        // The number goes into blue and from 256 on spills into green, so each colour is
        // different: 300 is 0x12C and gives 0x00012CFF.
        scene.colour(name, 0x000000FF | uint32_t(i) << 8);
    }
    scene.view->updateItems();
    int cells = 0;
    for (const PaletteItem& cell : scene.view->items)
        if (cell.id >= QV_View_ColourView::kFirstColourCell && cell.enabled) ++cells;
    EXPECT_EQ(cells, 256);
    // Cells follow the names case-insensitively.
    for (uint32_t id = QV_View_ColourView::kFirstColourCell + 1; id < QV_View_ColourView::kFirstColourCell + 256; ++id)
        EXPECT_LE(strcasecmp(scene.item(id - 1)->name, scene.item(id)->name), 0) << id;

    PaletteItem* cell = nullptr;
    for (PaletteItem& own : scene.view->items)
        if (std::string(own.name) == "C003") cell = &own;
    ASSERT_NE(cell, nullptr);
    // The layout has to run before the centre of the cell is used, because the cell's position
    // comes from it.
    scene.palette->layoutItems();
    ASSERT_TRUE(scene.palette->mouseDown(PaletteScene::centre(*cell), 0));
    scene.palette->mouseUp(PaletteScene::centre(*cell), 0);
    EXPECT_STREQ(scene.view->getEditedColour()->getName(), "C003");
}

TEST(ColourPaletteItems, CellMenuOffersPerElementPasteAndDeleteOnlyWhenMutable) {
    ColourPaletteScene scene;
    QV_Colour* gradient = scene.gradient("Grad", {{0x000000FF, 0.5f}, {0xFFFFFFFF, 1.0f}});
    QV_Colour* locked = scene.colour("Locked", 0x808080FF);
    locked->setStatusFlags(true, true, false);
    scene.view->updateItems();
    // Opens the menu of the cell that shows the given colour. The handler takes button 2 but
    // leaves button 0 alone, so an ordinary click can still select the cell. If no cell has the
    // colour the result is empty and the comparison fails.
    auto menuOf = [&](QV_Colour* colour) {
        for (PaletteItem& cell : scene.view->items)
            if (cell.dragPayload == colour) {
                EXPECT_TRUE(cell.mouseHandler->wantsMouseDown({0, 0}, 2, &cell));
                EXPECT_FALSE(cell.mouseHandler->wantsMouseDown({0, 0}, 0, &cell));
                cell.mouseHandler->handleMouseDown({0, 0}, 2, &cell);
                return scene.editor.host.texts();
            }
        return std::vector<std::string>{};
    };
    // Two added elements and the gradient itself make three paste entries, numbered from 0.
    EXPECT_EQ(menuOf(gradient), (std::vector<std::string>{"Copy Hex", "Paste Element 0", "Paste Element 1",
                                                          "Paste Element 2", "Delete"}));
    // The flags take away Delete, while both hex commands remain.
    EXPECT_EQ(menuOf(locked), (std::vector<std::string>{"Copy Hex", "Paste Hex"}));
}

// A palette's drag image is drawn above the other overlays.
TEST(ColourPaletteItems, PaletteSortsAboveOtherOverlays) {
    PaletteScene scene;
    auto* pane = scene.add<PaletteFixtures::DropTarget>(QV_Rect{0, 0, 10, 10});
    pane->setDrawLayer(30);
    // The palette is added first and must still end up above the pane, so the layer decides and
    // not the order of adding.
    scene.editor.host.addOverlay(scene.palette, true, false);
    scene.editor.host.addOverlay(pane, true, false);
    EXPECT_EQ(scene.palette->getZLayer(), 101);
    EXPECT_LT(scene.editor.host.getOverlayIndex(pane), scene.editor.host.getOverlayIndex(scene.palette));
}

// The swatch: a square of the shorter side's share, its checkerboard under the fill, the border capped at half.
TEST(ColourSwatch, PaintsItsSquareOverACheckerboard) {
    QV_Colour fill(nullptr, "Fill", 0xFF000080);
    QV_Colour frame(nullptr, "Frame", 0xFFFFFFFF);
    struct Case {
        QV_Rect rect;
        float borderPixels;
        QV_Rect inner;
    };
    // The swatch side is 70 percent of the shorter side, centred across and placed 5 percent of
    // the height from the top. For 100 by 50 the side is 35 at x 32.5 and y 2.5; a border of 1
    // leaves 33 at 33.5, 3.5. A border of 30 is capped at half the side, 17.5, so the inner square
    // shrinks to nothing at 50, 20 instead of turning negative.
    const Case cases[] = {
        {{0, 0, 100, 50}, 1.0f, {33.5f, 3.5f, 33.0f, 33.0f}},
        {{10, 0, 40, 80}, 2.0f, {18.0f, 6.0f, 24.0f, 24.0f}},
        {{0, 0, 100, 50}, 30.0f, {50.0f, 20.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        QV_ColourSwatch swatch(nullptr);
        swatch.setColour(0, &fill);
        swatch.setColour(1, &frame);
        swatch.setSizesInPixels(c.borderPixels, 2.0f);
        TextControlFixtures::RecordingTextContext context;
        swatch.paint(&context, &c.rect, 0, 0, 1.0f, 0.0f, 1.0f);
        // The fills are read by position below. The first has the inner square's origin and width,
        // the third starts at its centre as part of the checkerboard, and the fourth is the colour
        // itself.
        ASSERT_EQ(context.fills.size(), 4u);
        const QV_Rect& inner = context.fills[0].first;
        EXPECT_FLOAT_EQ(inner.x, c.inner.x);
        EXPECT_FLOAT_EQ(inner.y, c.inner.y);
        EXPECT_FLOAT_EQ(inner.w, c.inner.w);
        const QV_Rect& second = context.fills[2].first;
        EXPECT_FLOAT_EQ(second.x, c.inner.x + c.inner.w * 0.5f);
        EXPECT_FLOAT_EQ(second.y, c.inner.y + c.inner.h * 0.5f);
        // Last, the colour over the whole inner square.
        EXPECT_FLOAT_EQ(context.fills[3].first.w, c.inner.w);
        EXPECT_FLOAT_EQ(context.fills[3].first.x, c.inner.x);
    }
}

// The main editor lays out one slider row per element from the prototype row, hides the rows beyond them, makes
// its palette beside the sliders and widens its parent around both.
TEST(ColourView, MainEditorLaysOutSliderRowsAndItsPalette) {
    ColourScene scene;
    auto* parent = new ControlFixtures::TableControl(&scene.editor.host, {0, 0, 300, 300});
    scene.editor.root->addControl(parent, QV_ViewControl::kAllLayers, false);
    parent->setVisible(true, QV_ViewControl::kAllLayers, false);
    auto* view = scene.make({20, 30, 50, 50});
    // The scene's helper has already put the view in the tree, so it must be taken out before it
    // gets a new parent.
    QV_Tree::unlink(view);
    parent->addControl(view, QV_ViewControl::kAllLayers, false);
    auto* prototype = scene.editor.make<QV_View_EditMenus>("EditMenus", {80, 30, 60, 14});
    // Rows and columns are found by this name pattern. The prototype needs its name before the
    // view becomes a main editor, as the other sliders are made from it.
    prototype->setName("*i*ColSlider_1_1");
    view->setMainEditor(true);

    QV_Colour* gradient = scene.gradient("Three", {{0x00FF00FF, 0.5f}, {0x0000FFFF, 1.0f}});
    view->setEditedColour(gradient);
    // Looks a slider up by row and column, both counted from 1, and gives null if there is none.
    auto slider = [&](int row, int column) {
        char name[32];
        std::snprintf(name, sizeof name, "*i*ColSlider_%d_%d", row, column);
        return dynamic_cast<QV_View_EditMenus*>(QV_GuiObject::findObjectByName(scene.editor.root, name));
    };
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 5; ++column) {
            QV_View_EditMenus* field = slider(row, column);
            ASSERT_NE(field, nullptr) << row << " " << column;
            EXPECT_EQ(field->getMode(), QV_View_EditMenus::kModeColourComponent);
            EXPECT_EQ(field->getLayerMask(), 1u);
        }
    // Rows are 50 apart, the view's original height, and column 2 lies 18 below column 1. Row 3 is
    // two steps down, so y is 30 + 18 + 100 = 148. The view itself grows to three rows, 150.
    EXPECT_FLOAT_EQ(slider(3, 2)->getBounds().y, 30.0f + 18.0f + 2.0f * 50.0f);
    EXPECT_FLOAT_EQ(view->getBounds().h, 150.0f);
    // The parent was 300 wide and has to grow to 663 to hold the sliders and the palette.
    EXPECT_FLOAT_EQ(parent->getBounds().w, 50.0f + 613.0f);
    ASSERT_NE(view->getPalette(), nullptr);
    EXPECT_FLOAT_EQ(view->getPalette()->getBounds().x, 50.0f + 156.0f);

    // A plain colour keeps row 1 and hides the rows of the elements it does not have.
    view->setEditedColour(scene.colour("Plain", 0x808080FF));
    // The layer mask tells the rows apart: 1 for a row in use, 4 for a hidden one. Rows 2 and 3
    // are kept and can still be found by name.
    EXPECT_EQ(slider(1, 1)->getLayerMask(), 1u);
    EXPECT_EQ(slider(2, 1)->getLayerMask(), 4u);
    EXPECT_EQ(slider(3, 5)->getLayerMask(), 4u);
}

}  // namespace ColourViewTests
