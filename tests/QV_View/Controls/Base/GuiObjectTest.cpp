/*
 * Checks the object tree that GUI objects form: flags and numbers at construction, name storage,
 * searches, status changes and the printed listing. The tree tests share SearchTree, which holds
 * two nodes called "target" at different depths, so the node a search returns reveals its visiting
 * order. Each test builds its own tree, so flag changes do not carry over.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "QV_View/Objects/QV_GuiObject.h"
#include "tests/QV_View/Drawing/ViewManStandIn.h"
#include "support/LogCapture.h"

namespace GuiObjectTests {

namespace {

// Returns a heap object that the caller owns until it is added to a tree; SearchTree deletes only
// its root.
QV_GuiObject* named(const char* name) {
    auto* object = new QV_GuiObject();
    object->setName(name);
    return object;
}

// root
//   a
//     a1
//       target   (grandchild of a)
//   target       (later sibling of a: must lose against the grandchild)
//   b
struct SearchTree {
    // The member initialisers below have created all the nodes before this body runs. The order of
    // the add calls fixes the sibling order a, target, b that the tests rely on.
    SearchTree() {
        root->add(a);
        a->add(a1);
        a1->add(deep);
        root->add(shallow);
        root->add(named("b"));
    }
    ~SearchTree() { delete root; }
    QV_GuiObject* root = named("root");
    QV_GuiObject* a = named("a");
    QV_GuiObject* a1 = named("a1");
    QV_GuiObject* deep = named("target");
    QV_GuiObject* shallow = named("target");
};

TEST(GuiObject, ConstructionTakesFlagsAndTheViewManagersNumber) {
    ViewManStandIn host;
    QV_GuiObject first(&host);
    QV_GuiObject second(&host);
    QV_GuiObject orphan;

    EXPECT_EQ(first.getFlags(), 0x100400u);
    EXPECT_TRUE(first.isActive());
    EXPECT_TRUE(first.isAlive());
    EXPECT_STREQ(first.getName(), "");
    // Numbers are consecutive within one host; an object without a host keeps 0.
    EXPECT_EQ(second.getNumber(), first.getNumber() + 1);
    EXPECT_EQ(orphan.getNumber(), 0);
    EXPECT_EQ(orphan.getGuiHost(), nullptr);

    second.setNumberedName("Knob");
    EXPECT_EQ(std::string(second.getName()), "Knob " + std::to_string(second.getNumber()));
    second.setNumberedName("A prefix far longer than any name field");
    // The cut at 31 characters applies to the finished text, so a long prefix pushes the number
    // out entirely.
    EXPECT_EQ(std::string(second.getName()), "A prefix far longer than any na");
}

TEST(GuiObject, NamesAreCutTo31Characters) {
    QV_GuiObject object;
    const std::string forty(40, 'x');
    object.setName(forty);
    EXPECT_EQ(std::string(object.getName()), forty.substr(0, 31));
    object.setName("");
    EXPECT_STREQ(object.getName(), "");
    object.setName(static_cast<const char*>(nullptr));
    EXPECT_STREQ(object.getName(), "");
}

TEST(GuiObject, SearchesVisitTheSubtreeBeforeFollowingSiblings) {
    SearchTree tree;
    EXPECT_EQ(QV_GuiObject::findObjectByName(tree.root, "target"), tree.deep);
    EXPECT_EQ(tree.root->findByName("target"), tree.deep);
    // Starting at a still finds b, because the static search goes on to the siblings that follow
    // its start node.
    EXPECT_EQ(QV_GuiObject::findObjectByName(tree.a, "b"), tree.root->firstChild->next->next);
    EXPECT_EQ(QV_GuiObject::findObjectByName(tree.root, "targe"), nullptr);
    EXPECT_EQ(QV_GuiObject::findObjectByName(tree.root, std::string(40, 'a').c_str()), nullptr);

    // Only the first 3 characters of the text count, so "tarXXX" searches for "tar".
    EXPECT_EQ(tree.root->findByNamePrefix("tarXXX", 3), tree.deep);
    EXPECT_EQ(tree.root->findByNamePrefix("a1", 0), tree.a1);  // 0: the whole text
    EXPECT_EQ(tree.root->findByNamePrefix("a2", 0), nullptr);
}

TEST(GuiObject, StatusFlagsFollowTheSubtreeAndOnlyRecursivelyTheSiblings) {
    SearchTree tree;
    // The first argument drives bit 0x100000, read by isActive; the second sets 0x200000, which
    // makes isAlive false. The third extends the change from the subtree to the following
    // siblings, but not to the parent.
    tree.a->setStatusFlags(false, true, false);
    EXPECT_EQ(tree.a->getFlags() & 0x300000u, 0x200000u);
    EXPECT_FALSE(tree.a->isAlive());
    EXPECT_FALSE(tree.a->isUsable());
    EXPECT_FALSE(tree.deep->isActive());  // the subtree follows
    EXPECT_TRUE(tree.shallow->isActive());  // not the siblings
    EXPECT_EQ(tree.a->getFlags() & 0x400u, 0x400u);  // other bits stay

    tree.a->setStatusFlags(true, true, true);
    EXPECT_TRUE(tree.deep->isActive());
    EXPECT_FALSE(tree.shallow->isAlive());  // now the siblings too
    EXPECT_TRUE(tree.root->isAlive());
}

TEST(GuiObject, PrintTreeLogsEveryNodeInSearchOrder) {
    SearchTree tree;
    LogCapture log;
    tree.root->printTree();
    std::vector<std::string> names;
    std::istringstream lines(log.text());
    for (std::string line; std::getline(lines, line);) {
        // Each line must read as name, " @ ", then text with at least one hexadecimal digit. Only
        // the name is compared, as the rest may differ between runs.
        const size_t at = line.find(" @ ");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_NE(line.find_first_of("0123456789ABCDEF", at + 3), std::string::npos) << line;
        names.push_back(line.substr(0, at));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "target", "target", "b"}));
}

}  // namespace

}  // namespace GuiObjectTests
