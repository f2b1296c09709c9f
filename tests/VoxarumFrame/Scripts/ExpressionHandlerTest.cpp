// The per-note expression store: wildcards, id matching, global values, pruning and overflow.
#include <gtest/gtest.h>

#include "VoxarumFrame/Scripts/ExpressionHandler.h"

namespace ExpressionHandlerTests {

namespace {

TEST(ExpressionHandler, LookupMatchesIdsNotesChannelsAndWildcards) {
    ExpressionHandler h;
    h.setDefault(0.5);
    h.setExpression(60, 0, 7, 0, 0.9);    // note id 7 only
    h.setExpression(62, -1, -1, 0, 0.3);  // note 62 on any channel
    EXPECT_DOUBLE_EQ(h.lookup(60, 0, 7, 1), 0.9);
    EXPECT_DOUBLE_EQ(h.lookup(60, 0, 8, 1), 0.5);  // same note, other id
    EXPECT_DOUBLE_EQ(h.lookup(62, 5, -1, 1), 0.3);
    EXPECT_DOUBLE_EQ(h.lookup(61, 0, -1, 1), 0.5);

    h.setExpression(-1, -1, -1, 2, 0.1);  // global: replaces everything
    EXPECT_EQ(h.count(), 1);
    EXPECT_DOUBLE_EQ(h.lookup(60, 0, 7, 3), 0.1);
}

TEST(ExpressionHandler, NewValuesReplaceTheirKeyAndStaleEntriesGo) {
    ExpressionHandler h;
    h.setExpression(60, 0, -1, 0, 1.0);
    h.setExpression(60, 0, -1, 1, 2.0);  // same note and channel: replaced
    EXPECT_EQ(h.count(), 1);
    h.setExpression(61, 0, -1, 10, 3.0);
    EXPECT_EQ(h.lookup(60, 0, -1, 10), 2.0);  // used at 10: stays fresh
    h.setExpression(62, 0, -1, 26, 4.0);      // 61 unused for 16 units: dropped; 60 used 16 units ago too
    EXPECT_EQ(h.count(), 1);
    EXPECT_DOUBLE_EQ(h.lookup(62, 0, -1, 26), 4.0);
    h.setExpression(63, 0, -1, 41, 5.0);  // 15 units later: still kept
    EXPECT_EQ(h.count(), 2);
}

TEST(ExpressionHandler, AFullListDropsItsOldestAndNewestWins) {
    ExpressionHandler h;
    for (int k = 0; k < 70; ++k) h.setExpression(k, 0, -1, 0, double(k));
    EXPECT_EQ(h.count(), ExpressionHandler::kEntries);
    EXPECT_EQ(h.entry(0).note, 6);
    EXPECT_DOUBLE_EQ(h.lookup(69, 0, -1, 0), 69.0);
    EXPECT_DOUBLE_EQ(h.lookup(3, 0, -1, 0), 0.0);
    h.reset();
    EXPECT_EQ(h.count(), 0);
}

TEST(ExpressionHandler, PurgeRemovesOnlyOldEntriesOfTheIdentity) {
    ExpressionHandler h;
    h.setExpression(60, 0, -1, 0, 1.0);
    h.setExpression(61, 0, -1, 5, 2.0);
    h.setExpression(62, 0, -1, 14, 3.0);
    EXPECT_EQ(h.purgeStale(62, 0, -1, 20), 0);  // inserted 6 units ago
    EXPECT_EQ(h.purgeStale(60, 0, -1, 20), 1);
    EXPECT_EQ(h.count(), 2);
    EXPECT_EQ(h.entry(0).note, 61);
}

}  // namespace

}  // namespace ExpressionHandlerTests
