/*
 * Checks how the layout controls place, size, draw and pick their children, with numbers small
 * enough to work out by hand. LayoutRig builds the control trees over LayoutViewMan and deletes
 * their roots at the end, while expectBounds compares positions exactly. A typical test adds
 * children below a root, calls live() to leave edit mode, and then either calls layout() directly
 * or paints, in which case the needsLayout mark or edit mode decides whether a pass runs.
 * LayoutDrawLog replaces the drawing surface, so that drawing is judged by the arguments of the
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/Controls/Filters/FilterControlFixtures.h"
#include "tests/QV_View/Input/PropertyLineFixtures.h"
#include "QV_View/Layout/QV_Layout.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Objects/QV_UndoObject.h"

namespace LayoutTests {

namespace {

using QV_Layout::LineFlow;
using QV_Layout::Spacer;
using QV_Layout::Stack;

// A plain child (no resize policy) that counts its draws.
class LayoutBox : public QV_ViewControl {
public:
    LayoutBox(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {}
    // Draws nothing and only counts, which is enough to tell whether painting got as far as this
    // child.
    void draw(QV_Context*) override { ++draws; }
    int draws = 0;
};

// Remembers the drawing calls the layout controls make.
class LayoutDrawLog : public SoftwareContext {
public:
    struct Line {
        vecT<float> a, b;
        float width;
    };
    // Colours are kept as pointers in the order of the calls, so tests compare which colour object
    // was used and when, not its value.
    void setColour(QV_Colour* colour) override { colours.push_back(colour); }
    void fillRect(const QV_Rect& rect) override { fills.push_back(rect); }
    void strokeRect(const QV_Rect& rect, float width) override { strokes.push_back({rect, width}); }
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override { lines.push_back({a, b, width}); }
    std::vector<QV_Colour*> colours;
    std::vector<QV_Rect> fills;
    std::vector<std::pair<QV_Rect, float>> strokes;
    std::vector<Line> lines;
};

// Knows colours by name and keeps undo records uncommitted, so that recording a deletion frees nothing.
class LayoutViewMan : public FilterViewMan {
public:
    // Takes ownership of the record and holds it until the host is destroyed.
    void addUndoObject(QV_UndoObject* record) override { records.emplace_back(record); }
    std::vector<std::unique_ptr<QV_UndoObject>> records;
};

// A container tree, shown and out of edit mode once built.
struct LayoutRig {
    LayoutViewMan host;
    std::vector<QV_ViewControl*> roots;

    // The roots are deleted in the destructor's body, before the members go, so every control is
    // destroyed while its host is still alive. Children made by add are not listed here; they are
    // left to their parent.
    ~LayoutRig() {
        for (QV_ViewControl* root : roots) delete root;
    }
    // The rig owns what this returns, so a test must not delete it or add it to another control.
    template <typename Container>
    Container* root(const QV_Rect& bounds) {
        auto* container = new Container(&host, bounds);
        roots.push_back(container);
        return container;
    }
    template <typename Child>
    Child* add(QV_ViewControl* parent, const QV_Rect& bounds) {
        auto* child = new Child(&host, bounds);
        parent->addControl(child, QV_ViewControl::kAllLayers, false);
        return child;
    }
    // A spacer that a stack may size along its orientation, with that weight.
    Spacer* flexible(QV_ViewControl* parent, const QV_Rect& bounds, float weight, bool horizontal = false) {
        // Only the policy along the chosen orientation is changed; across it the spacer keeps its
        // constructor's setting.
        Spacer* item = add<Spacer>(parent, bounds);
        if (horizontal) {
            item->resizeTypeH = QV_Layout::ResizePolicy::kFlexible;
            item->weightH = weight;
        } else {
            item->resizeTypeV = QV_Layout::ResizePolicy::kFlexible;
            item->weightV = weight;
        }
        return item;
    }
    // Works on all roots so far and may be called again after more roots were added, as the test
    // of the horizontal stack does.
    void live() {
        for (QV_ViewControl* root : roots) goLive(*root);
    }
};

// Compares floats without tolerance on purpose: the expected places are exact values, so even a
// small rounding difference is a failure.
void expectBounds(const QV_ViewControl* control, const QV_Rect& expected, const std::string& what) {
    const QV_Rect& b = control->getBounds();
    EXPECT_EQ(b.x, expected.x) << what;
    EXPECT_EQ(b.y, expected.y) << what;
    EXPECT_EQ(b.w, expected.w) << what;
    EXPECT_EQ(b.h, expected.h) << what;
}

}  // namespace

// The row is divided into as many equal cells as the weights add up to, and a column also covers
// the gaps between its own cells. In the first case a cell is (100 - 2 * 4) / 3 = 30.67 wide, so
// weight 2 gets 2 * 30.67 + 4 = 65.33, cut to 65, and the next column starts at 10 + 65 + 4 = 79
// with a width of 30. In the second, margins of 5 and 3 leave 90 by 44, and a cell is 27.33 wide.
// The column of weight 0 takes neither a cell nor a gap.
TEST(LayoutDistributeRow, SplitsTheRowByWeightOnEqualCells) {
    const struct {
        std::vector<int32_t> weights;
        QV_Layout::RowDescription row;
        std::vector<QV_Rect> expected;  // a width of -1: the column left the layout with its bounds kept
    } cases[] = {
        {{2, 1}, {4, 0, 0}, {{10, 20, 65, 50}, {79, 20, 30, 50}}},
        {{2, 0, 1}, {4, 5, 3}, {{15, 23, 58, 44}, {0, 0, -1, 0}, {77, 23, 27, 44}}},
    };
    for (const auto& c : cases) {
        LayoutRig rig;
        std::vector<QV_Layout::ColumnEntry> columns;
        for (int32_t weight : c.weights) {
            Stack* column = rig.root<Stack>({1, 2, 3, 4});
            // Cleared so that the check below sees the mark made by distributeRow and not one left
            // from construction.
            column->needsLayout = false;
            column->inLayout = weight == 0;  // the opposite of what the weight must make of it
            columns.push_back({weight, column});
        }
        QV_Layout::distributeRow(c.row, columns, {10, 20, 100, 50});
        for (size_t i = 0; i < columns.size(); ++i) {
            Stack* column = static_cast<Stack*>(columns[i].column);
            const std::string what = "column " + std::to_string(i);
            if (c.expected[i].w < 0) {
                EXPECT_FALSE(column->inLayout) << what;
                // A column that leaves the row keeps the bounds it was created with.
                expectBounds(column, {1, 2, 3, 4}, what);
                continue;
            }
            EXPECT_TRUE(column->inLayout) << what;
            EXPECT_TRUE(column->needsLayout) << what;
            expectBounds(column, c.expected[i], what);
        }
    }
}

// When the weights add up to 0 there is no cell width to divide by, so the call must do nothing at
// all. That differs from a single 0 among other weights, which takes its column out of the layout.
// An empty list of columns is the same case.
TEST(LayoutDistributeRow, WeightsOfZeroChangeNothing) {
    LayoutRig rig;
    Stack* a = rig.root<Stack>({1, 2, 3, 4});
    Stack* b = rig.root<Stack>({5, 6, 7, 8});
    // One column starts in the layout and one out of it, so that a flag changed in either
    // direction would be noticed.
    b->inLayout = false;
    const QV_Layout::ColumnEntry columns[] = {{0, a}, {0, b}};
    QV_Layout::distributeRow({4, 0, 0}, columns, {0, 0, 100, 50});
    QV_Layout::distributeRow({4, 0, 0}, {}, {0, 0, 100, 50});
    EXPECT_TRUE(a->inLayout);
    EXPECT_FALSE(b->inLayout);
    expectBounds(a, {1, 2, 3, 4}, "a");
    expectBounds(b, {5, 6, 7, 8}, "b");
}

// Each stack is 100 high and two gaps of 10 leave 80 to share. Weights 100, 100 and 200 give 20,
// 20 and 40. Three equal weights give 26.67 each, cut to 26, which adds up to 78. Weights 300, 100
// and 100 give 48, 16 and 16.
TEST(LayoutStack, FlexibleChildrenShareTheFreeRoomByWeight) {
    const struct {
        std::vector<float> weights;
        std::vector<float> heights;
        std::vector<float> ys;
    } cases[] = {
        {{100, 100, 200}, {20, 20, 40}, {10, 40, 70}},
        // The floors leave 2 over: the last of the equal largest weights takes it.
        {{100, 100, 100}, {26, 26, 28}, {10, 46, 82}},
        {{300, 100, 100}, {48, 16, 16}, {10, 68, 94}},
    };
    for (const auto& c : cases) {
        LayoutRig rig;
        Stack* stack = rig.root<Stack>({0, 10, 50, 100});
        stack->spacing = 10;
        std::vector<Spacer*> items;
        // The height of 5 is only a start value; a flexible child's size comes from its weight
        // alone.
        for (float weight : c.weights) items.push_back(rig.flexible(stack, {0, 0, 50, 5}, weight));
        rig.live();
        EXPECT_TRUE(stack->layout(nullptr, nullptr));
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getBounds().h, c.heights[i]) << "weights " << c.weights[0] << " item " << i;
            EXPECT_EQ(items[i]->getBounds().y, c.ys[i]) << "weights " << c.weights[0] << " item " << i;
        }
        const QV_Rect& last = items.back()->getBounds();
        // The stack reaches from 10 to 110. Because the remainder of the rounding is handed to a
        // child, no gap is left at the end.
        EXPECT_EQ(last.y + last.h, 110.0f) << "the content ends at the stack's bottom";
        EXPECT_FALSE(stack->needsLayout);
    }
}

// Flexible children get what the fixed ones leave: 100 - 2 * 5 for the margins - 5 for the gap -
// 30 = 55, starting at 5 + 30 + 5 = 40. With a fixed child of 120 the same sum gives -35, and the
// stack stores that without clamping it to 0.
TEST(LayoutStack, FixedChildrenTakeTheirRoomFirstEvenWhenTheyOverflow) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({0, 0, 50, 100});
    stack->spacing = 5;
    stack->marginV = 5;
    LayoutBox* fixed = rig.add<LayoutBox>(stack, {0, 0, 50, 30});
    Spacer* flexible = rig.flexible(stack, {0, 0, 50, 5}, 100);
    rig.live();
    stack->layout(nullptr, nullptr);
    EXPECT_EQ(fixed->getBounds().h, 30.0f);
    expectBounds(flexible, {0, 40, 50, 55}, "flexible after fixed");

    fixed->setBounds({0, 0, 50, 120});  // taller than the stack: the flexible child goes negative
    stack->layout(nullptr, nullptr);
    EXPECT_EQ(flexible->getBounds().h, -35.0f);
}

// Align places the child within the room left between the margins. Across the vertical stack 90 -
// 45 = 45 is left over, so the child starts at 15, at 15 + 23 = 38 or at 15 + 45 = 60. Across the
// horizontal stack 90 - 20 = 70 is left over, which gives 25, 60 and 95. A stretched child fills
// all 90, so its alignment no longer matters.
TEST(LayoutStack, PlacesAcrossTheOrientationByAlignOrStretch) {
    const struct {
        int32_t orientation;
        int32_t align;
        bool stretch;
        QV_Rect expected;
    } cases[] = {
        // Vertical stack 100 wide, margins 5: room 90 for a child 45 wide.
        {Stack::kVertical, QV_Layout::kAlignMin, false, {15, 25, 45, 20}},
        {Stack::kVertical, QV_Layout::kAlignCenter, false, {38, 25, 45, 20}},  // 22.5 rounds away from zero
        {Stack::kVertical, QV_Layout::kAlignMax, false, {60, 25, 45, 20}},
        {Stack::kVertical, QV_Layout::kAlignMax, true, {15, 25, 90, 20}},
        // Horizontal stack 100 high, same margins: room 90 for a child 20 high.
        {Stack::kHorizontal, QV_Layout::kAlignMin, false, {15, 25, 45, 20}},
        {Stack::kHorizontal, QV_Layout::kAlignCenter, false, {15, 60, 45, 20}},
        {Stack::kHorizontal, QV_Layout::kAlignMax, false, {15, 95, 45, 20}},
        {Stack::kHorizontal, QV_Layout::kAlignMin, true, {15, 25, 45, 90}},
    };
    for (const auto& c : cases) {
        LayoutRig rig;
        Stack* stack = rig.root<Stack>({10, 20, 100, 100});
        stack->orientation = c.orientation;
        stack->align = c.align;
        stack->marginH = 5;
        stack->marginV = 5;
        Spacer* child = rig.add<Spacer>(stack, {0, 0, 45, 20});
        // The policy that stretches is the one across the orientation: H in a vertical stack, V in
        // a horizontal one. The one along it would make the child share the stack's length
        // instead.
        if (c.stretch) (c.orientation == Stack::kVertical ? child->resizeTypeH : child->resizeTypeV) = 1;
        rig.live();
        stack->layout(nullptr, nullptr);
        expectBounds(child, c.expected,
                     "orientation " + std::to_string(c.orientation) + " align " + std::to_string(c.align) +
                         (c.stretch ? " stretched" : ""));
    }
}

// A new stack has no spacing and centers its children, so the row's full width of 100 is split 1
// to 3 into 25 and 75, and children 10 high sit at (30 - 10) / 2 = 10.
TEST(LayoutStack, HorizontalStackSharesWidthAndSizesToContent) {
    LayoutRig rig;
    Stack* row = rig.root<Stack>({0, 0, 100, 30});
    row->orientation = Stack::kHorizontal;
    Spacer* narrow = rig.flexible(row, {0, 0, 5, 10}, 100, true);
    Spacer* wide = rig.flexible(row, {0, 0, 5, 10}, 300, true);
    rig.live();
    row->layout(nullptr, nullptr);
    expectBounds(narrow, {0, 10, 25, 10}, "narrow");
    expectBounds(wide, {25, 10, 75, 10}, "wide");

    Stack* column = rig.root<Stack>({0, 50, 80, 10});
    column->sizeToContent = true;
    column->spacing = 5;
    column->marginV = 4;
    rig.add<LayoutBox>(column, {0, 0, 10, 20});
    rig.add<LayoutBox>(column, {0, 0, 10, 30});
    rig.live();
    column->layout(nullptr, nullptr);
    // The stack was created 10 high and takes the height of its content: 20 + 30, a gap of 5 and
    // two margins of 4 make 63. Its width lies across the orientation and stays at 80, though the
    // children are only 10 wide.
    EXPECT_EQ(column->getBounds().h, 63.0f);
    EXPECT_EQ(column->getBounds().w, 80.0f);
}

// A child can be left out in two ways, by being hidden or, for a container, by inLayout being
// false, which also makes isVisible false. Both kinds keep their old bounds and take no room, so
// the last child follows the first at 20 + 10 = 30.
TEST(LayoutStack, InvisibleChildrenAndContainersOutOfLayoutAreLeftAlone) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({0, 0, 40, 200});
    stack->spacing = 10;
    stack->align = QV_Layout::kAlignMin;
    LayoutBox* first = rig.add<LayoutBox>(stack, {0, 0, 40, 20});
    LayoutBox* hidden = rig.add<LayoutBox>(stack, {3, 150, 40, 20});
    Stack* resting = rig.add<Stack>(stack, {4, 170, 40, 20});
    LayoutBox* inResting = rig.add<LayoutBox>(resting, {4, 170, 10, 10});
    LayoutBox* last = rig.add<LayoutBox>(stack, {0, 0, 40, 20});
    rig.live();
    hidden->setVisible(false, QV_ViewControl::kAllLayers, false);
    resting->inLayout = false;

    EXPECT_EQ(stack->countVisibleChildren(), 2);
    EXPECT_FALSE(resting->isVisible());
    LayoutDrawLog context;
    // The painted area is far larger than the tree, so clipping can't be the reason for a child
    // that isn't drawn. No layout() call is needed, since the paint runs the pass that is still
    // due.
    stack->paintInRect(&context, {0, 0, 400, 400}, true, false, false);
    EXPECT_EQ(first->getBounds().y, 0.0f);
    EXPECT_EQ(last->getBounds().y, 30.0f) << "no spacing is kept for the children left out";
    expectBounds(hidden, {3, 150, 40, 20}, "hidden child");
    expectBounds(resting, {4, 170, 40, 20}, "container out of layout");
    EXPECT_EQ(inResting->draws, 0) << "a container out of layout is not painted";
    EXPECT_EQ(last->draws, 1);
}

// A mark goes down from layout to layout and stops at the first plain control. Here it reaches
// direct and, through it, deeper, but not belowPlain, whose parent is a LayoutBox.
TEST(LayoutBase, MarksReachNestedLayoutsOnlyThroughLayouts) {
    LayoutRig rig;
    Stack* outer = rig.root<Stack>({0, 0, 100, 100});
    Stack* direct = rig.add<Stack>(outer, {0, 0, 50, 50});
    Stack* deeper = rig.add<Stack>(direct, {0, 0, 20, 20});
    LayoutBox* plain = rig.add<LayoutBox>(outer, {0, 50, 50, 50});
    LineFlow* belowPlain = rig.add<LineFlow>(plain, {0, 50, 20, 20});
    // The pointers have different types, and the braced list needs one common type, hence the
    // casts to the shared base.
    for (QV_Layout::Base* layout : {static_cast<QV_Layout::Base*>(outer), static_cast<QV_Layout::Base*>(direct),
                                    static_cast<QV_Layout::Base*>(deeper), static_cast<QV_Layout::Base*>(belowPlain)})
        layout->needsLayout = false;

    outer->setNeedsLayout();
    EXPECT_TRUE(outer->needsLayout);
    EXPECT_TRUE(direct->needsLayout);
    EXPECT_TRUE(deeper->needsLayout);
    EXPECT_FALSE(belowPlain->needsLayout);

    // Adding a child and the edit paths' hook mark as well.
    direct->needsLayout = deeper->needsLayout = false;
    // The child is added to direct, and the mark also reaches deeper, a layout beside the new
    // child.
    rig.add<LayoutBox>(direct, {0, 0, 5, 5});
    EXPECT_TRUE(direct->needsLayout);
    EXPECT_TRUE(deeper->needsLayout);
    belowPlain->needsLayout = false;
    // Called through the base class, as code that knows only QV_ViewControl would do; the layout's
    // own version must still be the one that runs.
    static_cast<QV_ViewControl*>(belowPlain)->markNeedsLayout();
    EXPECT_TRUE(belowPlain->needsLayout);
    // Lives on the stack with no parent, outside the rig's list of roots, and is destroyed before
    // the rig's host.
    LayoutBox box(&rig.host, {});
    box.markNeedsLayout();  // a plain control ignores it

    // Only direct children are listed, in the order they were added; deeper and belowPlain don't
    // appear.
    const std::vector<QV_ViewControl*> children = outer->getChildren();
    EXPECT_EQ(children, (std::vector<QV_ViewControl*>{direct, plain}));
}

// Two ways of editing lead to a mark, recording an undo step and choosing a command from the edit
// menu, and each does so for certain kinds only. The mark is cleared before every call, so that
// each result stands for that call alone.
TEST(LayoutBase, EditPathsMarkBeforeTheyAct) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({0, 0, 100, 100});
    const struct {
        int kind;
        bool marks;
    } steps[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}};
    for (const auto& step : steps) {
        stack->needsLayout = false;
        stack->pushEditUndo("step", step.kind, false, false);
        EXPECT_EQ(stack->needsLayout, step.marks) << "undo kind " << step.kind;
    }
    // Marking is done on top of the base class's recording and doesn't replace it: the five calls
    // leave three records in the host. The count is taken before the menu commands run.
    EXPECT_EQ(rig.host.records.size(), 3u) << "the base still records the steps";

    constexpr int kEditMenu = 0x7FFFFFFF;
    // Both the menu kind and the id must match. Only the low 16 bits of the id count: (5 << 16) |
    // 1 is 327681, whose low half is 1, so it marks just as the plain 1 does. Id 2 in the same
    // menu and id 1 in another menu leave the layout alone.
    const struct {
        int kind;
        int32_t id;
        bool marks;
    } commands[] = {{kEditMenu, 1, true}, {kEditMenu, (5 << 16) | 1, true}, {kEditMenu, 2, false}, {0, 1, false}};
    for (const auto& command : commands) {
        stack->needsLayout = false;
        QV_MenuItemRecord item;
        item.id = command.id;
        stack->performMenuCommand({0, 0}, command.kind, false, &item);
        EXPECT_EQ(stack->needsLayout, command.marks) << "menu kind " << command.kind << " id " << command.id;
    }
}

// The child is moved away by hand before each paint, and whether it returns to the corner tells if
// a pass was run. Out of edit mode the mark decides and is used up by the pass; in edit mode every
// paint runs one.
TEST(LayoutBase, LaysOutAtPaintWhenMarkedOrWhileEdited) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({0, 0, 100, 100});
    stack->align = QV_Layout::kAlignMin;
    LayoutBox* child = rig.add<LayoutBox>(stack, {30, 40, 10, 10});
    Stack* nested = rig.add<Stack>(stack, {0, 0, 50, 50});
    nested->align = QV_Layout::kAlignMin;
    LayoutBox* nestedChild = rig.add<LayoutBox>(nested, {30, 40, 10, 10});
    rig.live();
    LayoutDrawLog context;
    auto paint = [&] { stack->paintInRect(&context, {0, 0, 100, 100}, true, false, false); };

    paint();
    expectBounds(child, {0, 0, 10, 10}, "placed by the first paint");
    // The outer stack puts the nested one at y 10, below the child of height 10, and the nested
    // stack then puts its own child at that corner. The other way round the nested child would end
    // up at the old place.
    expectBounds(nestedChild, {0, 10, 10, 10}, "the nested stack lays out after its parent placed it");
    EXPECT_FALSE(stack->needsLayout);

    // setBounds on a child doesn't mark its parent, so a caller who wants the child placed again
    // has to mark the layout himself.
    child->setBounds({30, 40, 10, 10});
    paint();
    expectBounds(child, {30, 40, 10, 10}, "not marked, out of edit mode: no pass");

    stack->setEditModeWord(QV_ViewControl::kEditLocked);
    paint();
    expectBounds(child, {0, 0, 10, 10}, "any edit-mode bit: a pass at every paint");

    // Edit mode is switched off again first, so that the last pass can come from the mark only.
    stack->setEditModeWord(0);
    child->setBounds({30, 40, 10, 10});
    stack->markNeedsLayout();
    paint();
    expectBounds(child, {0, 0, 10, 10}, "marked");
}

TEST(LayoutLineFlow, FillsLinesFromLeftToRight) {
    const struct {
        int32_t alignLine;
        int32_t alignItemV;
        int count;
        float width;
        std::vector<vecT<float>> expected;
        float height;
    } cases[] = {
        // Three of 30 + 5 + 30 + 5 + 30 = 100 fit a line 100 wide; two go to the next one.
        {QV_Layout::kAlignMin, QV_Layout::kAlignMin, 5, 30, {{10, 20}, {45, 20}, {80, 20}, {10, 36}, {45, 36}}, 32},
        {QV_Layout::kAlignMax, QV_Layout::kAlignMax, 2, 30, {{45, 26}, {80, 26}}, 16},
        // Content 61 wide: the line starts at round(19.5) = 20.
        {QV_Layout::kAlignCenter, QV_Layout::kAlignCenter, 2, 28, {{30, 23}, {63, 23}}, 16},
    };
    for (const auto& c : cases) {
        LayoutRig rig;
        LineFlow* flow = rig.root<LineFlow>({10, 20, 100, 100});
        flow->itemSpacing = 5;
        flow->alignLine = c.alignLine;
        flow->alignItemV = c.alignItemV;
        std::vector<LayoutBox*> items;
        for (int i = 0; i < c.count; ++i) items.push_back(rig.add<LayoutBox>(flow, {0, 0, c.width, 10}));
        rig.live();
        flow->layout(nullptr, nullptr);
        const std::string what = "align " + std::to_string(c.alignLine) + "/" + std::to_string(c.alignItemV);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getBounds().x, c.expected[i].x) << what << " item " << i;
            EXPECT_EQ(items[i]->getBounds().y, c.expected[i].y) << what << " item " << i;
        }
        // The flow gives up its own height of 100 and takes that of its lines, 16 for each.
        EXPECT_EQ(flow->getBounds().h, c.height) << what;
    }
}

TEST(LayoutLineFlow, PairsStayTogetherAndALastSingleStaysPut) {
    LayoutRig rig;
    LineFlow* flow = rig.root<LineFlow>({0, 0, 70, 100});
    flow->lineFlowMode = LineFlow::kFlowPairs;
    flow->alignLine = QV_Layout::kAlignMin;
    flow->alignItemV = QV_Layout::kAlignMin;
    flow->itemSpacing = 4;
    std::vector<LayoutBox*> items;
    // All items start at 200, 200, far outside the flow, so an item that was never placed is easy
    // to tell from one that was.
    for (int i = 0; i < 5; ++i) items.push_back(rig.add<LayoutBox>(flow, {200, 200, 15, 10}));
    rig.live();
    flow->layout(nullptr, nullptr);
    // 30 + 4 + 30 = 64 fits 70: both pairs share the first line, with no spacing inside a pair.
    const float xs[] = {0, 15, 34, 49};
    // The second pair starts after the first pair and one gap, at 30 + 4 = 34, and its second item
    // follows directly at 34 + 15 = 49.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[size_t(i)]->getBounds().x, xs[i]) << i;
        EXPECT_EQ(items[size_t(i)]->getBounds().y, 0.0f) << i;
    }
    // An item without a partner is not placed and opens no line either, so the flow's height below
    // stays that of a single line.
    expectBounds(items[4], {200, 200, 15, 10}, "unpaired fifth");
    EXPECT_EQ(flow->getBounds().h, 16.0f);
}

// An item that doesn't fit is still accepted on an empty line; if the flow kept looking for a line
// wide enough, it would never get past it. In single mode the child of 80 stands alone and the
// other three share the second line. In pair mode its partner stays beside it, although 80 + 10 is
// wider than 50.
TEST(LayoutLineFlow, AChildWiderThanTheFlowGetsALineOfItsOwn) {
    for (int32_t mode : {LineFlow::kFlowSingle, LineFlow::kFlowPairs}) {
        LayoutRig rig;
        LineFlow* flow = rig.root<LineFlow>({0, 0, 50, 10});
        flow->lineFlowMode = mode;
        flow->alignLine = QV_Layout::kAlignMin;
        flow->alignItemV = QV_Layout::kAlignMin;
        LayoutBox* wide = rig.add<LayoutBox>(flow, {0, 0, 80, 10});
        LayoutBox* partner = rig.add<LayoutBox>(flow, {0, 0, 10, 10});
        LayoutBox* after = rig.add<LayoutBox>(flow, {0, 0, 10, 10});
        // Needed as the partner of the third child: without it, pair mode would leave that child
        // unplaced. It also keeps the line count at two in both modes.
        rig.add<LayoutBox>(flow, {0, 0, 10, 10});
        rig.live();
        flow->layout(nullptr, nullptr);  // must end
        const std::string what = "mode " + std::to_string(mode);
        EXPECT_EQ(wide->getBounds().y, 0.0f) << what;
        EXPECT_EQ(after->getBounds().y, 16.0f) << what;
        EXPECT_EQ(partner->getBounds().y, mode == LineFlow::kFlowPairs ? 0.0f : 16.0f) << what;
        EXPECT_EQ(flow->getBounds().h, 32.0f) << what;
    }
}

// A flow without children takes a height of 0, and so does one only half a unit wide, even though
// it has a child.
TEST(LayoutLineFlow, EmptyOrNarrowFlowsCollapseAndRelocateShiftsEveryChild) {
    LayoutRig rig;
    LineFlow* empty = rig.root<LineFlow>({0, 0, 100, 40});
    LineFlow* narrow = rig.root<LineFlow>({0, 0, 0.5f, 40});
    rig.add<LayoutBox>(narrow, {0, 0, 10, 10});
    LineFlow* flow = rig.root<LineFlow>({10, 20, 100, 40});
    flow->marginH = 3;
    flow->marginV = 4;
    LayoutBox* first = rig.add<LayoutBox>(flow, {50, 60, 10, 10});
    LayoutBox* second = rig.add<LayoutBox>(flow, {70, 65, 10, 10});
    Stack* nested = rig.add<Stack>(flow, {90, 60, 10, 30});
    nested->align = QV_Layout::kAlignMin;
    LayoutBox* nestedChild = rig.add<LayoutBox>(nested, {0, 0, 5, 5});
    rig.live();
    empty->layout(nullptr, nullptr);
    narrow->layout(nullptr, nullptr);
    EXPECT_EQ(empty->getBounds().h, 0.0f);
    EXPECT_EQ(narrow->getBounds().h, 0.0f);

    // Relocating doesn't fill lines anew. The first child goes to 10 + 3 and 20 + 4, a shift of
    // -37 and -36, and its neighbours move by the same amount, so their distances are kept: 70 -
    // 37 = 33 and 65 - 36 = 29.
    flow->relocate();
    expectBounds(first, {13, 24, 10, 10}, "first child at the corner plus the margins");
    expectBounds(second, {33, 29, 10, 10}, "the same shift");
    expectBounds(nested, {53, 24, 10, 30}, "nested layout shifted");
    // The nested stack's child was at 0, 0 and is not moved by that shift; the nested stack
    // relocates it to its own new corner.
    expectBounds(nestedChild, {53, 24, 5, 5}, "and relocated inside");
}

// The line runs along the longer side, and its alignment acts across it. At either edge it is
// moved in by half its size, so that a line of 2 stays within the bounds: between 10 and 20 it is
// drawn at 11 or 19, and at 15 when centered.
TEST(LayoutSpacer, DrawsItsLineAlongTheLongerSide) {
    const struct {
        QV_Rect bounds;
        int32_t align;
        vecT<float> a, b;
    } cases[] = {
        {{10, 20, 10, 40}, QV_Layout::kAlignMin, {11, 20}, {11, 60}},
        {{10, 20, 10, 40}, QV_Layout::kAlignMax, {19, 20}, {19, 60}},
        {{10, 20, 10, 40}, QV_Layout::kAlignCenter, {15, 20}, {15, 60}},
        {{10, 20, 40, 10}, QV_Layout::kAlignMin, {10, 21}, {50, 21}},
        {{10, 20, 40, 10}, QV_Layout::kAlignMax, {10, 29}, {50, 29}},
        {{10, 20, 40, 10}, QV_Layout::kAlignCenter, {10, 25}, {50, 25}},
    };
    for (const auto& c : cases) {
        LayoutRig rig;
        // The spacer takes its line colour by this name, so the host must know it before the
        // spacer is made and drawn.
        QV_Colour* line = rig.host.add("defaultLine", 0x112233FFu);
        Spacer* spacer = rig.root<Spacer>(c.bounds);
        spacer->lineSize = 2;
        spacer->lineAlign = c.align;
        LayoutDrawLog context;
        spacer->draw(&context);
        // Exactly one line is expected, and ASSERT keeps the access below from reading an empty
        // list.
        ASSERT_EQ(context.lines.size(), 1u);
        const auto& drawn = context.lines[0];
        const std::string what = "w " + std::to_string(c.bounds.w) + " align " + std::to_string(c.align);
        EXPECT_TRUE(drawn.a == c.a && drawn.b == c.b)
            << what << ": (" << drawn.a.x << ", " << drawn.a.y << ") to (" << drawn.b.x << ", " << drawn.b.y << ")";
        EXPECT_EQ(drawn.width, 2.0f);
        EXPECT_EQ(context.colours, std::vector<QV_Colour*>{line});
        EXPECT_TRUE(context.fills.empty());
    }
}

// A new spacer has no background colour and draws no line until it is given a line size, so it
// leaves no trace on screen. Stack and line flow take their colours from the host by the default
// names and draw both a fill and a border.
TEST(LayoutContainers, NewSpacersHaveNoBackgroundWhileContainersDrawTheirs) {
    LayoutRig rig;
    QV_Colour* background = rig.host.add("defaultBackground", 0x000000FFu);
    QV_Colour* border = rig.host.add("defaultBorder", 0xFFFFFFFFu);
    Spacer* spacer = rig.root<Spacer>({0, 0, 10, 10});
    EXPECT_EQ(spacer->getColour(0), nullptr);
    LayoutDrawLog spacerContext;
    spacer->draw(&spacerContext);
    EXPECT_TRUE(spacerContext.fills.empty() && spacerContext.lines.empty());

    ControlFixtures::CountingGraphic picture("picture");
    for (QV_ViewControl* container :
         {static_cast<QV_ViewControl*>(rig.root<Stack>({5, 6, 70, 80})),
          static_cast<QV_ViewControl*>(rig.root<LineFlow>({5, 6, 70, 80}))}) {
        EXPECT_EQ(container->getColour(0), background);
        EXPECT_EQ(container->getColour(1), border);
        container->setGraphic(&picture, 0);
        LayoutDrawLog context;
        container->draw(&context);
        // The order tells the layers: the background is filled before the border's colour is set,
        // so the border ends up on top of the fill.
        EXPECT_EQ(context.colours, (std::vector<QV_Colour*>{background, border}));
        ASSERT_EQ(context.fills.size(), 1u);
        expectBounds(container, context.fills[0], "filled");
        ASSERT_EQ(context.strokes.size(), 1u);
        EXPECT_EQ(context.strokes[0].second, 2.0f);
        // The picture is declared after the rig and so is destroyed before the containers are.
        // Taking it off here keeps them from holding a pointer to a picture that is gone.
        container->setGraphic(nullptr, 0);
    }
    // One painting for each of the two containers.
    ASSERT_EQ(picture.painted.size(), 2u);
    EXPECT_EQ(picture.painted[0].w, 70.0f);
}

TEST(LayoutContainers, OutsideEditModeClicksGoThroughToWhatLiesBelow) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({0, 0, 100, 100});
    LayoutBox* child = rig.add<LayoutBox>(stack, {10, 10, 20, 20});
    Spacer* spacer = rig.add<Spacer>(stack, {50, 50, 10, 10});
    rig.live();
    // The children are where the test put them, not where a pass would put them, so the mark is
    // cleared to keep those places for the points checked below.
    stack->needsLayout = false;

    // Outside edit mode a container answers only for its children, and a spacer doesn't answer at
    // all; nullptr tells the caller to go on with whatever lies underneath.
    EXPECT_EQ(stack->getControlInPoint({80, 20}, false, nullptr), nullptr) << "empty area";
    EXPECT_EQ(stack->getControlInPoint({15, 15}, false, nullptr), child);
    EXPECT_EQ(stack->getControlInPoint({55, 55}, false, nullptr), nullptr) << "spacer";

    // Set on the stack only, yet the spacer inside can be picked afterwards as well, so the mode
    // reaches the children.
    stack->setEditMode(true);
    EXPECT_EQ(stack->getControlInPoint({80, 20}, false, nullptr), stack) << "the container can be picked in edit mode";
    EXPECT_EQ(stack->getControlInPoint({55, 55}, false, nullptr), spacer);
}

// Taking a container out of the layout must also take its children out of the search, though their
// bounds still cover the point. Otherwise the hidden frame on top would catch clicks meant for the
// visible one.
TEST(LayoutContainers, AContainerOutOfLayoutLetsClicksThroughToTheOneBelow) {
    // Two frames over the same place, as a browser column switches between them; the later one is on top.
    LayoutRig rig;
    Stack* column = rig.root<Stack>({0, 0, 100, 100});
    Stack* below = rig.add<Stack>(column, {0, 0, 100, 100});
    LayoutBox* belowChild = rig.add<LayoutBox>(below, {10, 10, 80, 80});
    Stack* above = rig.add<Stack>(column, {0, 0, 100, 100});
    LayoutBox* aboveChild = rig.add<LayoutBox>(above, {10, 10, 80, 80});
    rig.live();
    for (Stack* stack : {column, below, above}) stack->needsLayout = false;

    EXPECT_EQ(column->getControlInPoint({50, 50}, false, nullptr), aboveChild);
    above->inLayout = false;
    EXPECT_EQ(column->getControlInPoint({50, 50}, false, nullptr), belowChild);
    above->inLayout = true;
    // The reverse case: with the lower frame out, the upper one must answer as before.
    below->inLayout = false;
    EXPECT_EQ(column->getControlInPoint({50, 50}, false, nullptr), aboveChild);
    above->inLayout = false;
    EXPECT_EQ(column->getControlInPoint({50, 50}, false, nullptr), nullptr) << "both out: the column lets it through";
}

// Controls are made through the registry's create function, as code that knows only a type's name
// would do it. The lists of names are compared in order, so adding, renaming or moving a property
// fails here.
TEST(LayoutContainers, RegistryCreatesEachTypeWithItsProperties) {
    const struct {
        const char* type;
        bool container;
        std::vector<std::string> properties;
    } cases[] = {
        {"Layout-Stack", true, {"orientation", "align (non orientation)", "spacing", "margin H", "margin V"}},
        {"Layout-LineFlow",
         true,
         {"line height", "align line", "align item (V)", "item spacing", "margin H", "margin V", "line flow mode"}},
        {"Layout-Spacer", false, {"Line Size", "Line Align"}},
    };
    FilterViewMan host;
    for (const auto& c : cases) {
        QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(c.type);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->create, nullptr) << c.type;
        const QV_Rect bounds{0, 0, record->defaultWidth, record->defaultHeight};
        // The control gets no parent, so the test owns it and deletes it before the host goes.
        std::unique_ptr<QV_ViewControl> control(record->create(&host, bounds));
        EXPECT_STREQ(control->getTypeName(), c.type);
        // rfind with position 0 looks only at the start, so this asks whether the name begins with
        // the type and a space; what follows is left open.
        EXPECT_EQ(std::string(control->getName()).rfind(std::string(c.type) + " ", 0), 0u) << control->getName();
        // The address of the create function serves as the type's key, which ties a control to the
        // record it was made from.
        EXPECT_EQ(control->getTypeKey(), reinterpret_cast<const void*>(record->create));
        EXPECT_EQ(control->isContainer(), c.container) << c.type;

        std::vector<std::string> expected = c.properties;
        // All three types have the same four resize properties, always behind their own.
        for (const char* name : {"Resize Type H", "Resize Type V", "Weight H", "Weight V"}) expected.push_back(name);
        QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
        const int count = control->getAttributeNames(properties);
        // Both calls must give the same count. The names compared below are those from
        // getProperties, which fills the array a second time.
        EXPECT_EQ(control->getProperties(properties), count);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.emplace_back(properties[i].name);
        EXPECT_EQ(names, expected) << c.type;
    }
}

// Writing starts at index 2: the owner's single property goes there, the four resize properties
// take 3 to 6, and the result 7 is the next free index. An owner can therefore pass the result on
// when it appends more.
TEST(LayoutResizePolicy, AppendsItsPropertiesBehindTheOwnersOwn) {
    LayoutRig rig;
    Spacer* item = rig.root<Spacer>({});
    float own = 3;
    const QV_View_Property ownProperties[] = {QV_View_Property::floatValue("own", &own, 0, 9, 0, 1)};
    QV_View_Property out[8];
    EXPECT_EQ(item->appendResizeProperties(out, 2, ownProperties, 1), 7);
    EXPECT_STREQ(out[2].name, "own");
    EXPECT_STREQ(out[3].name, "Resize Type H");
    // The property holds the address of the member itself, so a change made through the property
    // reaches the spacer directly.
    EXPECT_EQ(out[6].value, &item->weightV);
    // Without an owner's list the four start at index 0 and overwrite what was there, so the array
    // is read anew below.
    EXPECT_EQ(item->getResizeProperties(out), 4);
    EXPECT_EQ(out[1].value, &item->resizeTypeV);
    EXPECT_EQ(QV_countNames(out[1].names), 2);
}

TEST(LayoutProperties, AlignmentsSurviveSaveAndReload) {
    LayoutRig rig;
    Stack* stack = rig.root<Stack>({});
    LineFlow* flow = rig.root<LineFlow>({});
    // Values equal to the defaults are not saved. The constructor's values and the declared
    // defaults must therefore agree, or a control would come back changed after a reload.
    EXPECT_EQ(writePropertyLines(*stack), "") << "a new stack writes nothing";
    EXPECT_EQ(writePropertyLines(*flow), "");

    stack->align = QV_Layout::kAlignMin;
    flow->alignLine = QV_Layout::kAlignMin;
    flow->alignItemV = QV_Layout::kAlignMin;
    flow->lineFlowMode = LineFlow::kFlowPairs;
    const std::string stackLines = writePropertyLines(*stack);
    const std::string flowLines = writePropertyLines(*flow);
    // The choice is written by its name, not its number, so "min" must stay a readable name for
    // saved scripts to load.
    EXPECT_NE(stackLines.find("name='align (non orientation)' id='0' value='min'"), std::string::npos) << stackLines;
    EXPECT_NE(flowLines.find("name='align line' id='0' value='min'"), std::string::npos) << flowLines;
    EXPECT_NE(flowLines.find("name='align item (V)' id='0' value='min'"), std::string::npos) << flowLines;
    EXPECT_NE(flowLines.find("name='line flow mode' id='0' value='pairs'"), std::string::npos) << flowLines;

    // Reading starts from the constructor's values: a script without the lines gives "center".
    Stack* reloadedStack = rig.root<Stack>({});
    LineFlow* reloadedFlow = rig.root<LineFlow>({});
    EXPECT_EQ(reloadedStack->align, QV_Layout::kAlignCenter);
    EXPECT_EQ(reloadedFlow->alignLine, QV_Layout::kAlignCenter);
    // Each alignment is moved away from "center" first. The later checks then show that a bad
    // value really resets it and doesn't just leave the old one in place.
    QV_GuiObject::setPropertyFromText(reloadedStack, "align (non orientation)", "min");
    QV_GuiObject::setPropertyFromText(reloadedFlow, "align line", "min");
    QV_GuiObject::setPropertyFromText(reloadedFlow, "align item (V)", "min");
    EXPECT_EQ(reloadedStack->align, QV_Layout::kAlignMin);
    EXPECT_EQ(reloadedFlow->alignLine, QV_Layout::kAlignMin);
    EXPECT_EQ(reloadedFlow->alignItemV, QV_Layout::kAlignMin);

    // Out of range: the declared default, "center".
    QV_GuiObject::setPropertyFromText(reloadedStack, "align (non orientation)", "7");
    // Numbers are accepted as text too, but one outside the list is not clamped to the nearest
    // choice: both 7 and -1 give "center".
    QV_GuiObject::setPropertyFromText(reloadedFlow, "align line", "-1");
    EXPECT_EQ(reloadedStack->align, QV_Layout::kAlignCenter);
    EXPECT_EQ(reloadedFlow->alignLine, QV_Layout::kAlignCenter);
}

}  // namespace LayoutTests
