// Graphic stacks: painting order, visibility, opacity and filters by pixels; the element tree's selection and
// editing; the script lines written and read back, with the alerts of bad lines.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackFilters.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Graphics/StackFixtures.h"
#include "tests/QV_View/Interface/ScriptFixture.h"

namespace StackGraphicTests {

namespace {

// These are written red first and alpha last, but SoftwareContext::pixel returns alpha in the top
// byte and red in the lowest. Blue 0x0000FFFF therefore reads back as 0xFFFF0000, while red
// 0xFF0000FF happens to look the same both ways.
constexpr uint32_t kStackRed = 0xFF0000FFu, kStackGreen = 0x00FF00FFu, kStackBlue = 0x0000FFFFu, kStackWhite = 0xFFFFFFFFu;

// The host must stay the first member, since members are initialised in declaration order and the
// stack takes its address. The stack is handed to the host and the root to the stack, and the
// scene deletes neither itself.
struct GraphicStackScene {
    StackViewMan host;
    QV_View_StackGraphic* stack = new QV_View_StackGraphic(&host, 0);
    QV_View_StackFolder* root = new QV_View_StackFolder();
    SoftwareContext target;

    GraphicStackScene() {
        host.addGraphic(stack);
        stack->addElement(root);
        fillContext(target, 100, 40);
    }
    QV_Graphic* solid(const char* name, uint32_t rgba) {
        auto* graphic = new SolidGraphic(&host, name, rgba);
        host.addGraphic(graphic);
        return graphic;
    }
    // An image element of the graphic at the rect, appended as the last child of the folder.
    QV_View_StackImage* image(QV_View_StackFolder* folder, QV_Graphic* graphic, QV_Rect rect) {
        auto* element = new QV_View_StackImage();
        element->setGraphic(graphic, nullptr);
        element->getBounds() = rect;
        folder->add(element);
        return element;
    }
    // The size is set before painting because setSize is where folders get their layers. Tests
    // therefore build the whole tree first and call this last.
    void paint() {
        stack->setSize({0, 0, 100, 40});
        const QV_Rect rect{0, 0, 100, 40};
        stack->paint(&target, &rect, 0, 0, 0.0f, 0.0f, 1.0f);
    }
};

TEST(StackPainting, EmptyStackOnlyLogs) {
    StackViewMan host;
    QV_View_StackGraphic stack(&host, 0);
    SoftwareContext target;
    fillContext(target, 4, 4);
    LogCapture log;
    const QV_Rect rect{0, 0, 4, 4};
    // A stack without a root must return after logging. The target starts with zero pixels, so a
    // count of 0 afterwards shows that nothing was written.
    stack.paint(&target, &rect, 0, 0, 0, 0, 1);
    EXPECT_TRUE(log.contains("trying to paint an empty paintWorkbench"));
    EXPECT_EQ(target.countNonZero(), 0);
}

// Three rects 50 wide start at x 0, 25 and 50, so red overlaps green from 25 to 50 and green
// overlaps blue from 50 to 75. The samples at 30 and 60 fall in these overlaps, and 90 is covered
// by blue alone.
TEST(StackPainting, FirstChildIsTopAndHiddenChildrenAreSkipped) {
    for (bool hideMiddle : {false, true}) {
        GraphicStackScene s;
        s.image(s.root, s.solid("r", kStackRed), {0, 0, 50, 40});
        QV_View_StackImage* middle = s.image(s.root, s.solid("g", kStackGreen), {25, 0, 50, 40});
        s.image(s.root, s.solid("b", kStackBlue), {50, 0, 50, 40});
        middle->setHidden(hideMiddle);
        s.paint();
        EXPECT_EQ(s.target.pixel(30, 5), 0xFF0000FFu) << hideMiddle;  // red over green
        // With green hidden, the blue beneath it must show through instead of a hole.
        EXPECT_EQ(s.target.pixel(60, 5), hideMiddle ? 0xFFFF0000u : 0xFF00FF00u) << hideMiddle;
        EXPECT_EQ(s.target.pixel(90, 5), 0xFFFF0000u);
    }
}

// Opacity is a percentage applied to the folder's layer as a whole. The opaque white image gives
// alpha 255 at 100, and about 127.5 at 50, hence the tolerance of 2.
TEST(StackPainting, FolderOpacityFadesItsLayer) {
    for (float opacity : {100.0f, 50.0f}) {
        GraphicStackScene s;
        auto* folder = new QV_View_StackFolder();
        s.root->add(folder);
        folder->setOpacity(opacity);
        s.image(folder, s.solid("w", kStackWhite), {0, 0, 100, 40});
        LogCapture log;
        s.paint();
        const int alpha = int(s.target.pixel(10, 10) >> 24);
        EXPECT_NEAR(alpha, opacity == 100.0f ? 255 : 128, 2) << opacity;
        // The log line carries the folder's name and the layer size, which shows that the image
        // went through the folder's own layer.
        EXPECT_TRUE(log.contains(std::string("QV_View_StackFolder ") + folder->getName() + " red 100 40"));
    }
}

TEST(StackPainting, BlurFiltersOnlyTheLaterSiblings) {
    // The edge of a sharp square, with the blur as first child, as last child and absent.
    auto edgeAlpha = [](int blurPlace) {
        GraphicStackScene s;
        auto* blur = new QV_View_StackBlur(&s.host, 0);
        blur->amount = 50;
        s.host.addGraphic(blur);
        // The order of these three lines decides the case: place 0 puts the blur above the square,
        // 1 puts it below, and any other value leaves it out.
        if (blurPlace == 0) s.image(s.root, blur, {0, 0, 100, 40});
        s.image(s.root, s.solid("w", kStackWhite), {40, 0, 20, 40});
        if (blurPlace == 1) s.image(s.root, blur, {0, 0, 100, 40});
        s.paint();
        // The square covers x 40 to 59, so 38 lies just outside its left edge and 41 just inside.
        return std::pair<int, int>(int(s.target.pixel(38, 20) >> 24), int(s.target.pixel(41, 20) >> 24));
    };
    const auto none = edgeAlpha(2), first = edgeAlpha(0), last = edgeAlpha(1);
    EXPECT_EQ(none, std::make_pair(0, 255));
    // As last child the blur has no later sibling to work on, so the sharp edge is unchanged.
    EXPECT_EQ(last, none);
    // As first child it spreads the edge both ways: alpha leaks out to 38 and drops below 255 at
    // 41.
    EXPECT_GT(first.first, 0);
    EXPECT_LT(first.second, 255);
}

TEST(StackPainting, ImageRootAndOversizedLayersDrawNothing) {
    StackViewMan host;
    QV_View_StackGraphic stack(&host, 0);
    auto* image = new QV_View_StackImage();
    // The first element added becomes the root, whatever its type. An image as root has no folder
    // layer to draw into, so painting leaves the target untouched.
    stack.addElement(image);
    SoftwareContext target;
    fillContext(target, 4, 4);
    const QV_Rect rect{0, 0, 4, 4};
    stack.paint(&target, &rect, 0, 0, 0, 0, 1);
    EXPECT_EQ(target.countNonZero(), 0);

    QV_View_StackGraphic big(&host, 0);
    auto* folder = new QV_View_StackFolder();
    big.addElement(folder);
    host.setGUIScale(2.0f);
    LogCapture log;
    // At scale 2 a width of 5000 comes to 10000 pixels. The folder refuses such a layer with a log
    // line and getLayer stays null, so callers have to allow for a folder without one.
    big.setSize({0, 0, 5000, 10});
    EXPECT_EQ(folder->getLayer(), nullptr);
    EXPECT_TRUE(log.contains("refuses a layer"));
}

// --- The element tree.

TEST(StackTree, SelectingDeselectsRelativesAndNotifies) {
    // Declared before the stack so that it is destroyed after it, because the elements keep a
    // pointer to it.
    struct Listener : iView_StackController {
        void StackHasChanged() override { ++calls; }
        int calls = 0;
    } listener;
    // Selection and tree editing work without a host, so null is enough here.
    QV_View_StackGraphic stack(nullptr, 0);
    auto* root = new QV_View_StackFolder();
    auto* folder = new QV_View_StackFolder();
    auto* inner = new QV_View_StackImage();
    auto* sibling = new QV_View_StackImage();
    stack.addElement(root);
    root->add(folder);
    root->add(sibling);
    folder->add(inner);
    for (QV_View_StackElement* e :
         {static_cast<QV_View_StackElement*>(root), static_cast<QV_View_StackElement*>(folder),
          static_cast<QV_View_StackElement*>(inner), static_cast<QV_View_StackElement*>(sibling)})
        e->setListener(&listener);

    root->setSelected(true);
    inner->setSelected(true);  // deselects the root
    // The sibling is neither above nor below inner in the tree, so both stay selected.
    // getSelectedElement answers only for a single selection and gives null for two.
    sibling->setSelected(true);
    EXPECT_FALSE(root->isSelected());
    EXPECT_EQ(stack.getSelectedElement(), nullptr);  // two selected
    listener.calls = 0;
    folder->setSelected(true);  // deselects inner, keeps the sibling
    EXPECT_FALSE(inner->isSelected());
    EXPECT_TRUE(sibling->isSelected());
    // One call comes from inner losing its selection and one from the folder gaining it. The root
    // was already deselected and adds none.
    EXPECT_EQ(listener.calls, 2);
    sibling->setSelected(false);
    EXPECT_EQ(stack.getSelectedElement(), folder);
}

TEST(StackTree, MovingAndResizing) {
    QV_View_StackFolder folder;
    auto* child = new QV_View_StackImage();
    folder.add(child);
    // A folder passes the move on to its children and keeps its own bounds, so its x stays 0 while
    // the child goes to 5, 7.
    folder.moveBy(5, 7);
    EXPECT_FLOAT_EQ(folder.getBounds().x, 0);
    EXPECT_FLOAT_EQ(child->getBounds().x, 5);
    EXPECT_FLOAT_EQ(child->getBounds().y, 7);
    // Shrinking by far more than the size stops at 1 in both directions, so bounds never become
    // zero or negative this way.
    child->resizeBy(-500, -500);
    EXPECT_FLOAT_EQ(child->getBounds().w, 1);
    EXPECT_FLOAT_EQ(child->getBounds().h, 1);
}

// The place of a new element depends on the selection. With none it goes to the front of the root,
// with a selected child it goes directly before that child, and with the root selected it goes
// inside the root, which can have no siblings.
TEST(StackTree, AddElementPlacesBeforeTheSelectionOrFirstInTheRoot) {
    QV_View_StackGraphic stack(nullptr, 0);
    auto* root = new QV_View_StackFolder();
    stack.addElement(root);
    auto* a = new QV_View_StackImage();
    stack.addElement(a);
    EXPECT_EQ(root->firstChild, a);
    auto* b = new QV_View_StackImage();
    stack.addElement(b);
    EXPECT_EQ(root->firstChild, b);  // before the root's first child
    a->setSelected(true);
    auto* c = new QV_View_StackImage();
    stack.addElement(c);
    // The order is now b, c, a.
    EXPECT_EQ(c->next, a);
    a->setSelected(false);
    root->setSelected(true);
    auto* d = new QV_View_StackImage();
    stack.addElement(d);
    EXPECT_EQ(root->firstChild, d);  // the root selected: first child, not beside the root
}

TEST(StackTree, ImageTakesTheGraphicsNameAndIsCentred) {
    StackViewMan host;
    SolidGraphic graphic(&host, "knob", kStackRed, 30, 10);
    QV_View_StackImage image;
    const QV_Rect rect{0, 0, 100, 40};
    // Given a rect, the image takes the graphic's size and is centred: (100 - 30) / 2 = 35 and (40
    // - 10) / 2 = 15. A null graphic later leaves the name as it was.
    image.setGraphic(&graphic, &rect);
    EXPECT_STREQ(image.getName(), "knob");
    EXPECT_FLOAT_EQ(image.getBounds().x, 35);
    EXPECT_FLOAT_EQ(image.getBounds().y, 15);
    image.setGraphic(nullptr, &rect);
    EXPECT_STREQ(image.getName(), "knob");
}

// --- Script lines.

// Feeds every GR_PROPERTY line of the text to the stack.
void readStackLines(QV_View_StackGraphic& stack, const std::string& text) {
    // Captures name, id and value. The graphic's name is matched but not captured, so lines
    // written by one stack can be fed to another. Values must not contain an apostrophe, since
    // that ends the match.
    static const std::regex line("GR_PROPERTY graphic='[^']*' name='([^']*)' id='(-?\\d+)' value='([^']*)'");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        stack.readProperty((*it)[1].str().c_str(), std::stoi((*it)[2].str()), (*it)[3].str().c_str());
}

// Ids are given parent first, then children in order: Base 1, Glow 2, dot 3 and the filter 4. The
// two searches below rely on this numbering.
TEST(StackScript, WrittenStackReadsBackToTheSameText) {
    GraphicStackScene s;
    s.root->setName("Base");
    auto* folder = new QV_View_StackFolder();
    folder->setName("Glow");
    folder->setOpacity(40);
    folder->setBlendMode(3);
    s.root->add(folder);
    s.image(folder, s.solid("dot", kStackRed), {3, 4, 20, 10})->setBlendMode(2);
    auto* hsv = new QV_View_StackHSV(&s.host, 0);
    hsv->hue = 30;
    s.host.addGraphic(hsv);
    s.image(s.root, hsv, {0, 0, 100, 40});
    s.image(s.root, s.solid("square", kStackBlue), {10, 10, 5, 5});
    const std::string first = writtenText([&](FILE* f) { s.stack->writeScriptTail(f); });
    EXPECT_NE(first.find("name='Blendmode' id='3' value='multiply'"), std::string::npos) << first;
    EXPECT_NE(first.find("name='Hue' id='4' value='30.00'"), std::string::npos) << first;

    // The copy shares the host because image elements find their graphics there by name.
    QV_View_StackGraphic copy(&s.host, 0);
    // Each written line names its stack, so both texts can only be equal if the names are.
    copy.setName(s.stack->getName());
    readStackLines(copy, first);
    const std::string second = writtenText([&](FILE* f) { copy.writeScriptTail(f); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(copy.getAdjustment(3), 0.0f);  // the element's "Hue" is not the stack's
}

TEST(StackScript, BadLinesAreRefusedWithTheirAlerts) {
    struct Case {
        const char* lines;
        const char* alert;
        int elements;  // in the tree afterwards
    };
    // Steps are separated by a bar, and each holds a tag for the reader, then the property name,
    // id and value. A new element joins the tree only when its Parent line succeeds; until then it
    // is pending. In the first case Folder 3 arrives while A is pending, so A is dropped and only
    // Root is counted. The last two cases refuse a parent given twice and a root made its own
    // parent, leaving the tree as it was.
    const Case cases[] = {
        {"F1 Folder 1 Root|F2 Folder 2 A|F3 Folder 3 B", "ALERT! Stack Element A has no Parent", 1},
        {"F1 Folder 1 Root|F2 Folder 2 A|F2 Parent 2 Nowhere", "ALERT! Stack Element A Parent Nowhere without Stack",
         1},
        {"F0 Opacity 4 50", "ALERT, starting properties without object created", 0},
        {"F1 Folder 1 Root|F1 Opacity 7 50", "creating->createID 1 != inID 7", 1},
        {"F1 Folder 1 Root|F2 Folder 2 A|F2 Parent 2 Root|F2 Parent 2 Root", "refuses Parent Root", 2},
        {"F1 Folder 1 Root|F1 Parent 1 Root", "refuses Parent Root", 1},
    };
    for (const Case& c : cases) {
        QV_View_StackGraphic stack(nullptr, 0);
        LogCapture log;
        std::string all = c.lines;
        for (size_t at = 0; at < all.size();) {
            // After the last bar find gives npos, which min turns into the text's length. The step
            // to end + 1 then passes the size and ends the loop.
            const size_t end = std::min(all.find('|', at), all.size());
            char tag[4], name[16], value[16];
            int id = 0;
            // The widths are one less than the buffers, leaving room for the terminating zero.
            std::sscanf(all.substr(at, end - at).c_str(), "%3s %15s %d %15s", tag, name, &id, value);
            stack.readProperty(name, id, value);
            at = end + 1;
        }
        EXPECT_TRUE(log.contains(c.alert)) << c.lines << "\n" << log.text();
        int count = 0;
        // Counts siblings in the loop and children by recursion. A null root gives 0, as the case
        // without any folder expects.
        std::function<void(QV_View_StackElement*)> walk = [&](QV_View_StackElement* e) {
            for (; e; e = e->getNextElement(), ++count) walk(e->getFirstChildElement());
        };
        walk(stack.getRoot());
        EXPECT_EQ(count, c.elements) << c.lines;
    }
}

TEST(StackScript, UnknownParentListsTheElementsAndBoundsMayBePartial) {
    QV_View_StackGraphic stack(nullptr, 0);
    stack.readProperty("Folder", 1, "Root");
    // Two numbers set only x and y; the width keeps its default of 100.
    stack.readProperty("Bounds", 1, "5 6");
    EXPECT_FLOAT_EQ(stack.getRoot()->getBounds().x, 5);
    EXPECT_FLOAT_EQ(stack.getRoot()->getBounds().y, 6);
    EXPECT_FLOAT_EQ(stack.getRoot()->getBounds().w, 100);
    stack.readProperty("Folder", 2, "Inner");
    LogCapture log;
    stack.readProperty("Parent", 2, "Missing");
    // The alert is preceded by a list of the known elements, which helps to find a misspelt
    // parent.
    EXPECT_TRUE(log.contains("Root\n"));
    EXPECT_TRUE(log.contains("ALERT! Stack Element Inner Parent Missing without Stack"));
}

TEST(StackScript, TheScriptLoaderBuildsTheTree) {
    ScriptFixture::ScriptEditor editor;
    editor.load(
        "GRAPHIC name='S' path='8' type='stack'\n"
        "GR_PROPERTY graphic='S' name='Folder' id='1' value='Root'\n"
        "GR_PROPERTY graphic='S' name='Folder' id='2' value='Inner'\n"
        "GR_PROPERTY graphic='S' name='Parent' id='2' value='Root'\n"
        "GR_PROPERTY graphic='S' name='Opacity' id='2' value='40'\n"
        "GR_PROPERTY graphic='S' name='Blendmode' id='2' value='screen'\n");
    // The cast gives null if the loader made another kind of graphic for path 8, and the assertion
    // stops the test before it is used.
    auto* stack = dynamic_cast<QV_View_StackGraphic*>(editor.host.findGraphic("S"));
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(stack->getRoot(), nullptr);
    EXPECT_STREQ(stack->getRoot()->getName(), "Root");
    QV_View_StackElement* inner = stack->getRoot()->getFirstChildElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->getName(), "Inner");
    EXPECT_FLOAT_EQ(inner->getOpacity(), 40);
    // The word screen is read back as mode 3.
    EXPECT_EQ(inner->getBlendMode(), 3);
}

TEST(StackScript, StacksAreNumberedByTheNamesTheEditorKnows) {
    StackViewMan host;
    auto* first = new QV_View_StackGraphic(&host, 0);
    host.addGraphic(first);
    // The number is fixed at construction from the names the host already knows. The second stack
    // becomes 2 because the first was added before it, though it is never added itself.
    QV_View_StackGraphic second(&host, 0);
    EXPECT_STREQ(first->getName(), "Stack 1");
    EXPECT_STREQ(second.getName(), "Stack 2");
    EXPECT_EQ(second.getBitmapFlag(), 3);
    EXPECT_EQ(second.getPathIndex(), 8);
}

}  // namespace

}  // namespace StackGraphicTests
