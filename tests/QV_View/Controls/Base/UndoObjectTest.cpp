/*
 * Builds a small history of undo steps and checks which steps the static tree walks reach and in
 * what order. Sub-steps hang below a step through add, and later steps follow it through
 * appendSibling. Each walk takes a flag: true stays with the given step and its sub-steps, false
 * goes on to the later steps too. The steps write their calls into one shared journal, which the
 * tests compare with the expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/Objects/QV_UndoObject.h"

namespace UndoObjectTests {

namespace {

// Records every call in a shared journal and reports a change on commit when told to.
class JournalStep : public QV_UndoObject {
public:
    // Keeps a reference to the journal, which must therefore outlive the step.
    JournalStep(const char* name, std::vector<std::string>& journal, bool changes = false)
        : QV_UndoObject(name), journal_(journal), changes_(changes) {}
    void beginStep() override { journal_.push_back(std::string("begin ") + getName()); }
    bool commit() override {
        journal_.push_back(std::string("commit ") + getName());
        return changes_;
    }
    void undo() override { journal_.push_back(std::string("undo ") + getName()); }
    void redo() override { journal_.push_back(std::string("redo ") + getName()); }

private:
    std::vector<std::string>& journal_;
    bool changes_;
};

// History: s1 (with sub-steps c1, c2; c1 with sub-step g), then s2 and s3 as later steps.
struct History {
    History() {
        s1->add(c1);
        s1->add(c2);
        c1->add(g);
        s1->appendSibling(s2);
        s1->appendSibling(s3);
    }
    // Only the first step is deleted; the others are attached to it. This runs before the members
    // are destroyed, so the journal still exists then.
    ~History() { delete s1; }
    // Declared before the steps, because members are initialised in this order and each step takes
    // a reference to it.
    std::vector<std::string> journal;
    JournalStep* s1 = new JournalStep("s1", journal);
    JournalStep* c1 = new JournalStep("c1", journal);
    JournalStep* c2 = new JournalStep("c2", journal, true);
    JournalStep* g = new JournalStep("g", journal);
    JournalStep* s2 = new JournalStep("s2", journal);
    JournalStep* s3 = new JournalStep("s3", journal);
};

using Journal = std::vector<std::string>;

TEST(UndoObject, NewStepIsDoneWithoutViewManager) {
    QV_UndoObject step("Change Parameter");
    EXPECT_TRUE(step.isDone());
    EXPECT_STREQ(step.getName(), "Change Parameter");
    EXPECT_EQ(step.getGuiHost(), nullptr);
    EXPECT_EQ(step.getNumber(), 0);
    EXPECT_FALSE(step.commit());
}

TEST(UndoObject, WalksVisitStepSubStepsThenLaterSteps) {
    History h;
    // Depth first: g, the sub-step of c1, comes before c2. The flag keeps s2 and s3 out.
    QV_UndoObject::beginTree(h.s1, true);
    EXPECT_EQ(h.journal, (Journal{"begin s1", "begin c1", "begin g", "begin c2"}));

    h.journal.clear();
    QV_UndoObject::undoTree(h.s1, false);
    // Undo walks in the same forward order as begin, not in reverse.
    EXPECT_EQ(h.journal, (Journal{"undo s1", "undo c1", "undo g", "undo c2", "undo s2", "undo s3"}));
    for (QV_UndoObject* step : {h.s1, h.c1, h.c2, h.g, h.s2, h.s3}) EXPECT_FALSE(step->isDone()) << step->getName();

    h.journal.clear();
    QV_UndoObject::redoTree(h.s2, true);
    EXPECT_EQ(h.journal, (Journal{"redo s2"}));
    EXPECT_TRUE(h.s2->isDone());
    EXPECT_FALSE(h.s3->isDone());
}

TEST(UndoObject, CommitTreeAsksEveryStepAndReportsAnyChange) {
    History h;
    // The single true from c2 decides the result, yet the steps returning false are all in the
    // journal too.
    EXPECT_TRUE(QV_UndoObject::commitTree(h.s1, true));  // only c2 changes
    EXPECT_EQ(h.journal, (Journal{"commit s1", "commit c1", "commit g", "commit c2"}));
    EXPECT_FALSE(QV_UndoObject::commitTree(h.s2, false));
}

TEST(UndoObject, FindLastDoneAndFirstUndone) {
    History h;
    // New steps count as done, so the last of the later steps is found at once and nothing is
    // undone.
    EXPECT_EQ(QV_UndoObject::findLastDone(h.s1), h.s3);
    EXPECT_EQ(QV_UndoObject::findFirstUndone(h.s1), nullptr);

    QV_UndoObject::undoTree(h.s3, true);
    EXPECT_EQ(QV_UndoObject::findLastDone(h.s1), h.s2);
    EXPECT_EQ(QV_UndoObject::findFirstUndone(h.s1), h.s3);

    QV_UndoObject::undoTree(h.s1, false);
    EXPECT_EQ(QV_UndoObject::findLastDone(h.s1), nullptr);
    EXPECT_EQ(QV_UndoObject::findFirstUndone(h.s1), h.s1);

    // Redoes s1 with its sub-steps and stops before s2. The last done step is then s1 and not g,
    // although g is done as well.
    QV_UndoObject::redoTree(QV_UndoObject::findFirstUndone(h.s1), true);
    EXPECT_EQ(QV_UndoObject::findLastDone(h.s1), h.s1);
    EXPECT_TRUE(h.g->isDone());
}

}  // namespace

}  // namespace UndoObjectTests
