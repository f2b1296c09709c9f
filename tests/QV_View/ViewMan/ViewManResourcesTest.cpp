#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "support/LogCapture.h"

namespace ViewManResourcesTests {

using namespace ViewManFixtures;

namespace {

// A named graphic of one theme variant that counts the tree searches reaching it.
class VariantGraphic : public QV_Graphic {
public:
    // The variant is the index of the theme the graphic belongs to; 0 is the default one.
    VariantGraphic(const std::string& name, int32_t variant) : QV_Graphic(nullptr, variant) { setName(name); }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
    // Counts and then passes on to the base class, so the result of the search is unchanged.
    QV_Graphic* findByNameAndId(const char* name, int32_t variant) override {
        ++searches;
        return QV_Graphic::findByNameAndId(name, variant);
    }
    // One counter for all graphics of the process, so a test has to set it to zero right before
    // the look-ups it wants to measure.
    static inline int searches = 0;
};

// A pane with the one colour slot the blocker fills.
class PaneStandIn : public QV_ViewControl {
public:
    // The slot names are static so that they outlive the constructor.
    PaneStandIn(QV_ControlHost* owner, const QV_Rect& bounds) : QV_ViewControl(owner, bounds) {
        static const SlotName colours[] = {"back"};
        initControl(0, 0, nullptr, 0, nullptr, 1, colours, 0, nullptr, false);
    }
};

// The engine is declared before the manager that takes its address: members are built in this
// order and destroyed in reverse, so the engine outlives its user. The vector keeps the graphics
// in the order of their adding, for use by index, and does not delete them.
struct GraphicsViewMan {
    FakeEngineInterface engine;
    ProductViewMan viewMan{&engine};
    std::vector<VariantGraphic*> graphics;

    VariantGraphic* add(const std::string& name, int32_t variant = 0) {
        auto* graphic = new VariantGraphic(name, variant);
        viewMan.addGraphic(graphic);
        graphics.push_back(graphic);
        return graphic;
    }
};

}  // namespace

// With theme 3 active, Fader exists in both variants and the themed one must win, although the
// default one was added after it. Knob exists only in variant 0 and is still found. A missing name
// and a null name both give null.
TEST(ViewManResources, AGraphicOnlyInTheDefaultVariantIsFoundWhileAnotherThemeIsActive) {
    GraphicsViewMan fixture;
    VariantGraphic* plain = fixture.add("Knob", 0);
    VariantGraphic* themed = fixture.add("Fader", 3);
    fixture.add("Fader", 0);
    fixture.viewMan.setCurrentThemeIndex(3);
    EXPECT_EQ(fixture.viewMan.findGraphic("Knob"), plain);
    EXPECT_EQ(fixture.viewMan.findGraphic("Fader"), themed);
    EXPECT_EQ(fixture.viewMan.findGraphic("Missing"), nullptr);
    EXPECT_EQ(fixture.viewMan.findGraphic(nullptr), nullptr);
    // The first graphic added is the root, whichever theme is active.
    EXPECT_EQ(fixture.viewMan.getGraphicsRoot(), plain);
}

// The second look-up must still raise the count, although it is answered without a search; the
// order of the found list rests on these counts.
TEST(ViewManResources, TheSameNameTwiceCountsTwoUsesAndSearchesTheTreeOnce) {
    GraphicsViewMan fixture;
    VariantGraphic* knob = fixture.add("Knob");
    VariantGraphic::searches = 0;
    EXPECT_EQ(fixture.viewMan.findGraphic("Knob"), knob);
    EXPECT_EQ(fixture.viewMan.findGraphic("Knob"), knob);
    EXPECT_EQ(knob->getLookupCount(), 2u);
    EXPECT_EQ(VariantGraphic::searches, 1);
}

TEST(ViewManResources, MuchUsedGraphicsMoveForwardAndALeapResortsTheFoundList) {
    GraphicsViewMan fixture;
    for (const char* name : {"a", "b", "c", "d"}) fixture.add(name);
    // One look-up each puts all four into the found list in the order a, b, c, d, each with a
    // count of 1.
    for (const char* name : {"a", "b", "c", "d"}) fixture.viewMan.findGraphic(name);
    VariantGraphic::searches = 0;
    // "d" is last in the found list; alternating with "a" keeps the cache from answering.
    for (int i = 0; i < 12; ++i) {
        fixture.viewMan.findGraphic("a");
        fixture.viewMan.findGraphic("d");
    }
    // Every one of the 24 look-ups was answered without touching the tree.
    EXPECT_EQ(VariantGraphic::searches, 0);
    // One look-up from the start and twelve from the loop. Since c still has 1, the lead of d
    // passes ten on the way, and the resort puts d behind a, which has just as many uses.
    EXPECT_EQ(fixture.graphics[3]->getLookupCount(), 13u);
    // "d" was found behind "c" once it had been used more than ten times more: the whole list was resorted.
    const std::vector<QV_Graphic*> resorted{fixture.graphics[0], fixture.graphics[3], fixture.graphics[1],
                                            fixture.graphics[2]};
    EXPECT_EQ(fixture.viewMan.getFoundGraphics(), resorted);

    // Without a leap an entry used more than its neighbour moves one place forward per walk past it.
    for (int i = 0; i < 3; ++i) fixture.graphics[2]->countLookup();
    // c now has 1 + 3 = 4 uses against 1 for b, too small a lead for a resort. The unknown name
    // makes the look-up walk the whole list, and on the way c changes places with b.
    fixture.viewMan.findGraphic("Missing");
    const std::vector<QV_Graphic*> swapped{fixture.graphics[0], fixture.graphics[3], fixture.graphics[2],
                                           fixture.graphics[1]};
    EXPECT_EQ(fixture.viewMan.getFoundGraphics(), swapped);
}

TEST(ViewManResources, ColoursAreFoundByNameAndTheFirstIsTheDefault) {
    FakeEngineInterface engine;
    ProductViewMan viewMan(&engine);
    // With no colours there is no default to give, so a null name yields null.
    EXPECT_EQ(viewMan.findColour(nullptr), nullptr);
    auto* black = new QV_Colour(&viewMan, "black", 0x000000FF);
    auto* white = new QV_Colour(&viewMan, "white", 0xFFFFFFFF);
    auto* grey = new QV_Colour(&viewMan, "grey", 0x808080FF);
    for (QV_Colour* colour : {black, white, grey}) viewMan.addColour(colour);
    // Adding a colour is what ties it to the manager's registry.
    EXPECT_EQ(black->registry, viewMan.getObjectRegistry());

    EXPECT_EQ(viewMan.findColour(nullptr), black);
    EXPECT_EQ(viewMan.findColour("grey"), grey);  // from the chain
    EXPECT_EQ(viewMan.findColour("white"), white);
    EXPECT_EQ(viewMan.findColour("grey"), grey);  // from the found list
    EXPECT_EQ(viewMan.findColour("grey"), grey);  // from the cache
    // Chain, found list and cache each counted once, so the count does not depend on where the
    // answer came from.
    EXPECT_EQ(grey->getLookupCount(), 3u);
    EXPECT_EQ(viewMan.findColour("purple"), nullptr);
    EXPECT_EQ(viewMan.findColour("grey"), grey);
    // The miss on purple neither adds to the count of grey nor hinders the next look-up.
    EXPECT_EQ(grey->getLookupCount(), 4u);
}

TEST(ViewManResources, ControlsAreCreatedByTypeNameAtTheDefaultSize) {
    LogCapture log;
    FakeEngineInterface engine;
    ProductViewMan viewMan(&engine);
    // Static, because a lambda without captures can still write to it, while a local variable
    // would have to be captured.
    static QV_ControlHost* createdBy = nullptr;
    QV_ControlTypeInfo knob{};
    std::strcpy(knob.name, "Knob");
    knob.defaultWidth = 48;
    knob.defaultHeight = 48;
    knob.create = [](QV_ControlHost* owner, const QV_Rect& bounds) -> QV_ViewControl* {
        createdBy = owner;
        return new QV_ViewControl(owner, bounds);
    };
    viewMan.getControlsRegistrar()->chainControlType(knob, 0);
    // The braces set all fields to zero, so this type is known by name but has no create function.
    QV_ControlTypeInfo pane{};
    std::strcpy(pane.name, "NoClassYet");
    viewMan.getControlsRegistrar()->chainControlType(pane, 0);

    // The test owns the control it gets, as it is never put into a tree.
    std::unique_ptr<QV_ViewControl> made(viewMan.createControl("Knob", nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(createdBy, &viewMan);
    EXPECT_EQ(made->getBounds().x, 0.0f);
    EXPECT_EQ(made->getBounds().y, 0.0f);
    EXPECT_EQ(made->getBounds().w, 48.0f);
    EXPECT_EQ(made->getBounds().h, 48.0f);
    QV_Rect bounds{5, 6, 7, 8};
    made.reset(viewMan.createControl("Knob", &bounds));
    EXPECT_EQ(made->getBounds().w, 7.0f);

    // A known type without a create function and an unknown type both give null; the log check is
    // for the unknown one.
    EXPECT_EQ(viewMan.createControl("NoClassYet", nullptr), nullptr);
    EXPECT_EQ(viewMan.createControl("Sprocket", nullptr), nullptr);
    EXPECT_TRUE(log.contains("WARNING:  NO SUCH CONTROL TYPE INFO KNOWN: Sprocket"));
}

TEST(ViewManResources, TheModalMessageBlockerIsMadeOnceOverTheFirstPaneHidden) {
    FakeEngineInterface engine;
    ProductViewMan viewMan(&engine);
    EXPECT_EQ(viewMan.showModalMessageBlocker(), nullptr);  // no tree yet
    QV_ControlTypeInfo pane{};
    std::strcpy(pane.name, "Pane");
    pane.create = [](QV_ControlHost* owner, const QV_Rect& bounds) -> QV_ViewControl* {
        return new PaneStandIn(owner, bounds);
    };
    viewMan.getControlsRegistrar()->chainControlType(pane, 0);
    auto* shade = new QV_Colour(&viewMan, "trans black", 0x00000080);
    // Black is added first and so becomes the default colour. If the blocker missed 'trans black'
    // and fell back to the default, the check of its colour slot would notice.
    viewMan.addColour(new QV_Colour(&viewMan, "black", 0x000000FF));
    viewMan.addColour(shade);
    auto* root = new QV_ViewControl(&viewMan, {0, 0, 500, 400});
    // The root's first child, whose rectangle the blocker has to cover. It differs from the root's
    // own 500 by 400, so the two cannot be mixed up.
    root->addControl(new QV_ViewControl(&viewMan, {10, 20, 300, 200}), QV_ViewControl::kAllLayers, false);
    viewMan.setRootControl(root);

    QV_ViewControl* blocker = viewMan.showModalMessageBlocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_STREQ(blocker->getName(), "ModalMessageBlockerPane");
    EXPECT_EQ(blocker->getDrawLayer(), 40);
    EXPECT_FALSE(blocker->isVisible());
    EXPECT_EQ(blocker->getColour(0), shade);
    EXPECT_EQ(blocker->getBounds().x, 10.0f);  // placed relative to the root at the first pane's rectangle
    EXPECT_EQ(blocker->getBounds().w, 300.0f);
    EXPECT_EQ(blocker->parent, root);
    // A second call answers the same control and does not stack another one on top.
    EXPECT_EQ(viewMan.showModalMessageBlocker(), blocker);
}

TEST(ViewManResources, CursorsKeepTheFirstOfANameAndTheSystemArrowIsStoredAsNone) {
    LogCapture log;
    FakeEngineInterface engine;
    ProductViewMan viewMan(&engine);
    viewMan.addCursor(QV_Cursor("Tool.Pen", nullptr, {1, 2}, {}, false));
    viewMan.addCursor(QV_Cursor("Tool.Pen", nullptr, {9, 9}, {}, false));
    viewMan.addCursor(QV_Cursor("System.Arrow", nullptr, {}, {}, false));
    // The pen was added first, yet the arrow leads: the names come in alphabetical order, each
    // once.
    EXPECT_EQ(viewMan.getCursorNames(), (std::vector<std::string>{"System.Arrow", "Tool.Pen"}));
    QV_Cursor* pen = viewMan.getCursor("Tool.Pen");
    ASSERT_NE(pen, nullptr);
    // The hotspot 1, 2 belongs to the first pen; the second one with 9, 9 was dropped.
    EXPECT_EQ(pen->impl()->hotspot, (vecT<float>{1, 2}));

    // setCursor answers the cursor that was set before: none at first, then the pen.
    EXPECT_EQ(viewMan.setCursor(pen), nullptr);
    EXPECT_EQ(viewMan.setCursor(viewMan.getDefaultCursor()), pen);
    // The default cursor is the system arrow, which is kept as null.
    EXPECT_EQ(viewMan.getCurrentCursor(), nullptr);
    viewMan.setCursorByName("Tool.Pen");
    viewMan.setCursorByName("Tool.Eraser");
    // The unknown name does not leave the pen in place but brings back the arrow, and logs the
    // name.
    EXPECT_EQ(viewMan.getCurrentCursor(), nullptr);
    EXPECT_TRUE(log.contains("ERROR(getCursor(Tool.Eraser): cursor not found."));
}

TEST(ViewManResources, NamedValueListsAreTheProductsOwn) {
    FakeEngineInterface engine;
    ProductViewMan viewMan(&engine, "ListProduct");
    QV_NamedEntryRegistry::Entry* list = QV_NamedEntryRegistry::add("ProductOnlyMenu", {{1, "One"}});
    // The qualifier ties the list to the product name given to the manager above, which is how the
    // look-up picks it.
    list->qualifier = "ListProduct";
    EXPECT_EQ(QV_ViewMan::findNamedValueList(&viewMan, "ProductOnlyMenu"), list);
    EXPECT_EQ(QV_ViewMan::findNamedValueList(&viewMan, "NoSuchMenu"), nullptr);
    // No entry carries the product's name: the unqualified list of that name answers.
    QV_NamedEntryRegistry::add("SharedOnlyMenu", {{2, "Two"}});
    // The empty qualifier asks for the list that belongs to no product, to compare it with what
    // the manager finds.
    QV_NamedEntryRegistry::Entry* shared = QV_NamedEntryRegistry::find("SharedOnlyMenu", "");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(QV_ViewMan::findNamedValueList(&viewMan, "SharedOnlyMenu"), shared);
}

}  // namespace ViewManResourcesTests
