/*
 * Tests QV_Tree, whose nodes are linked through parent, prev, next and firstChild and own what
 * hangs below and after them. Deleting a linked node therefore destroys its subtree and its
 * following siblings, and setRegistry spreads along the same path. Moves and inserts first detach
 * a node from its old place and must keep firstChild and the prev links right, which siblingNames
 * verifies as it walks. Nodes given to a tree are created with new and never deleted separately
 * unless unlinked, while roots may live on the stack. A link generation number tells callers when
 * a remembered walk is out of date.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Objects/QV_Tree.h"

namespace QV_TreeTests {

namespace {
// A named node that counts how many nodes are destroyed.
class NamedNode : public QV_Tree {
public:
    // The counter is optional: with null, destruction is not counted. A counter that is passed
    // must outlive the node.
    NamedNode(const char* nodeName, int* destroyed = nullptr) : name(nodeName), destroyedCount(destroyed) {}
    // Runs before the base destructor, so a node counts itself first.
    ~NamedNode() override {
        if (destroyedCount) ++*destroyedCount;
    }
    const char* getName() const override { return name.c_str(); }
    std::string name;
    int* destroyedCount;
};

// Joins the names from the given node onward and checks the links on the way. It must start at the
// first sibling, since the first prev is expected to be null. A null start gives an empty string.
std::string siblingNames(const QV_Tree* first) {
    std::string names;
    const QV_Tree* last = nullptr;
    for (const QV_Tree* node = first; node; node = node->next) {
        EXPECT_EQ(node->prev, last) << "prev link broken at " << node->getName();
        EXPECT_EQ(node->parent, first->parent);
        names += node->getName();
        last = node;
    }
    return names;
}

// A parent with the children "1", "2", "3", "4".
struct FourChildren : ::testing::Test {
    FourChildren() {
        // The parent owns the four nodes from here on, so the fixture has no destructor to free
        // them.
        for (auto* child : children) parent.add(child);
    }
    std::string order() const { return siblingNames(parent.firstChild); }
    NamedNode parent{"P"};
    NamedNode* children[4] = {new NamedNode("1"), new NamedNode("2"), new NamedNode("3"), new NamedNode("4")};
};
}  // namespace

TEST_F(FourChildren, AddAppendsInOrder) {
    EXPECT_EQ(order(), "1234");
    EXPECT_EQ(parent.countChildren(), 4);
    // Climbs the parent links to the top, which is the fixture's parent node.
    EXPECT_EQ(QV_Tree::findRoot(children[3]), &parent);
}

TEST_F(FourChildren, MoveToFrontAndBackKeepTheOthersInOrder) {
    QV_Tree::moveToFront(children[3]);
    EXPECT_EQ(order(), "4123");
    EXPECT_EQ(parent.firstChild, children[3]);
    QV_Tree::moveToBack(children[3]);
    EXPECT_EQ(order(), "1234");
    // Moving the first child must hand firstChild to its successor, or the parent would start its
    // list at "1" and lose the rest.
    QV_Tree::moveToBack(children[0]);
    EXPECT_EQ(order(), "2341");
    EXPECT_EQ(parent.firstChild, children[1]);
}

TEST_F(FourChildren, InsertAndUnlinkKeepFirstChildRight) {
    // The first argument is the node that moves, the second the one it is placed next to: "3" goes
    // before "1", giving 3124.
    QV_Tree::insertBefore(children[2], children[0]);
    EXPECT_EQ(order(), "3124");
    EXPECT_EQ(parent.firstChild, children[2]);
    // Takes the current first child away, so firstChild has to fall back to "1" before "3" is
    // linked in behind "4".
    QV_Tree::insertAfter(children[2], children[3]);
    EXPECT_EQ(order(), "1243");
    // Unlinking makes the caller the owner again and clears the node's own links, so deleting it
    // cannot take "2" and the others along.
    QV_Tree::unlink(children[0]);
    EXPECT_EQ(order(), "243");
    EXPECT_EQ(children[0]->parent, nullptr);
    EXPECT_EQ(children[0]->next, nullptr);
    delete children[0];  // unlinked, so it goes alone
    EXPECT_EQ(order(), "243");
}

// Walks kept between calls trust the link generation: every way of changing links must move it.
TEST_F(FourChildren, EveryLinkChangeMovesTheLinkGeneration) {
    // The lambdas capture nothing, so they convert to plain function pointers and receive the
    // fixture as an argument.
    const struct {
        const char* change;
        void (*apply)(FourChildren&);
    } changes[] = {
        {"add", [](FourChildren& f) { f.parent.add(new NamedNode("5")); }},
        {"appendSibling", [](FourChildren& f) { f.children[0]->appendSibling(new NamedNode("6")); }},
        {"insertAfter", [](FourChildren& f) { QV_Tree::insertAfter(f.children[0], f.children[3]); }},
        {"insertBefore", [](FourChildren& f) { QV_Tree::insertBefore(f.children[0], f.children[1]); }},
        {"moveToFront", [](FourChildren& f) { QV_Tree::moveToFront(f.children[3]); }},
        {"moveToBack", [](FourChildren& f) { QV_Tree::moveToBack(f.children[3]); }},
        {"unlink", [](FourChildren& f) { QV_Tree::unlink(f.children[2]); }},
        {"destroy", [](FourChildren& f) { delete f.children[2]; }},
    };
    // The changes build on one another, so their order matters. "destroy" deletes the node that
    // "unlink" has just detached. Were it still linked, its following siblings would go too and
    // the count below would be wrong.
    for (const auto& change : changes) {
        const uint64_t before = QV_Tree::linkGeneration();
        change.apply(*this);
        EXPECT_NE(QV_Tree::linkGeneration(), before) << change.change;
    }
    const uint64_t before = QV_Tree::linkGeneration();
    EXPECT_NE(parent.findByName("5"), nullptr);
    // Four children plus "5" and "6", minus the unlinked "3", leaves 5.
    EXPECT_EQ(parent.countChildren(), 5);
    EXPECT_EQ(QV_Tree::linkGeneration(), before) << "reading changes nothing";
}

TEST(Tree, InsertBeforeAnotherParentsFirstChildMovesTheNodeThere) {
    NamedNode a("A"), b("B");
    auto* a1 = new NamedNode("a1");
    auto* b1 = new NamedNode("b1");
    a.add(a1);
    b.add(b1);
    // Ownership moves with the node: a no longer has a child to delete, and b destroys both at the
    // end.
    QV_Tree::insertBefore(a1, b1);
    EXPECT_EQ(a.firstChild, nullptr);
    EXPECT_EQ(b.firstChild, a1);
    EXPECT_EQ(siblingNames(b.firstChild), "a1b1");
}

TEST(Tree, DestroyingANodeDestroysItsSubtreeAndFollowingSiblings) {
    int destroyed = 0;
    auto* root = new NamedNode("root", &destroyed);
    auto* first = new NamedNode("first", &destroyed);
    root->add(first);
    root->add(new NamedNode("second", &destroyed));
    root->add(new NamedNode("third", &destroyed));
    first->add(new NamedNode("grandchild", &destroyed));
    // A root without a parent can have siblings too, and owns them in the same way.
    root->appendSibling(new NamedNode("rootSibling", &destroyed));
    delete root;
    // Root, its three children, the grandchild and the root's sibling make 6 from a single delete.
    EXPECT_EQ(destroyed, 6);
}

TEST(Tree, DestroyingALinkedMiddleNodeLeavesNoDanglingLink) {
    // Declared before the parent, because node "1" still writes to it when the parent is destroyed
    // at the end of the test.
    int destroyed = 0;
    NamedNode parent("P");
    auto* one = new NamedNode("1", &destroyed);
    auto* two = new NamedNode("2", &destroyed);
    parent.add(one);
    parent.add(two);
    parent.add(new NamedNode("3", &destroyed));
    delete two;  // takes "3" with it, as the owner of its next sibling
    EXPECT_EQ(destroyed, 2);
    // The node before the deleted one must be cut off, or the parent's destructor would follow a
    // pointer to freed memory.
    EXPECT_EQ(one->next, nullptr);
    EXPECT_EQ(siblingNames(parent.firstChild), "1");
}

TEST(Tree, LongSiblingListIsDestroyedWithoutDeepRecursion) {
    int destroyed = 0;
    auto* parent = new NamedNode("P", &destroyed);
    QV_Tree* last = new NamedNode("n", &destroyed);
    parent->add(last);
    for (int i = 1; i < 100000; ++i) {
        auto* node = new NamedNode("n", &destroyed);
        // Inserts behind the known tail, so building the list does not depend on how add finds the
        // end.
        QV_Tree::insertAfter(node, last);
        last = node;
    }
    EXPECT_EQ(parent->countChildren(), 100000);
    // Destroying each sibling from within the destructor of the one before would nest about
    // 100,000 calls and could exhaust the stack.
    delete parent;
    EXPECT_EQ(destroyed, 100001);
}

TEST(Tree, FindByNameIsPreOrderAndExact) {
    NamedNode root("main: Main Output");
    auto* voices = new NamedNode("VCC: Voices");
    auto* osc10 = new NamedNode("OSC10: Oscillator 10");
    auto* osc1 = new NamedNode("OSC1: Oscillator 1");
    root.add(voices);
    voices->add(osc10);
    root.add(osc1);

    EXPECT_EQ(root.findByName("OSC1: Oscillator 1"), osc1);
    EXPECT_EQ(root.findByName("OSC1"), nullptr);
    EXPECT_EQ(root.findByName("main: Main Output"), &root);
    // Pre-order visits root, voices, osc10 and then osc1. "OSC1" also begins "OSC10", so the
    // deeper node is met first. Including the colon in the prefix tells them apart.
    EXPECT_EQ(root.findByNamePrefix("OSC1", 0), osc10);  // the first match in pre-order wins
    EXPECT_EQ(root.findByNamePrefix("OSC1: ", 0), osc1);
    // The second argument limits how many characters are compared, here the five of "VCC: ". Zero
    // means the whole prefix.
    EXPECT_EQ(root.findByNamePrefix("VCC: anything", 5), voices);
    EXPECT_EQ(root.findByNamePrefix("Nothing", 0), nullptr);
}

TEST(Tree, NameComparisonStaysWithinTheNameField) {
    // A name field filled to its last byte without a terminator, as a corrupt record could leave it.
    class FieldNode : public QV_Tree {
    public:
        FieldNode() { std::fill(std::begin(field), std::end(field), 'X'); }
        const char* getName() const override { return field; }
        char field[QV_Tree::kNameFieldSize];
    };
    FieldNode node;
    const std::string longer(40, 'X');
    // Matches only if the comparison ends with the field, since the searched name is longer and
    // the field has no terminator to stop at.
    EXPECT_EQ(node.findByName(longer.c_str()), &node);
    EXPECT_EQ(node.findByNamePrefix(longer.c_str(), 0), &node);
    // A length beyond both the field and the searched string must be cut down as well, or memory
    // after them would be read.
    EXPECT_EQ(node.findByNamePrefix(longer.c_str(), 1000), &node);
}

TEST(Tree, HostReachesSubtreeAndFollowingSiblings) {
    QV_ObjectRegistry registry{32};
    NamedNode root("root");
    auto* child = new NamedNode("child");
    auto* grandchild = new NamedNode("grandchild");
    root.add(child);
    child->add(grandchild);
    EXPECT_EQ(registry.getCount(), 0);

    // Reaches the root, its child and the grandchild, so one call registers 3 nodes.
    root.setRegistry(&registry);
    EXPECT_EQ(registry.getCount(), 3);
    // The casts give the pointers one common type, which the braced list needs for deduction.
    for (QV_Tree* node : {static_cast<QV_Tree*>(&root), static_cast<QV_Tree*>(child), static_cast<QV_Tree*>(grandchild)})
        EXPECT_EQ(node->registry, &registry);

    auto* late = new NamedNode("late");
    root.add(late);  // a child added under a hosted node joins the registry
    EXPECT_EQ(late->registry, &registry);
    EXPECT_EQ(registry.getCount(), 4);

    child->setRegistry(nullptr);  // the child's subtree and its following sibling leave
    EXPECT_EQ(grandchild->registry, nullptr);
    EXPECT_EQ(late->registry, nullptr);
    // Leaving spreads downward and to later siblings but not up to the parent, so the root remains
    // as the single entry.
    EXPECT_EQ(root.registry, &registry);
    EXPECT_EQ(registry.getCount(), 1);
}

TEST(Tree, CopyIsAnUnlinkedRegisteredNode) {
    QV_ObjectRegistry registry{8};
    NamedNode root("root");
    root.add(new NamedNode("child"));
    root.setRegistry(&registry);
    // The links are not copied. If they were, two nodes would own the same child and both would
    // delete it.
    QV_Tree copy(root);
    EXPECT_EQ(copy.registry, &registry);
    EXPECT_EQ(copy.firstChild, nullptr);
    // The root, its child and the copy are registered. The copy brings no second child with it.
    EXPECT_EQ(registry.getCount(), 3);
    QV_Object plain(&registry);
    // A tree node can be made from a plain object: it joins the same registry but has its own
    // default name.
    QV_Tree fromObject(plain);
    EXPECT_EQ(fromObject.registry, &registry);
    EXPECT_STREQ(fromObject.getName(), "Tree Object");
    EXPECT_STREQ(plain.getName(), "Object");
}

}  // namespace QV_TreeTests
