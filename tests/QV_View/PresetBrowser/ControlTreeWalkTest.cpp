/*
 * Checks the order in which QV_ControlTreeWalk visits a tree and which nodes it hands to the
 * callback. A small forest of plain nodes and controls is walked from several starting points,
 * collecting one-letter names into strings that show the visiting order. A second test walks a
 * long flat chain of siblings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QV_View/PresetBrowser/QV_ControlTreeWalk.h"
#include "VoxarumFrame/Objects/QV_Tree.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"

namespace ControlTreeWalkTests {

namespace {

class WalkedNode : public QV_Tree {
public:
    explicit WalkedNode(const char* name) : name(name) {}
    const char* getName() const override { return name; }
    // Only the pointer is kept, so the text must outlive the node; the callers here pass string
    // literals.
    const char* name;
};

class WalkedControl : public QV_ViewControl {
public:
    WalkedControl(QV_ViewMan* host, const char* name) : QV_ViewControl(host, {0, 0, 1, 1}) { setName(name); }
    const char* getTypeName() const override { return "WalkedControl"; }
};

// a( b( c ) d( f ) ) e under a plain top node; b, c and e are controls, the others plain nodes.
struct WalkForest {
    // Declared first so that it is destroyed last: the controls below are built with its host.
    // Each later initializer uses a parent set up above it, so the member order must stay.
    TextControlFixtures::TextControlEditor editor;
    std::unique_ptr<QV_Tree> top = std::make_unique<WalkedNode>("top");
    QV_Tree* a = add(new WalkedNode("a"), top.get());
    QV_Tree* b = add(new WalkedControl(&editor.host, "b"), a);
    QV_Tree* c = add(new WalkedControl(&editor.host, "c"), b);
    QV_Tree* d = add(new WalkedNode("d"), a);
    QV_Tree* f = add(new WalkedNode("f"), d);
    QV_Tree* e = add(new WalkedControl(&editor.host, "e"), top.get());

    static QV_Tree* add(QV_Tree* child, QV_Tree* parent) {
        parent->QV_Tree::add(child);
        return child;
    }
};

}  // namespace

TEST(ControlTreeWalk, NodeThenSubtreeThenFollowingSiblings) {
    WalkForest forest;
    // The walk takes in the later siblings of the start but not those of its parent: from b it
    // gives b, c, d, f and stops before e.
    const struct {
        QV_Tree* start;
        std::string tree, controls;
    } cases[] = {
        {forest.a, "abcdfe", "bce"},
        {forest.b, "bcdf", "bc"},
        {forest.d, "df", ""},
        {forest.e, "e", "e"},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        std::string tree, controls;
        QV_ControlTreeWalk::visitTree(c.start, [&tree](QV_Tree* node) { tree += node->getName(); });
        QV_ControlTreeWalk::visitViewControls(c.start, [&controls](QV_ViewControl* control) {
            controls += control->getName();
        });
        EXPECT_EQ(tree, c.tree);
        EXPECT_EQ(controls, c.controls);
    }
}

TEST(ControlTreeWalk, ALongSiblingChainIsWalkedWithoutDeepRecursion) {
    // A walk that recursed per sibling would need 5,000 frames here.
    auto parent = std::make_unique<WalkedNode>("parent");
    QV_Tree* last = new WalkedNode("n");
    parent->QV_Tree::add(last);
    for (int i = 1; i < 5000; ++i) {
        last->appendSibling(new WalkedNode("n"));
        last = last->next;
    }
    int visited = 0;
    QV_ControlTreeWalk::visitTree(parent.get(), [&visited](QV_Tree*) { ++visited; });
    // One sibling is added before the loop and 4,999 in it; the parent makes 5,001.
    EXPECT_EQ(visited, 5001);
    int controls = 0;
    QV_ControlTreeWalk::visitViewControls(parent->firstChild, [&controls](QV_ViewControl*) { ++controls; });
    EXPECT_EQ(controls, 0);
}

}  // namespace ControlTreeWalkTests
