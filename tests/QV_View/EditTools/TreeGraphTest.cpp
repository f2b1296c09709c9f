// The tree graph: rows and scrolling, the header going up a level, reordering by dropping on a row's halves,
// and painting over the eyes.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/EditTools/QV_View_TreeGraph.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace TreeGraphTests {

namespace {

// The graph has room for its 24 px header and exactly two rows of 40. It stands at x 200, and the
// mouse points include that offset. Each test gets a new editor and an empty list.
struct TreeGraphTest : ::testing::Test {
    MenuPicking::PickingEditor editor;
    QV_View_TreeGraph* graph = nullptr;
    QV_ViewControl* list = nullptr;
    std::vector<QV_ViewControl*> children;

    void SetUp() override {
        graph = editor.make<QV_View_TreeGraph>("TreeGraph", {200, 0, 150, 24 + 2 * 40});
        list = editor.make<QV_ViewControl>("Button On-Off", {0, 0, 100, 100});
    }
    void addChildren(int count) {
        for (int i = 0; i < count; ++i) {
            QV_ViewControl* child = editor.make<QV_ViewControl>("Button On-Off", {float(i), 0, 10, 10}, list);
            child->setName(("c" + std::to_string(i)).c_str());
            children.push_back(child);
        }
        // The list becomes the root only after all children are in it.
        graph->setRootNode(list);
    }
    // The point in the middle of the row (0 = first visible), at x from the graph's left.
    vecT<float> rowPoint(int row, float x = 80, float within = 20) { return {200 + x, 24 + 40 * float(row) + within}; }
    // Follows the sibling links from the first child, so it gives the order in the tree and not
    // the order in which the children were made.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (QV_ViewControl* c = list->getFirstChildControl(); c; c = c->getNextControl())
            names.push_back(c->getName());
        return names;
    }
};

TEST_F(TreeGraphTest, ShowsAsManyRowsAsFitAndScrollsNoFurtherThanTheLast) {
    addChildren(3);
    EXPECT_EQ(graph->visibleRowCount(), 2);
    EXPECT_EQ(graph->nodeAtRow(0, 0), children[0]);
    EXPECT_EQ(graph->nodeAtRow(40, 0), children[1]);
    // The argument is counted from below the header: 0 and 40 are the two visible rows, and 80
    // lies past them although a third child exists.
    EXPECT_EQ(graph->nodeAtRow(80, 0), nullptr);
    // A wheel step of -1 moves on by one row. Three children in two rows allow an offset of 1 at
    // most, so the second step below changes nothing.
    graph->mouseWheel({}, 0, -1, 0, 0);
    EXPECT_EQ(graph->getScrollOffset(), 1);
    EXPECT_EQ(graph->nodeAtRow(0, 0), children[1]);
    EXPECT_EQ(graph->nodeAtRow(40, 0), children[2]);
    graph->mouseWheel({}, 0, -1, 0, 0);
    EXPECT_EQ(graph->getScrollOffset(), 1);
}

TEST_F(TreeGraphTest, TheHeaderGoesUpALevelButKeepsATopLevelRoot) {
    addChildren(3);
    // Scrolled first, so that the offset of 0 below shows that going up a level also resets the
    // scrolling.
    graph->mouseWheel({}, 0, -1, 0, 0);
    EXPECT_FALSE(graph->mouseDown({210, 5}, 0));
    EXPECT_EQ(graph->listedRoot(), editor.root);
    EXPECT_EQ(graph->getScrollOffset(), 0);
    // The root view has no level above it, so a second press on the header keeps it.
    EXPECT_FALSE(graph->mouseDown({210, 5}, 0));
    EXPECT_EQ(graph->listedRoot(), editor.root);
}

TEST_F(TreeGraphTest, ADropInARowsUpperHalfInsertsBeforeItAndTheLowerHalfAfterIt) {
    const struct {
        // Distance from the top of a 40 px row: 10 is in the upper half, 30 in the lower one.
        float within;
        const char* log;
        std::vector<std::string> order;
    } cases[] = {
        {10, "inserting before c1", {"c0", "c2", "c1"}},
        {30, "inserting after c1", {"c0", "c1", "c2"}},
    };
    addChildren(3);
    for (const auto& c : cases) {
        // Moving each child to the back in turn restores c0, c1, c2, whatever the case before has
        // done to the order.
        for (QV_ViewControl* child : children) QV_Tree::moveToBack(child);
        ASSERT_EQ(order(), (std::vector<std::string>{"c0", "c1", "c2"}));
        LogCapture log;
        // The last child (scrolled into view) is dragged onto the first row.
        graph->mouseWheel({}, 0, -1, 0, 0);
        // After scrolling, the rows show c1 and c2, so this press takes hold of c2 and the drop
        // lands on c1.
        ASSERT_TRUE(graph->mouseDown(rowPoint(1), 0));
        EXPECT_EQ(graph->getPaintMode(), QV_View_TreeGraph::kMove);
        graph->mouseDrag(rowPoint(0, 80, c.within), 0);
        graph->mouseUp(rowPoint(0, 80, c.within), 0);
        // In the second case c2 already follows c1 and the order stays the same, so only the log
        // tells that the drop was carried out.
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        EXPECT_EQ(order(), c.order);
    }
    LogCapture same;
    // Pressing and releasing on the same row drops the child on itself, which is reported and
    // moves nothing.
    graph->mouseDown(rowPoint(0), 0);
    graph->mouseUp(rowPoint(0), 0);
    EXPECT_TRUE(same.contains("on same!"));
}

TEST_F(TreeGraphTest, PaintingAcrossTheEyesFromAShownChildHidesThemAll) {
    addChildren(5);
    // Makes room for all five rows, so that the stroke can reach each child without scrolling.
    graph->setBounds({200, 0, 150, 24 + 5 * 40});
    // At x 10 the press hits the eye, while the default of 80 starts a move. The first child is
    // shown, so the whole stroke hides.
    graph->mouseDown(rowPoint(0, 10), 0);
    EXPECT_EQ(graph->getPaintMode(), QV_View_TreeGraph::kHide);
    for (int row = 1; row < 5; ++row) graph->mouseDrag(rowPoint(row, 10), 0);
    graph->mouseUp(rowPoint(4, 10), 0);
    for (QV_ViewControl* child : children)
        EXPECT_NE(child->getEditFlags() & QV_View_TreeGraph::kHiddenFlag, 0u) << child->getName();
}

TEST_F(TreeGraphTest, AGoneRootFallsBackToTheEditRoot) {
    addChildren(1);
    // Taken out of its parent before it is deleted, so the tree holds no link to freed memory. The
    // graph still has it as its root at that moment.
    QV_Tree::unlink(list);
    delete list;
    EXPECT_EQ(graph->listedRoot(), editor.root);
}

// Texts as drawn, with the font size and vertical alignment they were drawn in.
class TreeRowTextContext : public TextControlFixtures::RecordingTextContext {
public:
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override {
        // The base class records the text and rectangle; size and alignment are appended in the
        // same call, so that one index fits all three lists.
        RecordingTextContext::drawText(text, rect, hAlign, vAlign);
        sizes.push_back(getFontSize());
        vAligns.push_back(vAlign);
    }
    std::vector<float> sizes;
    std::vector<int> vAligns;
};

TEST_F(TreeGraphTest, AChildWithADisplayTextShowsItAboveASmallerName) {
    addChildren(2);
    // The label counts as a child of the control, which is where the "> 1" marker among the
    // expected texts comes from.
    children[0]->createLabel(0x1100);
    children[0]->setLabelText("Cutoff");
    // The last pixel row stays free: a row is drawn only when it fits above it.
    graph->setBounds({200, 0, 150, 24 + 2 * 40 + 1});
    TreeRowTextContext context;
    graph->draw(&context);
    struct Expected {
        const char* text;
        float size;
        int vAlign;
        float top;  // of the rectangle, from the row's top
    };
    // Rows begin at the header; the content lies one pixel inside the row.
    const Expected expected[] = {{"Cutoff", 12, 0, 1 + 3}, {"c0", 10, 2, 1}, {"> 1", 12, 1, 0}, {"c1", 12, 1, 1}};
    std::string drawn;
    for (const auto& d : context.drawn) drawn += d.text + "|";
    // Stops here when the number of texts differs, because the loop below reads by index; the
    // joined texts show what was drawn.
    ASSERT_EQ(context.drawn.size(), std::size(expected)) << drawn;
    // The first three texts belong to the first row, right below the header, and the last to the
    // row 40 px further down. Cutoff is thus expected at 24 + 4 = 28 and c1 at 64 + 1 = 65.
    const float rowTops[] = {24, 24, 24, 64};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(context.drawn[i].text, expected[i].text);
        EXPECT_EQ(context.sizes[i], expected[i].size);
        EXPECT_EQ(context.vAligns[i], expected[i].vAlign);
        EXPECT_EQ(context.drawn[i].rect.y, rowTops[i] + expected[i].top);
    }
}

}  // namespace

}  // namespace TreeGraphTests
