/*
 * Checks the list of deferred items that a context keeps and works through on each run. An item's
 * kind and key decide whether it runs, waits or is dropped, and its answer decides whether it
 * stays for the next run. The tests fill a context with items that write labels into a journal,
 * run it, and compare both the labels written and what remains on the list. The order of each is
 * checked as well as the content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/ViewMan/QV_ViewManContext.h"

namespace DeferredExecTests {

namespace {

using QV_Exec::Item;
using QV_Exec::Kind;
using QV_Exec::Repeat;

// Items that write their label into a shared journal and answer as told.
struct ExecJournal {
    std::vector<std::string> ran;

    // The function keeps a pointer to this journal, so the journal must stay alive and in place as
    // long as its items are used; label and answer are copied. Key 0 serves the kinds that need no
    // key.
    Item item(const std::string& label, Kind kind, uint64_t key = 0, Repeat answer = Repeat::No) {
        return {[this, label, answer](QV_ControlHost*) {
                    ran.push_back(label);
                    return answer;
                },
                key, int32_t(kind)};
    }
};

// An item does not carry its label as data, so the labels are found by running copies of the
// items, which leaves the context's list as it is. The journal is emptied before and after, so
// check what a run recorded before calling this.
std::vector<std::string> labelsOnList(QV_ViewManContext& context, ExecJournal& journal) {
    journal.ran.clear();
    std::vector<QV_Exec::Item> copy = context.getExecs();
    for (Item& item : copy) item.function(nullptr);
    std::vector<std::string> labels = journal.ran;
    journal.ran.clear();
    return labels;
}

}  // namespace

// i1 is dropped unrun because i3 comes later with the same key. i4 runs although its release i5
// stands behind it, and i5 is used up. i6 has no release for its key, so it stays without running.
// The others stay because they answer Yes.
TEST(DeferredExec, TheWorkedRunRunsTheLastOfAKeyAndReleasedItemsAndKeepsTheRestInOrder) {
    QV_ViewManContext context;
    ExecJournal journal;
    const uint64_t k = 1, r = 2, s = 3;
    context.addExec(journal.item("i1", Kind::LastOfKey, k));
    context.addExec(journal.item("i2", Kind::Always, 0, Repeat::Yes));
    context.addExec(journal.item("i3", Kind::LastOfKey, k, Repeat::Yes));
    context.addExec(journal.item("i4", Kind::WhenReleased, r, Repeat::Yes));
    context.addExec(journal.item("i5", Kind::Release, r));
    context.addExec(journal.item("i6", Kind::WhenReleased, s, Repeat::Yes));
    context.runExecs(nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"i2", "i3", "i4"}));
    EXPECT_EQ(labelsOnList(context, journal), (std::vector<std::string>{"i2", "i3", "i4", "i6"}));
}

TEST(DeferredExec, ItemsAppendedDuringARunWaitForTheNextInTheOrderOfTheAppends) {
    QV_ViewManContext context;
    ExecJournal journal;
    Item appending = journal.item("a", Kind::Always, 0, Repeat::Yes);
    // Replaces the function but keeps the kind and key. The new function answers No, so "a" itself
    // leaves the list after adding "b".
    appending.function = [&](QV_ControlHost*) {
        journal.ran.push_back("a");
        context.addExec(journal.item("b", Kind::Always));
        return Repeat::No;
    };
    context.addExec(std::move(appending));
    context.addExec(journal.item("c", Kind::Always, 0, Repeat::Yes));
    context.runExecs(nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"a", "c"}));
    // "b" comes before "c" because it was appended while "a" ran, and "c" was put back only after
    // its own turn.
    EXPECT_EQ(labelsOnList(context, journal), (std::vector<std::string>{"b", "c"}));
}

TEST(DeferredExec, KindsDecideWhatRunsAndWhatStays) {
    // Every item answers Yes, so the number left counts those that ran plus those still waiting.
    // Items that lost to a later one of their key, used-up releases and unknown kinds are not in
    // it.
    const struct {
        const char* name;
        std::vector<std::pair<Kind, uint64_t>> items;  // labelled by position
        std::vector<std::string> ran;
        size_t left;
    } cases[] = {
        {"empty list", {}, {}, 0},
        {"three of one key", {{Kind::LastOfKey, 7}, {Kind::LastOfKey, 7}, {Kind::LastOfKey, 7}}, {"2"}, 1},
        {"waiting without release", {{Kind::WhenReleased, 7}}, {}, 1},
        {"release before the waiter", {{Kind::Release, 7}, {Kind::WhenReleased, 7}}, {"1"}, 1},
        {"release alone is used up", {{Kind::Release, 9}}, {}, 0},
        {"last of key when released", {{Kind::LastOfKeyWhenReleased, 7}, {Kind::LastOfKeyWhenReleased, 7},
                                       {Kind::Release, 7}}, {"1"}, 1},
        {"unknown kinds vanish", {{Kind(5), 0}, {Kind(-1), 0}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QV_ViewManContext context;
        ExecJournal journal;
        for (size_t i = 0; i < c.items.size(); ++i)
            context.addExec(journal.item(std::to_string(i), c.items[i].first, c.items[i].second, Repeat::Yes));
        context.runExecs(nullptr);
        EXPECT_EQ(journal.ran, c.ran);
        EXPECT_EQ(context.getExecs().size(), c.left);
    }
}

TEST(DeferredExec, TheSurvivorOfAKeyRunsAloneOnTheNextRunAndRemovalKeepsTheOthersInOrder) {
    QV_ViewManContext context;
    ExecJournal journal;
    for (int i = 0; i < 3; ++i) context.addExec(journal.item("k" + std::to_string(i), Kind::LastOfKey, 7, Repeat::Yes));
    // The first run drops k0 and k1 for good and keeps k2, so the second run finds k2 alone and
    // runs it again.
    context.runExecs(nullptr);
    context.runExecs(nullptr);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"k2", "k2"}));

    context.addExec(journal.item("a", Kind::WhenReleased, 11));
    context.addExec(journal.item("b", Kind::WhenReleased, 12));
    // Removal goes by the key given to the item. No item has 99, so k2, "a" and "b" all stay; 11
    // then takes out "a" only, from between the other two.
    context.removeExecsOfOwner(99);
    EXPECT_EQ(context.getExecs().size(), 3u);
    context.removeExecsOfOwner(11);
    EXPECT_EQ(labelsOnList(context, journal), (std::vector<std::string>{"k2", "b"}));
}

}  // namespace DeferredExecTests
