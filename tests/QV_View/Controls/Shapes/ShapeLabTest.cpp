// The shape lab: layout, nudging by drag and wheel, stepping through shapes, the size ports and the preview,
// hover, the benchmark lines, and its menus (main menu order, colour grouping, background squares, options, the
// colour menu's "None").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/Controls/Shapes/QV_ShapeCirc.h"
#include "QV_View/Controls/Shapes/QV_StrokeTestShapes.h"
#include "QV_View/Controls/Shapes/QV_View_ShapeView.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Interface/ScriptFixture.h"

namespace ShapeLabTests {

namespace {

// A copy of one menu record, so that tests can look at a menu after it has ended. The text is
// copied, while data stays the record's own pointer.
struct ShownMenuEntry {
    std::string text;
    uint32_t flags;
    int32_t id;
    void* data;
    // The low byte of the flags is the number of the menu holding the entry, 0 for the main menu.
    int menu() const { return int(flags & 0xFF); }
    // For an entry with this bit, id is the number of the sub-menu it opens. menuTitle relies on
    // that to get from a number back to a title.
    bool opensMenu() const { return (flags & 0x10000) != 0; }
};

// Shows a menu by keeping its entries; an entry named in `pick` (in the sub-menu titled `pickIn`, when given) is
// chosen.
class ShapeLabViewMan : public ViewManFixtures::ProductViewMan {
public:
    using ProductViewMan::ProductViewMan;
    // A null size leaves the context with the size it was constructed with.
    QV_Context* createDrawContext(QV_Rect* size) override {
        auto* context = new SoftwareContext;
        if (size) context->setSize(int(size->w), int(size->h));
        return context;
    }
    // Stands in for the user: it returns at once, with the index of the chosen entry or 0 when
    // nothing was picked or the text was not found. The entries must be copied before the choice,
    // because menuTitle searches the copy, and endMenu comes last because the choice still reads
    // the table.
    int32_t showMenu(int32_t) override {
        shown.clear();
        QV_MenuTable& table = getMenuTable();
        // Entries count from 1 up to and including the count. Record 0 belongs to the menu itself,
        // and its id is handed to handleMenuResult below.
        for (int32_t i = 1; i <= table.getCount(); ++i)
            if (QV_MenuItemRecord* r = table.getRecord(i); r && r->text)
                shown.push_back({r->text, r->flags, r->id, r->data});
        int32_t chosen = 0;
        if (!pick.empty())
            for (int32_t i = 1; i <= table.getCount(); ++i) {
                QV_MenuItemRecord* r = table.getRecord(i);
                // Entries that open a sub-menu are passed over, so a pick that equals a sub-menu's
                // title cannot choose the title.
                if (!r || !r->text || pick != r->text || (r->flags & 0x10000)) continue;
                // A graphic's name can stand in more than one sub-menu, so pickIn narrows the
                // search to the one with that title.
                if (!pickIn.empty() && menuTitle(int(r->flags & 0xFF)) != pickIn) continue;
                const vecT<float> where = getMenuPoint();
                handleMenuResult(getMenuOwner(), &where, table.getRecord(0)->id, i, r);
                chosen = i;
                break;
            }
        // A pick lasts for one menu. A test that wants to choose again has to set it again, and a
        // run without a pick just shows the menu.
        pick.clear();
        pickIn.clear();
        endMenu();
        return chosen;
    }
    // Finds the entry that opens the sub-menu and returns its text, or an empty string when no
    // entry opens that number.
    std::string menuTitle(int number) const {
        for (const ShownMenuEntry& e : shown)
            if (e.opensMenu() && e.id == number) return e.text;
        return "";
    }
    // The texts of one (sub-)menu in order.
    std::vector<std::string> menuTexts(int number) const {
        std::vector<std::string> texts;
        for (const ShownMenuEntry& e : shown)
            if (e.menu() == number) texts.push_back(e.text);
        return texts;
    }
    // Returns the first entry with this text in table order, or null. The pointer leads into the
    // kept entries and is void once another menu is shown.
    const ShownMenuEntry* find(const std::string& text) const {
        for (const ShownMenuEntry& e : shown)
            if (e.text == text) return &e;
        return nullptr;
    }

    // Holds the last menu shown until the next one replaces it.
    std::vector<ShownMenuEntry> shown;
    std::string pick, pickIn;
};

// A host with a 400 x 200 root control and the lab inside it. Members are built in the order they
// are declared, so the engine exists before the host that takes its address, and the host before
// the two controls.
struct ShapeLabEditor {
    ScriptFixture::ScriptEngine engine;
    ShapeLabViewMan host{&engine};
    QV_ViewControl* top = new QV_ViewControl(&host, {0, 0, 400, 200});
    // The lab covers x 10 to 310 and y 20 to 120. The coordinates in the tests below, for mouse
    // points as well as squares and strips, include this offset.
    QV_View_ShapeView* lab = new QV_View_ShapeView(&host, {10, 20, 300, 100});

    ShapeLabEditor() {
        host.setRootControl(top);
        top->addControl(lab, QV_ViewControl::kAllLayers, false);
    }
    // Runs before the members are destroyed, so the host does its clearing up while it and the
    // engine are still whole.
    ~ShapeLabEditor() { host.beforeDelete(); }
    // Makes a shape of the given type and adds it to the host, which is how the lab's menus and
    // its stepping come to find it. A null name keeps the one from the constructor.
    template <typename Shape>
    Shape* shape(const char* name) {
        auto* s = new Shape(&host, 0);
        if (name) s->setName(name);
        host.addGraphic(s);
        return s;
    }
    QV_Colour* colour(const char* name, bool unmarked = true) {
        auto* c = new QV_Colour(&host, name, 0x808080FFu);
        host.addColour(c);
        // The flag is turned round: a colour asked for with unmarked = false gets true as its
        // second status flag.
        c->setStatusFlags(true, !unmarked, false);
        return c;
    }
    // The descriptors point at the shape's own fields, so this reads the current value. The index
    // must be that of a float parameter, as the cast is not checked.
    float parameter(QV_Shape* s, int index) {
        QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
        s->getAttributeNames(properties);
        return *static_cast<float*>(properties[index].value);
    }
};

// The height of 100 splits into squares of 60, a parameter strip of 24 and a colour strip of 16,
// so the strips start at y = 20 + 60 = 80 and 80 + 24 = 104. The centre square starts at x = 10 +
// (300 - 60) / 2 = 130 and the right one at 10 + 300 - 60 = 250.
TEST(ShapeLab, LayoutOfTheSquaresAndStrips) {
    ShapeLabEditor lab;
    QV_View_ShapeView& v = *lab.lab;
    EXPECT_FLOAT_EQ(v.getPreviewSize(), 60);
    EXPECT_FLOAT_EQ(v.getCentreSquare().x, 130);
    EXPECT_FLOAT_EQ(v.getRightSquare().x, 250);
    EXPECT_FLOAT_EQ(v.getParameterStrip().y, 80);
    EXPECT_FLOAT_EQ(v.getParameterStrip().h, 24);
    EXPECT_FLOAT_EQ(v.getColourStrip().y, 104);
    EXPECT_FLOAT_EQ(v.getColourStrip().h, 16);
    EXPECT_EQ(v.getToleranceIndex(), 2);
}

TEST(ShapeLab, DragAndWheelNudgeOneStepPerPixel) {
    ShapeLabEditor lab;
    auto* shape = lab.shape<QV_ShapeCirc>("c");
    // The twin belongs to no host and gets the same nudges directly. Comparing with it keeps the
    // parameter's step and range out of this test.
    QV_ShapeCirc twin;
    lab.lab->selectShape(shape);
    // Inside the parameter strip, which runs from y 80 to 104, and 2 pixels from its left end, so
    // over parameter 0.
    vecT<float> cell0{12, 90};
    const float before = lab.parameter(shape, 0);
    lab.lab->mouseDown(cell0, 0);
    lab.lab->mouseDrag({40, 90}, 0);  // sideways: nothing
    EXPECT_FLOAT_EQ(lab.parameter(shape, 0), before);
    // From y 90 to 85 makes five steps upwards. The x of 40 plays no part, because the drag stays
    // with the parameter that was pressed.
    lab.lab->mouseDrag({40, 85}, 0);  // 5 pixels up
    twin.nudgeParameter(0, 5);
    EXPECT_FLOAT_EQ(lab.parameter(shape, 0), lab.parameter(&twin, 0));
    EXPECT_NE(lab.parameter(shape, 0), before);

    const float afterDrag = lab.parameter(shape, 0);
    // This point lies in the row of squares, above the strip, so the wheel must change nothing
    // there.
    vecT<float> outside{12, 25};
    lab.host.handleMouseWheel(&outside, 0, 0, 0, 0);  // where the pointer is
    lab.lab->mouseWheel(outside, 0, 3, 0, 0);
    EXPECT_FLOAT_EQ(lab.parameter(shape, 0), afterDrag);
    EXPECT_EQ(lab.lab->getPressedParameter(), -1);
    // The host is told the pointer's place first, with no wheel movement, and the lab's own
    // handler then gets the 3 steps. Without this call the host would still hold the point outside
    // the strip.
    lab.host.handleMouseWheel(&cell0, 0, 0, 0, 0);
    lab.lab->mouseWheel(cell0, 0, 3, 0, 0);
    twin.nudgeParameter(0, 3);
    EXPECT_FLOAT_EQ(lab.parameter(shape, 0), lab.parameter(&twin, 0));
}

// Port 4 steps forwards and port 3 backwards. The shapes are added as b, A, c but visited as A, b,
// c, so the order is by name and not by creation. The fourth step wraps to the first shape, and
// one step back from there wraps to the last.
TEST(ShapeLab, NextGraphicStepsByNameAndWraps) {
    ShapeLabEditor lab;
    QV_Shape* b = lab.shape<QV_ShapeCirc>("b");
    QV_Shape* a = lab.shape<QV_ShapeCirc>("A");
    QV_Shape* c = lab.shape<QV_ShapeCirc>("c");
    const float one = 1;
    std::vector<QV_Shape*> seen;
    for (int i = 0; i < 4; ++i) {
        // The port takes a plain float pointer, hence the cast. The value is const, so the
        // receiver may read it but must not write to it.
        lab.lab->listenerValueChanged(4, const_cast<float*>(&one), nullptr);
        seen.push_back(lab.lab->getShape());
    }
    EXPECT_EQ(seen, (std::vector<QV_Shape*>{a, b, c, a}));
    lab.lab->listenerValueChanged(3, const_cast<float*>(&one), nullptr);
    EXPECT_EQ(lab.lab->getShape(), c);
}

// A size port runs from a fifth of the square to all of it: at 0.5 the width is 12 + 0.5 * (60 -
// 12) = 36. The preview is centred, which leaves (60 - 36) / 2 = 12 on its left.
TEST(ShapeLab, SizePortsSetTheShapeAndInsetThePreview) {
    ShapeLabEditor lab;
    QV_Shape* shape = lab.shape<QV_ShapeCirc>("c");
    lab.lab->selectShape(shape);
    QV_Rect preview = lab.lab->getPreviewRect();
    EXPECT_FLOAT_EQ(preview.w, 12);  // both ports at 0: a fifth of the square
    EXPECT_FLOAT_EQ(preview.h, 12);
    float half = 0.5f;
    lab.lab->listenerValueChanged(1, &half, nullptr);
    EXPECT_FLOAT_EQ(shape->getWidth(), 36);
    preview = lab.lab->getPreviewRect();
    EXPECT_FLOAT_EQ(preview.x, lab.lab->getCentreSquare().x + 12);
    EXPECT_FLOAT_EQ(preview.w, 36);
}

TEST(ShapeLab, BenchmarkLinesWithNativeDrawing) {
    ShapeLabEditor lab;
    lab.lab->selectShape(lab.shape<QV_ShapeCirc>("c"));
    // Each run of the menu makes one choice, so two options take two runs.
    for (const char* option : {"Prefer native drawing", "Benchmark"}) {
        lab.host.pick = option;
        lab.lab->runShapeMenu({0, 0});
    }
    SoftwareContext screen;
    lab.lab->draw(&screen);
    // Stops the test here when there are too few lines, since index 4 is read below.
    ASSERT_EQ(screen.drawnLines.size() >= 5, true);
    // The measured time differs from run to run, so the text before it is all that can be
    // compared.
    EXPECT_EQ(screen.drawnLines[0].rfind("Rendered micros: ", 0), 0u);
    EXPECT_EQ(screen.drawnLines[4], "Cover: ca. 0 on 0 px (percent 0)");
}

// Both slots hold the same colour, and the second is hovered. Drawing may change the slots for the
// moment, but slot 0 must hold its colour again afterwards.
TEST(ShapeLab, HoverShowsOnlyTheHoveredColourWhileDrawing) {
    ShapeLabEditor lab;
    QV_Colour* red = lab.colour("red");
    lab.colour("invisible");
    auto* shape = lab.shape<QV_RingTest>("ring");
    ASSERT_GE(shape->getNumColours(), 2);
    shape->setColour(0, red);
    shape->setColour(1, red);
    lab.lab->selectShape(shape);
    const QV_Rect& strip = lab.lab->getColourStrip();
    const float cellWidth = strip.w / float(shape->getNumColours());
    // One and a half cells from the left is the middle of the second cell, so slot 1.
    lab.lab->mouseHover({strip.x + cellWidth * 1.5f, strip.y + 2}, 0);
    EXPECT_EQ(lab.lab->getHoveredColour(), 1);
    SoftwareContext screen;
    lab.lab->draw(&screen);
    EXPECT_EQ(shape->getColour(0), red);  // restored after drawing
    lab.lab->mouseLeave();
    EXPECT_EQ(lab.lab->getHoveredColour(), -1);
}

// --- Menus.

TEST(ShapeLabMenus, MainMenuWithoutAShape) {
    ShapeLabEditor lab;
    QV_Shape* square = lab.shape<QV_ShapeCirc>("square");  // a square graphic: background squares appear
    square->setWidth(256);
    square->setPathIndex(1);
    lab.lab->runShapeMenu({0, 0});
    const std::vector<std::string> expected = {
        "Create new", "-",         "Shapes", "Controls",           "Panes",     "Animations",
        "Icons",      "Stickers",  "Other",  "Stacks",             "Cursors",   "-",
        "Background Squares", "Prefer native drawing", "Supersize", "Benchmark", "Optimize Tolerance"};
    // No shape is selected, so "Duplicate" is missing here. It turns up once the lab has a shape,
    // as the test of created shapes shows.
    EXPECT_EQ(lab.host.menuTexts(0), expected);
    const std::vector<std::string> create = {"Circ Shape", "Ticks",          "Rot Triangle", "Star Shape",
                                             "Rounded Rect", "Cell Shape", "Captioned Rect", "Hexrect",
                                             "QV_MiterTest", "QV_RingTest"};
    // The sub-menu is reached through the id of the entry that opens it, so the test does not
    // depend on how sub-menus are numbered.
    EXPECT_EQ(lab.host.menuTexts(lab.host.find("Create new")->id), create);
}

// The same colour stands under "Default" in the main menu and under "Standard" in the colour menu,
// while the plain one is listed directly in the colour menu.
TEST(ShapeLabMenus, ColoursAreGroupedDifferentlyInTheTwoMenus) {
    ShapeLabEditor lab;
    lab.colour("defaultText", false);
    lab.colour("plain");
    lab.lab->selectShape(lab.shape<QV_ShapeCirc>("c"));
    lab.lab->runShapeMenu({0, 0});
    // This pointer must be used before runColourMenu, which replaces the kept entries it leads
    // into.
    const ShownMenuEntry* inMain = lab.host.find("defaultText");
    ASSERT_NE(inMain, nullptr);
    EXPECT_EQ(lab.host.menuTitle(inMain->menu()), "Default");
    lab.lab->runColourMenu({0, 0}, 0);
    const ShownMenuEntry* inColourMenu = lab.host.find("defaultText");
    ASSERT_NE(inColourMenu, nullptr);
    EXPECT_EQ(lab.host.menuTitle(inColourMenu->menu()), "Standard");
    EXPECT_EQ(lab.host.find("plain")->menu(), 0);
}

// Width and height must be equal: the 256 x 128 graphic stays out of the list.
TEST(ShapeLabMenus, BackgroundSquaresAreTheSquareGraphics) {
    ShapeLabEditor lab;
    lab.shape<QV_ShapeCirc>("square")->setWidth(256);
    QV_Shape* wide = lab.shape<QV_ShapeCirc>("wide");
    wide->setWidth(256);
    wide->setHeight(128);
    lab.host.pick = "square";
    lab.host.pickIn = "Background Squares";
    lab.lab->runShapeMenu({0, 0});
    const int squares = lab.host.find("Background Squares")->id;
    EXPECT_EQ(lab.host.menuTexts(squares), (std::vector<std::string>{"None", "-", "square"}));
    ASSERT_NE(lab.lab->getBackgroundSquare(), nullptr);
    EXPECT_STREQ(lab.lab->getBackgroundSquare()->getName(), "square");
}

TEST(ShapeLabMenus, OptionsAndTolerance) {
    ShapeLabEditor lab;
    // The first choice doubles the root's width from 400 to 800 and the second takes it back. The
    // pick is set inside the loop because showing a menu clears it.
    for (float expected : {800.0f, 400.0f}) {
        lab.host.pick = "Supersize";
        lab.lab->runShapeMenu({0, 0});
        EXPECT_FLOAT_EQ(lab.top->getBounds().w, expected);
    }
    lab.host.pick = "1/4th pixel";
    lab.lab->runShapeMenu({0, 0});
    EXPECT_EQ(lab.lab->getToleranceIndex(), 3);
    // Nothing is picked this time. The run just shows the menu again so that its marks can be
    // read.
    lab.lab->runShapeMenu({0, 0});
    // Bit 0x20000 is set on both tolerance entries, and 0x40000 is added on the one in force.
    EXPECT_EQ(lab.host.find("1/4th pixel")->flags & 0x60000u, 0x60000u);
    EXPECT_EQ(lab.host.find("1/8th pixel")->flags & 0x60000u, 0x20000u);
}

TEST(ShapeLabMenus, NoneInTheColourMenuEmptiesTheSlotAndTheLastColour) {
    ShapeLabEditor lab;
    QV_Colour* red = lab.colour("red");
    auto* shape = lab.shape<QV_ShapeCirc>("circle");
    ASSERT_GE(shape->getNumColours(), 3);
    lab.lab->selectShape(shape);
    // Assigning a colour also makes it the host's last chosen one, which is what "None" has to
    // undo besides emptying the slot.
    lab.lab->assignColour(red, 2);
    EXPECT_EQ(lab.host.getLastChosenColour(), red);
    lab.host.pick = "None";
    // Capturing starts before the menu runs, because the choice of "None" itself writes the
    // expected message.
    LogCapture log;
    lab.lab->runColourMenu({0, 0}, 2);
    EXPECT_EQ(shape->getColour(2), nullptr);
    EXPECT_EQ(lab.host.getLastChosenColour(), nullptr);
    EXPECT_TRUE(log.contains("no colour view *i*Col_Co1"));
    // Shown once more without a pick: with the last colour gone, "Standard" follows directly after
    // "None" and the separator.
    lab.lab->runColourMenu({0, 0}, 2);
    EXPECT_EQ(lab.host.find("red")->menu(), 0);  // only in the list, no last-colour entry
    EXPECT_EQ(lab.host.menuTexts(0).front(), "None");
    EXPECT_EQ(lab.host.menuTexts(0)[1], "-");
    EXPECT_EQ(lab.host.menuTexts(0)[2], "Standard");
}

// Picking a type under "Create new" makes the shape, selects it in the lab and gives it path index
// 1. The second run of the menu shows that it is listed by name under "Shapes".
TEST(ShapeLabMenus, CreatedShapesAreListedUnderShapes) {
    ShapeLabEditor lab;
    lab.host.pick = "QV_RingTest";
    lab.lab->runShapeMenu({0, 0});
    QV_Shape* created = lab.lab->getShape();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getPathIndex(), 1);
    EXPECT_TRUE(created->isActive() && created->isAlive());
    lab.lab->runShapeMenu({0, 0});
    const ShownMenuEntry* entry = lab.host.find(created->getName());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(lab.host.menuTitle(entry->menu()), "Shapes");
    EXPECT_NE(lab.host.find("Duplicate"), nullptr);
}

TEST(ShapeLabGolden, CircleWithItsStrips) {
    // Each scale gets a new editor, so nothing drawn or set at scale 1 carries over to scale 2.
    for (int scale : {1, 2}) {
        ShapeLabEditor lab;
        QV_ShapeCirc* circle = lab.shape<QV_ShapeCirc>("circle");
        circle->setColour(0, lab.colour("teal"));
        circle->getColour(0)->setFromHexString("30A0A0FF");
        circle->setColour(1, lab.colour("amber"));
        circle->getColour(1)->setFromHexString("E0A020FF");
        // The values go in as text, the same way a script line sets them.
        circle->readProperty("Inner Min", 0, "0.2");  // a ring of some width
        circle->readProperty("Inner Max", 0, "0.25");
        circle->setColour(2, circle->getColour(0));
        circle->setColour(3, circle->getColour(1));
        lab.lab->selectShape(circle);
        // Ports 1 and 2 at 1 give the preview the whole 60 pixel square, and port 0 is set
        // halfway.
        float full = 1.0f, mid = 0.5f;
        lab.lab->listenerValueChanged(1, &full, nullptr);
        lab.lab->listenerValueChanged(2, &full, nullptr);
        lab.lab->listenerValueChanged(0, &mid, nullptr);
        SoftwareContext target;
        // The lab ends at x 310 and y 120, so 320 x 130 leaves a margin of 10 on the right and
        // below. Both are multiplied by the scale because the target is measured in its own
        // pixels.
        target.setScale(float(scale), float(320 * scale), float(130 * scale));
        target.setSize(320 * scale, 130 * scale);
        target.clear();
        lab.lab->draw(&target);
        EXPECT_TRUE(GoldenImage::matchesReference(target, "controls", "shape-lab", scale)) << scale;
    }
}

}  // namespace

}  // namespace ShapeLabTests
