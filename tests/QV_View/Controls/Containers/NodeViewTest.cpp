/*
 * Plays presses, drags, wheel steps and double clicks on a node view and checks the effect on the
 * tree behind it, on the view's public fields and on the log. Each test builds a NodeScene, whose
 * row() turns a row number into a mouse position, so the tests rest on the header of 24 and the
 * row height of 40. The horizontal position matters as much: the left edge holds the eye, the
 * triangle follows it, the middle selects and moves, and the right end steps into a node. A move
 * needs its calls in order, with the press choosing the node, the drag the target row and the
 * release changing the tree.
 */
#include <gtest/gtest.h>

#include <memory>

#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"

namespace NodeViewTests {

using namespace ContainerFixtures;

namespace {

// Hands back the pointer it was given, so a new element can be named inside an initialiser or an
// add() call. The result has the base type, which is why the root below is cast back to a folder.
QV_View_StackElement* namedElement(QV_View_StackElement* element, const char* name) {
    element->setName(name);
    return element;
}

// Rows of 40 under a header of 24: room for five. The tree: folder "F" (images "a", "b"), images "c", "d".
struct NodeScene {
    ContainerEditor editor;
    QV_View_NodeView* view = nullptr;
    std::unique_ptr<QV_View_StackFolder> root{static_cast<QV_View_StackFolder*>(namedElement(new QV_View_StackFolder, "Stack"))};
    QV_View_StackElement* folder = namedElement(new QV_View_StackFolder, "F");

    explicit NodeScene(bool withTree = true) {
        view = editor.make<QV_View_NodeView>("NodeView", {0, 0, 240, 224});
        if (withTree) {
            root->add(folder);
            folder->add(namedElement(new QV_View_StackImage, "a"));
            folder->add(namedElement(new QV_View_StackImage, "b"));
        } else {
            // The folder is created by its member initialiser in either case. Without a tree it is
            // never added to the root, so it has to be deleted here.
            delete folder;
            folder = nullptr;
        }
        root->add(namedElement(new QV_View_StackImage, "c"));
        root->add(namedElement(new QV_View_StackImage, "d"));
        // The flat scene holds c, d and e: three rows where five fit, so there is nothing to
        // scroll.
        if (!withTree) root->add(namedElement(new QV_View_StackImage, "e"));
        view->setRootNode(root.get());
    }
    // The centre of row r, at x.
    static vecT<float> row(int r, float x = 120, float within = 20) { return {x, 24.0f + float(r) * 40.0f + within}; }
    // Joins the names of the direct children in order, without descending: the untouched root
    // gives "Fcd" and its folder "ab".
    std::string names(QV_Tree* parent) const {
        std::string out;
        for (QV_Tree* node = parent->firstChild; node; node = node->next) out += node->getName();
        return out;
    }
    // The third argument follows the mode. With 10 the folder's children are counted too, giving 5
    // rows for the full tree; with 0 only the root's children count, giving 3.
    int rows() { return view->countRows(root.get(), 0, view->treeMode ? 10 : 0, nullptr, -1, nullptr); }
};

}  // namespace

TEST(NodeView, AShortListCannotScrollAndRowsPastItsEndAreEmpty) {
    NodeScene scene(false);
    LogCapture log;
    for (float dy : {1.0f, -1.0f, -3.0f}) {
        scene.view->mouseWheel({0, 0}, 0, dy, 0, 0);
        EXPECT_EQ(scene.view->firstRow, 0) << dy;
    }
    // nodeAt() measures from the top of the first row, without the header, so 2 * 40 is the third
    // and last node. Index 3 equals the node count and gives null without a log line; index 4
    // exceeds it and is logged.
    EXPECT_NE(scene.view->nodeAt(2 * 40, nullptr), nullptr);
    EXPECT_EQ(scene.view->nodeAt(3 * 40, nullptr), nullptr);
    EXPECT_FALSE(log.contains("nthObject"));
    EXPECT_EQ(scene.view->nodeAt(4 * 40, nullptr), nullptr);
    EXPECT_TRUE(log.contains("nthObject > numNodes 4 - 3"));
}

TEST(NodeView, CollapsingHidesChildrenAndFlatModeListsTheRootsChildrenWithoutTriangles) {
    NodeScene scene;
    EXPECT_EQ(scene.rows(), 5);
    TextControlFixtures::RecordingTextContext expanded;
    scene.view->draw(&expanded);
    EXPECT_EQ(expanded.fillCalls, 1) << "one triangle, for the folder";
    // A press beside the eye, on the triangle, collapses the folder and is not taken.
    EXPECT_FALSE(scene.view->mouseDown(NodeScene::row(0, 45), 0));
    EXPECT_TRUE(scene.folder->isCollapsed());
    EXPECT_EQ(scene.rows(), 3);
    int32_t depth = -1;
    // With a and b hidden, c moves up to the second row.
    EXPECT_STREQ(scene.view->nodeAt(40, &depth)->getName(), "c");

    scene.folder->setCollapsed(false);
    scene.view->treeMode = false;
    // The folder is open again, yet flat mode still leaves its children out.
    EXPECT_EQ(scene.rows(), 3);
    TextControlFixtures::RecordingTextContext flat;
    scene.view->draw(&flat);
    EXPECT_EQ(flat.fillCalls, 0);
}

TEST(NodeView, AnEyePressThenADragHidesEveryRowPassed) {
    NodeScene scene;
    EXPECT_TRUE(scene.view->mouseDown(NodeScene::row(0, 10), 0));
    EXPECT_TRUE(scene.folder->isHidden());
    // The drag passes on the state set by the press instead of toggling each row. It stops at row
    // 2, so c, on row 3, stays visible.
    for (int r : {1, 2}) scene.view->mouseDrag(NodeScene::row(r, 10), 0);
    EXPECT_TRUE(scene.folder->firstChild && static_cast<QV_ViewNode*>(scene.folder->firstChild)->isHidden());
    EXPECT_TRUE(static_cast<QV_ViewNode*>(scene.folder->firstChild->next)->isHidden());
    EXPECT_FALSE(static_cast<QV_ViewNode*>(scene.folder->next)->isHidden());
    scene.view->mouseUp(NodeScene::row(2, 10), 0);

    // Showing one node makes the drag show the others.
    EXPECT_TRUE(scene.view->mouseDown(NodeScene::row(1, 10), 0));
    scene.view->mouseDrag(NodeScene::row(2, 10), 0);
    EXPECT_FALSE(static_cast<QV_ViewNode*>(scene.folder->firstChild->next)->isHidden());
}

TEST(NodeView, ReleasesInsertByTheHalfOfTheLastDragRowAndRefuseAFolderIntoItself) {
    // The field within is the distance from the top of the drop row, where 20 is the middle.
    // Dropping d at 10 on a puts it before a, giving "dab"; at 30 on b it goes after b, giving
    // "abd". The lower half of the open folder means its first place, so c gives "cab". The folder
    // dropped on its own child is refused and both lists stay as they were.
    struct Case {
        int pressRow;
        int dropRow;
        float within;
        const char* log;
        const char* rootChildren;
        const char* folderChildren;
    };
    // Rows: F, a, b, c, d.
    const Case cases[] = {
        {4, 1, 10, "inserting before a", "Fc", "dab"},
        {3, 0, 30, "inserting into folder before a", "Fd", "cab"},
        {4, 2, 30, "inserting after b", "Fc", "abd"},
        {0, 1, 30, "Collision: on same!", "Fcd", "ab"},
    };
    for (const Case& c : cases) {
        // A move changes the tree, so each case starts from a new scene.
        NodeScene scene;
        LogCapture log;
        EXPECT_TRUE(scene.view->mouseDown(NodeScene::row(c.pressRow), 0));
        EXPECT_EQ(scene.view->paintMode, QV_View_NodeView::k_TreeViewPaintMode_Move);
        scene.view->mouseDrag(NodeScene::row(c.dropRow, 120, c.within), 0);
        scene.view->mouseUp(NodeScene::row(c.dropRow, 120, c.within), 0);
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        EXPECT_EQ(scene.names(scene.root.get()), c.rootChildren) << c.log;
        EXPECT_EQ(scene.names(scene.folder), c.folderChildren) << c.log;
        // The drag state is cleared after the refused move as well as after the successful ones.
        EXPECT_EQ(scene.view->activeNode, nullptr);
        EXPECT_EQ(scene.view->paintMode, QV_View_NodeView::k_TreeViewPaintMode_Hide);
    }
}

TEST(NodeView, DoubleClicksRenameFoldersOnlyAndANewRootEndsTheRename) {
    NodeScene scene;
    scene.view->doubleClick(NodeScene::row(1), 0);
    EXPECT_EQ(scene.editor.host.fieldsOpened, 0) << "images are not renamable";
    // In the header band the first row's node is meant.
    scene.view->doubleClick({120, 10}, 0);
    ASSERT_EQ(scene.editor.host.fieldsOpened, 1);
    EXPECT_EQ(scene.editor.host.field.length, 32);
    // The field opens with the current name already in its buffer.
    EXPECT_STREQ(scene.editor.host.field.buffer, "F");
    scene.editor.host.typeAndEnd("Layers", false);
    EXPECT_STREQ(scene.folder->getName(), "Layers");

    // This rename is left open on purpose while the root is exchanged. Text that arrives
    // afterwards must not reach the folder of the old tree.
    scene.view->doubleClick(NodeScene::row(0), 0);
    auto other = std::make_unique<QV_View_StackFolder>();
    scene.view->setRootNode(other.get());
    EXPECT_EQ(scene.view->activeNode, nullptr);
    EXPECT_FALSE(scene.view->renaming);
    scene.editor.host.typeAndEnd("Late", false);
    EXPECT_STREQ(scene.folder->getName(), "Layers") << "a rename of the old tree is dropped";
}

TEST(NodeView, PressesSelectStepIntoANodeAndBackUp) {
    NodeScene scene;
    EXPECT_TRUE(scene.view->mouseDown(NodeScene::row(3), 0));
    EXPECT_TRUE(static_cast<QV_ViewNode*>(scene.folder->next)->isSelected());
    EXPECT_TRUE(scene.view->mouseDown(NodeScene::row(4), 0));
    EXPECT_FALSE(static_cast<QV_ViewNode*>(scene.folder->next)->isSelected()) << "a plain press selects one node";
    // The right end of a row with children steps into it; the header's left square back up.
    EXPECT_FALSE(scene.view->mouseDown(NodeScene::row(0, 235), 0));
    EXPECT_EQ(scene.view->root, scene.folder);
    // The rows now list the folder's own children, so row 1 is the image b.
    scene.view->mouseDown(NodeScene::row(1, 235), 0);
    EXPECT_EQ(scene.view->root, scene.folder) << "a childless node is not entered";
    EXPECT_FALSE(scene.view->mouseDown({10, 10}, 0));
    EXPECT_EQ(scene.view->root, scene.root.get());
}

}  // namespace NodeViewTests
