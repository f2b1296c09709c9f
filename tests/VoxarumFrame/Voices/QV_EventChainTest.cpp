/*
 * Drives a chain of three recording links and compares the journal they share with the expected
 * order of calls. MIDI events go through the chain in two phases, first the record to the links
 * and then, if none claimed it, the plain values. Gates work differently: a link gets its record
 * and its values before the next link is reached, and a claim silences the values for that link
 * alone. The tests differ in which link claims and in whether delivery starts at the first link or
 * behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Voices/QV_GateEventChain.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Midi/QV_MidiEventChain.h"

namespace QV_EventChainTests {

namespace {
// A link that records what it sees and claims the records it is told to.
class RecordingLink : public QV_MidiEventChain, public QV_GateEventChain {
public:
    // The journal is held by reference and shared by the links, so one vector shows the order of
    // calls across the whole chain.
    RecordingLink(std::string linkName, std::vector<std::string>& journal) : name(std::move(linkName)), log(journal) {}

    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override {
        log.push_back(name + ":record");
        return claims;
    }
    void handleEventValues(int32_t type, int32_t id, int32_t timestamp, float field1, float field2) override {
        log.push_back(name + ":values t" + std::to_string(timestamp));
    }
    bool handleGate(QV_GateEvent& gate, QV_ProcessBlock*) override {
        log.push_back(name + ":gate v" + std::to_string(gate.voice));
        return claims;
    }
    // Rewrites voice and pitch on purpose. Whether the next link sees the 99 tells if it was
    // handed a copy or the same variables.
    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch, QV_ProcessBlock*) override {
        log.push_back(name + ":gateValues v" + std::to_string(*voice) + " s" + std::to_string(*state));
        *voice = 99;  // a copy: the links behind must not see it
        *pitch = -1.0f;
    }

    std::string name;
    std::vector<std::string>& log;
    bool claims = false;
};

struct ThreeLinks : ::testing::Test {
    ThreeLinks() {
        a.nextEventLink = &b;
        b.nextEventLink = &c;
        a.nextGateLink = &b;
        b.nextGateLink = &c;
    }
    // Declared before the links because they keep a reference to it: members are built in this
    // order and destroyed in reverse, so the journal outlives them.
    std::vector<std::string> journal;
    RecordingLink a{"a", journal}, b{"b", journal}, c{"c", journal};
    QV_MidiEvent event{QVET_Note, 0, 60.0f, 100.0f, 16};
};
}  // namespace

TEST_F(ThreeLinks, UnclaimedRecordReachesEveryLinkTwice) {
    int32_t timestamp = 16;
    EXPECT_FALSE(QV_MidiEventChain::deliver(&a, event, timestamp));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:record", "b:record", "c:record", "a:values t16", "b:values t16",
                                                 "c:values t16"}));
}

TEST_F(ThreeLinks, AClaimedRecordStopsTheValuesPhaseForEveryLink) {
    b.claims = true;
    int32_t timestamp = 16;
    EXPECT_TRUE(QV_MidiEventChain::deliver(&a, event, timestamp));
    // The link c still gets the record after b has claimed it; a claim cancels the second phase
    // and doesn't cut the first one short.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:record", "b:record", "c:record"}));
}

TEST_F(ThreeLinks, ProducedEventGoesOnlyToTheLinksBehind) {
    int32_t timestamp = 0;
    // The sender a is left out of both phases, so a link that produces an event doesn't receive it
    // back. The result still reports a claim made further down, as c does next.
    EXPECT_FALSE(a.deliverToNext(event, timestamp));
    EXPECT_EQ(journal, (std::vector<std::string>{"b:record", "c:record", "b:values t0", "c:values t0"}));
    journal.clear();
    c.claims = true;
    EXPECT_TRUE(a.deliverToNext(event, timestamp));
    EXPECT_EQ(journal, (std::vector<std::string>{"b:record", "c:record"}));
}

TEST(EventChain, MissingFirstLinkDropsTheEvent) {
    QV_MidiEvent event;
    int32_t timestamp = 0;
    EXPECT_FALSE(QV_MidiEventChain::deliver(nullptr, event, timestamp));
}

TEST_F(ThreeLinks, GateValuesAreCopiesForUnclaimingLinks) {
    b.claims = true;
    QV_GateEvent gate{.voice = 3, .state = QV_Gate_OnNewStart, .velocity = 0.8f, .note = 60, .channel = 0,
                      .noteId = -1, .pitch = 60.0f};
    // The claim by b removes only b's values entry and isn't reported by the return value here.
    // Since a has written 99 into its copies, c seeing voice 3 shows that the values are taken
    // afresh from the record.
    EXPECT_FALSE(a.receiveGate(gate, nullptr));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:gate v3", "a:gateValues v3 s1", "b:gate v3", "c:gate v3",
                                                 "c:gateValues v3 s1"}));
    EXPECT_EQ(gate.voice, 3);
    EXPECT_EQ(gate.pitch, 60.0f);
}

TEST_F(ThreeLinks, GateValuesPassAlongTheChain) {
    int32_t voice = 2, state = QV_Gate_Release;
    float velocity = 0.5f, pitch = 61.0f;
    // Starts at the values directly, with no record to copy from, and a itself takes part.
    a.receiveGateValues(&voice, &state, &velocity, &pitch, nullptr);
    // Values travel by pointer: a link's rewrite is what the next one sees.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:gateValues v2 s2", "b:gateValues v99 s2", "c:gateValues v99 s2"}));
}

}  // namespace QV_EventChainTests
