// The graphic control: its context menu with and without a stack, making stacks for an attached node view,
// moving and resizing the stack's elements, the cells, the wheel and the script properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "QV_View/Graphics/QV_View_StackFilters.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Utilities/GraphicControlFixtures.h"

namespace GraphicControlTests {

using GraphicControlFixtures::commandWord;

namespace {

struct GraphicControlTest : ::testing::Test {
    GraphicControlFixtures::Editor editor;
    QV_ViewGraphicControl* control = nullptr;

    void SetUp() override { control = editor.make<QV_ViewGraphicControl>("GraphicControl", {10, 10, 128, 128}); }
    std::vector<std::string> contextMenu(const std::string& pick = "") {
        editor.host.pick = pick;
        control->mouseDown({70, 70}, 2);
        return editor.host.texts();
    }
    bool command(int32_t item, int32_t kind, void* data = nullptr, int menuKind = 0) {
        QV_MenuItemRecord record{"", 0, commandWord(item, kind), data};
        return control->performMenuCommand({0, 0}, menuKind, true, &record);
    }
    std::string written(void (QV_ViewControl::*output)(FILE*)) {
        return writtenText([&](FILE* file) { (control->*output)(file); });
    }
};

TEST_F(GraphicControlTest, MenuWithoutAStackOffersOnlyStacks) {
    auto* other = new QV_View_StackGraphic(&editor.host, 0);
    editor.host.addGraphic(other);
    EXPECT_EQ(contextMenu(), (std::vector<std::string>{"New Stack", other->getName()}));

    editor.stackFor(control);
    const std::vector<std::string> texts = contextMenu();
    for (const char* entry : {"Add New...", "New Folder", "Add Graphic", "New Stack"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), entry), texts.end()) << entry;
    // Only the two filters make elements; the other kinds are listed disabled.
    for (const char* kind : QV_ViewGraphicControl::kElementKinds) {
        const MenuPicking::ShownEntry* entry = editor.host.find(kind);
        ASSERT_NE(entry, nullptr) << kind;
        const bool offered = std::string(kind) == "blur" || std::string(kind) == "hsv";
        EXPECT_EQ(entry->disabled(), !offered) << kind;
    }
    // The stack list (not the graphics submenu, which lists stacks too) ticks the current stack.
    const auto stackEntry = [&](const std::string& name) -> const MenuPicking::ShownEntry* {
        for (const MenuPicking::ShownEntry& e : editor.host.shown)
            if (e.text == name && e.id == commandWord(QV_ViewGraphicControl::kChooseStackItem, 5)) return &e;
        return nullptr;
    };
    ASSERT_NE(stackEntry("Stack 2"), nullptr);
    EXPECT_TRUE(stackEntry("Stack 2")->checked());
    EXPECT_FALSE(stackEntry("Stack 1")->checked());
}

TEST_F(GraphicControlTest, NewStackGoesToTheAttachedNodeView) {
    auto* nodeView = editor.make<QV_View_NodeView>("NodeView", {150, 10, 100, 200});
    ASSERT_NE(nodeView, nullptr);
    nodeView->setName("Layers");
    LogCapture log;
    // The edit menu's "Attach NodeView" entry of the node view.
    EXPECT_TRUE(command(0, QV_ViewGraphicControl::kAttachNodeViewKind, static_cast<QV_ViewControl*>(nodeView),
                        QV_ViewControl::kEditMenuKind));
    ASSERT_EQ(control->getClientNodeView(), nodeView);
    EXPECT_TRUE(log.contains("Yay! clientNodeView = (QV_View_NodeView*) inQV_MenuItem->data;"));

    contextMenu("New Stack");
    QV_View_StackGraphic* stack = control->getStack();
    ASSERT_NE(stack, nullptr);
    bool registered = false;
    for (QV_Graphic* g = editor.host.getGraphicsRoot(); g; g = g->getNextInList()) registered |= g == stack;
    EXPECT_TRUE(registered);
    EXPECT_EQ(nodeView->root, stack->getRoot());
    EXPECT_TRUE(stack->getRoot()->isFolder());
    EXPECT_TRUE(log.contains("creating new StackGraphic"));

    // A folder and a blur filter join the stack under its root; a kind that makes nothing leaves it alone.
    contextMenu("New Folder");
    command(QV_ViewGraphicControl::kAddElementItem, QV_ViewGraphicControl::kCommandKind, const_cast<char*>("blur"));
    command(QV_ViewGraphicControl::kAddElementItem, QV_ViewGraphicControl::kCommandKind, const_cast<char*>("noise"));
    int children = 0;
    for (QV_View_StackElement* e = stack->getRoot()->getFirstChildElement(); e; e = e->getNextElement()) ++children;
    EXPECT_EQ(children, 2);
    auto* blurImage = static_cast<QV_View_StackImage*>(stack->getRoot()->getFirstChildElement());
    ASSERT_TRUE(blurImage->isImage());
    EXPECT_NE(dynamic_cast<QV_View_StackBlur*>(blurImage->getGraphic()), nullptr);
    EXPECT_EQ(blurImage->getListener(), control);

    // The node view leaving the tree is forgotten, and a stack the editor does not hold is never used.
    QV_Tree::unlink(nodeView);
    delete nodeView;
    EXPECT_EQ(control->getClientNodeView(), nullptr);
    QV_View_StackGraphic unregistered(&editor.host, 0);
    control->setStack(&unregistered);
    EXPECT_EQ(control->getStack(), nullptr);
}

TEST_F(GraphicControlTest, ResizingStopsAtTheNarrowestTenPixels) {
    QV_View_StackGraphic* stack = editor.stackFor(control);
    QV_View_StackImage* wide = editor.image(stack, "wide", 0xFF0000FFu, {20, 60, 50, 40});
    QV_View_StackImage* narrow = editor.image(stack, "narrow", 0x00FF00FFu, {80, 60, 12, 30});
    const struct {
        uint32_t modifiers;
        float dy;
        QV_Rect wideAfter, narrowAfter;
    } cases[] = {
        // Option+Shift: both sides shrink by the drag, the width only until the narrower one is 10; centres kept.
        {4 | 1, 5, {21, 62.5f, 48, 35}, {81, 62.5f, 10, 25}},
        {4 | 1, 5, {21, 65, 48, 30}, {81, 65, 10, 20}},
        // Option alone: width by the horizontal drag, height against the vertical one.
        {4, -4, {21, 63, 48, 34}, {81, 63, 10, 24}},
        // A plain drag moves every visible element.
        {0, 3, {21, 66, 48, 34}, {81, 66, 10, 24}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(control->mouseDown({70, 80}, c.modifiers));
        control->mouseDrag({70, 80 + c.dy}, c.modifiers);
        control->mouseUp({70, 80 + c.dy}, c.modifiers);
        for (auto [element, expected] : {std::pair{wide, c.wideAfter}, std::pair{narrow, c.narrowAfter}}) {
            const QV_Rect& r = element->getBounds();
            EXPECT_FLOAT_EQ(r.x, expected.x) << element->getName() << " " << c.modifiers;
            EXPECT_FLOAT_EQ(r.y, expected.y) << element->getName() << " " << c.modifiers;
            EXPECT_FLOAT_EQ(r.w, expected.w) << element->getName() << " " << c.modifiers;
            EXPECT_FLOAT_EQ(r.h, expected.h) << element->getName() << " " << c.modifiers;
        }
    }
    // A hidden element is left where it is.
    narrow->setHidden(true);
    control->mouseDown({70, 80}, 0);
    control->mouseDrag({75, 80}, 0);
    EXPECT_FLOAT_EQ(narrow->getBounds().x, 81.0f);
    EXPECT_FLOAT_EQ(wide->getBounds().x, 26.0f);
}

TEST_F(GraphicControlTest, CellsFollowTheStackAndTheCurrentElement) {
    QV_View_StackGraphic* stack = editor.stackFor(control);
    QV_View_StackImage* a = editor.image(stack, "a", 0xFF0000FFu, {20, 50, 30, 20});
    editor.image(stack, "b", 0x0000FFFFu, {60, 45, 10, 40});
    control->updateStackProperties();
    const QV_Rect& b = control->getStackBounds();
    EXPECT_EQ((std::vector<float>{b.x, b.y, b.w, b.h}), (std::vector<float>{20, 45, 50, 40}));

    // Dragging the top strip's "x" cell (second fifth of the width) up moves the elements right.
    LogCapture log;
    ASSERT_TRUE(control->mouseDown({10 + 128 * 0.1f, 15}, 0));
    EXPECT_TRUE(log.contains("DragProperty 0"));
    control->mouseDrag({10 + 128 * 0.1f, 11}, 0);
    EXPECT_FLOAT_EQ(a->getBounds().x, 24.0f);
    // The "value" cell keeps within 0 .. 100.
    control->mouseDown({10 + 128 * 0.9f, 15}, 0);
    control->mouseDrag({10 + 128 * 0.9f, -200}, 0);
    EXPECT_FLOAT_EQ(control->opacity, 100.0f);

    // No current element: no element cells; one selected: its opacity cell drags from the bottom strip.
    QV_View_Property* cells = nullptr;
    EXPECT_EQ(control->elementCells(&cells), 0);
    a->setSelected(true);
    ASSERT_GE(control->elementCells(&cells), 3);
    EXPECT_STREQ(cells[0].name, "Opacity");
    const float cellWidth = 128.0f / float(control->elementCells(&cells));
    const QV_Rect placed = a->getBounds();
    ASSERT_TRUE(control->mouseDown({10 + cellWidth * 0.5f, 10 + 128 - 10}, 0));
    control->mouseDrag({10 + cellWidth * 0.5f, 10 + 128 - 10 + 30}, 0);
    EXPECT_FLOAT_EQ(a->getOpacity(), 70.0f);
    // The drag belongs to the cell: the element stays where it was.
    EXPECT_FLOAT_EQ(a->getBounds().x, placed.x);
    EXPECT_FLOAT_EQ(a->getBounds().y, placed.y);
}

TEST(GraphicControlCells, ValueTextsAndChanges) {
    float f = 0.5f;
    int32_t named = 2, plain = 7;
    bool on = false;
    char text[32] = "abc";
    using P = QV_View_Property;
    static const P::NameCell names[] = {"zero", "one", "two", ""};
    P cells[] = {P::floatValue("f", &f, 0, 1, 0, 0.25f), P::integer("n", &named, 0, 2, 0, names),
                 P::integer("i", &plain, 0, 9, 0), P::yesNo("s", &on, false), P::text("t", text)};
    const char* shown[] = {"0.500000", "two", "7", "Off", "abc"};
    for (size_t i = 0; i < std::size(cells); ++i) {
        char out[64];
        QV_ViewGraphicControl::formatCellValue(cells[i], out, int(sizeof out));
        EXPECT_STREQ(out, shown[i]) << cells[i].name;
    }
    P unknown = cells[0];
    unknown.kind = 9;
    char out[64];
    QV_ViewGraphicControl::formatCellValue(unknown, out, int(sizeof out));
    EXPECT_STREQ(out, "n a");

    QV_ViewGraphicControl::changeCell(cells[0], 3);  // 0.5 + 0.75, clamped
    QV_ViewGraphicControl::changeCell(cells[2], -2.5f);
    QV_ViewGraphicControl::changeCell(cells[3], 0.1f);
    QV_ViewGraphicControl::changeCell(cells[4], 5);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_EQ(plain, 5);
    EXPECT_TRUE(on);
    EXPECT_STREQ(text, "abc");
}

TEST_F(GraphicControlTest, WheelStepsThePreviewParameterWithinItsRange) {
    LogCapture log;
    EXPECT_TRUE(command(57, QV_ViewGraphicControl::kCommandKind));
    EXPECT_EQ(control->wheelParameter, 7);
    // Items past the ten wheel parameters change nothing.
    EXPECT_TRUE(command(63, QV_ViewGraphicControl::kCommandKind));
    EXPECT_EQ(control->wheelParameter, 7);
    control->previews[7] = 8.0f;
    vecT<float> middle{74, 74};
    editor.host.handleMouseWheel(&middle, 0, 0, 1, 0);
    EXPECT_FLOAT_EQ(control->previews[7], 8.0f);
    EXPECT_TRUE(log.contains("perlinN: 8.00"));
    editor.host.handleMouseWheel(&middle, 0, 0, -1, 0);
    EXPECT_FLOAT_EQ(control->previews[7], 7.0f);
    // Blend mode and filter index from their command ranges.
    command(102, QV_ViewGraphicControl::kCommandKind);
    command(203, QV_ViewGraphicControl::kCommandKind);
    EXPECT_EQ(control->blendMode, 2);
    EXPECT_EQ(control->filterIndex, 3);
}

TEST_F(GraphicControlTest, BlendModeAndNodeViewProperties) {
    const struct {
        const char* value;
        int32_t mode;
        bool written;
    } cases[] = {{"multiply", 2, true}, {"normal", 1, true}, {"selected", 0, false}};
    for (const auto& c : cases) {
        control->setProperty("blendMode", 0, c.value);
        EXPECT_EQ(control->blendMode, c.mode) << c.value;
        const std::string line = std::string("name='blendMode' id='0' value='") + c.value + "'";
        EXPECT_EQ(written(&QV_ViewControl::outputControl).find(line) != std::string::npos, c.written) << c.value;
    }
    control->setProperty("blendMode", 0, "no such mode");
    EXPECT_EQ(control->blendMode, 0);

    testing::internal::CaptureStdout();
    control->setProperty("clientNodeView", 1, "Nowhere");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WOOOPS... " + std::string(control->getName()) + " wants clientNodeView Nowhere, but it doesn't exist..."),
              std::string::npos);
    auto* nodeView = editor.make<QV_View_NodeView>("NodeView", {150, 10, 100, 200});
    nodeView->setName("Layers");
    control->setProperty("clientNodeView", 1, "Layers");
    EXPECT_EQ(control->getClientNodeView(), nodeView);
    EXPECT_NE(written(&QV_ViewControl::outputProperties).find("name='clientNodeView' id='1' value='Layers'"),
              std::string::npos);
}

}  // namespace

}  // namespace GraphicControlTests
