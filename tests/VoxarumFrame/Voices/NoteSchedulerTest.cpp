// The arpeggiator's event store: minimum note length, fixed pools and the cycle guard of its reset.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"

namespace NoteSchedulerTests {

namespace {

using Node = note_scheduler::Node;

// Unused nodes stay linked in the list with key -1, so the walk has to skip them. The nodes are
// returned as copies, which later calls on the scheduler can't alter.
std::vector<Node> eventsOf(const note_scheduler& s) {
    std::vector<Node> out;
    for (Node* n = s.eventHead(); n; n = n->next)
        if (n->key != -1) out.push_back(*n);
    return out;
}

TEST(NoteScheduler, ANoteLastsAtLeast128Samples) {
    note_scheduler s;
    s.putEvent(60, 100, 1000, 1, 2, 3);
    // This note-off comes 40 samples after its note-on, less than the minimum of 128, so it is
    // stored at 1128. The second pair below is 400 apart and keeps its time of 2400.
    s.putEvent(60, 0, 1040, 1, 2, 3);
    auto events = eventsOf(s);
    ASSERT_EQ(events.size(), 2u);
    // Picks the note-off by its velocity of 0, so the test doesn't depend on the order of the
    // list.
    const Node& off = events[0].velocity == 0 ? events[0] : events[1];
    EXPECT_EQ(off.time, 1000 + 128);
    EXPECT_EQ(off.values[2], 3);
    EXPECT_EQ(s.getNoteOnCount(60), 0);

    s.putEvent(62, 100, 2000, 0, 0, 0);
    s.putEvent(62, 0, 2400, 0, 0, 0);
    bool found = false;
    for (const Node& n : eventsOf(s))
        if (n.key == 62 && n.velocity == 0) found = n.time == 2400;
    EXPECT_TRUE(found);
}

TEST(NoteScheduler, RepeatedNoteOnsAreAllStoredAndCounted) {
    note_scheduler s;
    s.putEvent(60, 100, 0, 0, 0, 0);
    s.putEvent(60, 90, 10, 0, 0, 0);
    EXPECT_EQ(eventsOf(s).size(), 2u);
    EXPECT_EQ(s.getNoteOnCount(60), 2);
}

TEST(NoteScheduler, A65thNoteOnIsDroppedWhenThePoolIsFull) {
    note_scheduler s;
    // Keys 0 to 64 make 65 note-ons for 64 places. The last one, key 64, is missing afterwards, so
    // a full pool keeps what it has and refuses the newcomer.
    for (int32_t k = 0; k < 65; ++k) s.putEvent(k, 100, k, 0, 0, 0);
    auto events = eventsOf(s);
    EXPECT_EQ(events.size(), 64u);
    for (const Node& n : events) EXPECT_NE(n.key, 64);
    EXPECT_FALSE(s.isBusy());
}

TEST(NoteScheduler, TimesGoingBackwardsAreLoggedAndKept) {
    note_scheduler s;
    LogCapture log;
    s.putEvent(60, 100, 500, 0, 0, 0);
    s.putEvent(61, 100, 200, 0, 0, 0);
    EXPECT_TRUE(log.contains("note_scheduler::putEvent lastTimeSlice 500 > inTimeStamp 200"));
    EXPECT_EQ(eventsOf(s).size(), 2u);
}

TEST(NoteScheduler, ResetStopsWalkingACorruptedList) {
    // A node in the middle of each list is tied back to its head.
    for (bool heldList : {false, true}) {
        note_scheduler s;
        LogCapture log;
        Node* head = heldList ? s.heldHead() : s.eventHead();
        // Even a fresh scheduler has its pool linked up, so ten steps from the head reach a real
        // node.
        Node* middle = head;
        for (int k = 0; k < 10; ++k) middle = middle->next;
        Node* next = middle->next;
        middle->next = head;
        s.reset();
        EXPECT_TRUE(log.contains(heldList ? "circular, again! -" : "circular queue - tweak for thread safety"));
        // The saved link goes back so that the list is whole again before the scheduler is
        // destroyed.
        middle->next = next;
    }
}

TEST(NoteScheduler, PedalAndMaximumVoices) {
    note_scheduler s;
    EXPECT_EQ(s.getPedalState(), 0);
    s.setPedal(true, 0);
    EXPECT_TRUE(s.isPedalDown());
    s.setPedal(false, 0);
    // Releasing the pedal leads to state 2, not back to 0; reset() is what returns it to 0 below.
    EXPECT_EQ(s.getPedalState(), 2);
    s.setMaxVoices(16);
    EXPECT_EQ(s.getMaxVoices(), 16);
    s.setMaxVoices(40);
    // A request above the limit is lowered to 24 and not refused.
    EXPECT_EQ(s.getMaxVoices(), 24);
    s.reset();
    EXPECT_EQ(s.getPedalState(), 0);
}

}  // namespace

}  // namespace NoteSchedulerTests
