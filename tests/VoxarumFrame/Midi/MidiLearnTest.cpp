// Learn targets, MIDI learn and the pairing of 14-bit controllers.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/VoxarumFrame/Midi/MidiControllerHostFake.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Midi/QV_MidiControllerPath.h"

namespace {

struct MidiLearnTest : ::testing::Test {
    MidiControllerHostFake host;
    MidiAssignMap map;
    QV_MidiControllerPath path{host};
    int p = 0, q = 0;

    void SetUp() override {
        path.setMap(&map);
        p = host.add("P", 1, 0, 1);
        q = host.add("Q", 1, 0, 1);
        // MidiL holds the mode and MidiT the type that a learned record gets, which is why these
        // tests expect mode 1 and type 2.
        host.values[MidiControllerHostFake::kMidiL] = 1;
        host.values[MidiControllerHostFake::kMidiT] = 2;
    }
};

// Index -1 empties the list through setLearnTarget but is ignored by addLearnTarget. The list
// holds eight: after nine additions slot 7 holds 8, and the ninth target is dropped.
TEST(MidiLearnTargets, ListRules) {
    MidiControllerHostFake host;
    QV_MidiControllerPath path{host};
    path.setLearnTarget(5);
    EXPECT_EQ(path.getLearnTargetCount(), 1);
    path.setLearnTarget(-1);
    EXPECT_EQ(path.getLearnTargetCount(), 0);
    path.addLearnTarget(-1);
    EXPECT_EQ(path.getLearnTargetCount(), 0);
    for (int i = 1; i <= 9; ++i) path.addLearnTarget(i);
    EXPECT_EQ(path.getLearnTargetCount(), 8);
    EXPECT_EQ(path.getLearnTarget(7), 8);
}

// One message serves all waiting targets: p and q each get a record for controller 7, and the list
// is then empty. The record stores channel 4 as 5, while the log keeps the number that process was
// given.
TEST_F(MidiLearnTest, TwoTargetsLearnOneControllerAndADuplicateIsRefused) {
    LogCapture log;
    path.addLearnTarget(p);
    path.addLearnTarget(q);
    path.process(4, 7, 126, 0);
    EXPECT_EQ(path.getLearnTargetCount(), 0);
    ASSERT_EQ(map.getNumberOfMIDIassigns(), 2);
    const MidiAssignRecord& first = map.getAssigns()[0];
    EXPECT_EQ(first.channel, 5);
    EXPECT_EQ(first.controller, 7);
    EXPECT_EQ(first.parameterId, p);
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.pageBound, 0);
    EXPECT_EQ(map.getAssigns()[1].parameterId, q);
    EXPECT_TRUE(log.contains("Midi Learning " + std::to_string(p)));
    EXPECT_TRUE(log.contains("ch 4, cc 7, page 0, mode 1, type 2, parameter " + std::to_string(p)));
    EXPECT_TRUE(log.contains("updated timestamp for last MIDI learn"));
    // The learned assignments drive at once.
    EXPECT_EQ(host.values[p], 1.0f);
    EXPECT_TRUE(path.takeSavePending());
    // Taking the flag clears it, so one learn asks for one save.
    EXPECT_FALSE(path.takeSavePending());

    log.clear();
    path.addLearnTarget(p);
    path.addLearnTarget(q);
    path.process(4, 7, 5, 0);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 2);
    EXPECT_TRUE(log.contains("MIDI assign not added because controller is already used"));
}

// Mode 0 and missing settings both end the learn without a record, yet the target is gone and a
// save is still pending.
TEST_F(MidiLearnTest, ModeZeroOrMissingSettingsLearnNothingButConsumeTheTarget) {
    host.values[MidiControllerHostFake::kMidiL] = 0;
    path.setLearnTarget(p);
    path.process(0, 7, 1, 0);
    // Back to mode 1, so that only the missing settings can stop the second try.
    host.values[MidiControllerHostFake::kMidiL] = 1;
    host.learnSettings = false;
    path.setLearnTarget(p);
    path.process(0, 7, 1, 0);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 0);
    EXPECT_EQ(path.getLearnTargetCount(), 0);
    EXPECT_TRUE(path.takeSavePending());
}

// Once the map has pages, a learned record takes the host's current page and is bound to it;
// without pages, as in the first learn test, pageBound stays 0.
TEST_F(MidiLearnTest, PagesOfTheMapMakeLearnedRecordsPageBound) {
    map.parseText("Page1:Main, 0, 2, 0, 0\nPage2:Two, 1, 0, 0, 0\n", nullptr);
    host.page = 2;
    path.setLearnTarget(p);
    path.process(0, 7, 1, 0);
    ASSERT_EQ(map.getNumberOfMIDIassigns(), 1);
    EXPECT_EQ(map.getAssigns()[0].page, 2);
    EXPECT_EQ(map.getAssigns()[0].pageBound, 1);
}

TEST_F(MidiLearnTest, LearningWaitsWhileTheEditorHoldsTheMap) {
    path.addLearnTarget(p);
    {
        MidiAssignMap::Edit editor(map);
        // The join stands inside the edit's scope, so process runs entirely while the map is held.
        // If process waited for the edit to end, the join would never return; instead it gives up
        // and keeps the target for a later message.
        std::thread audio([&] { path.process(0, 7, 1, 0); });
        audio.join();
    }
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 0);
    EXPECT_EQ(path.getLearnTargetCount(), 1);
    path.process(0, 7, 1, 0);
    EXPECT_EQ(map.getNumberOfMIDIassigns(), 1);
}

// Controller 39 is 7 + 32, the lower half of 7. Arriving 5 ms after the learn on the learned
// channel, it turns the record into type 3; on channel 1 it neither pairs nor ends the wait.
TEST_F(MidiLearnTest, PartnerWithinTenMillisecondsMakesAFourteenBitAssignment) {
    LogCapture log;
    host.now = 1.0;
    path.setLearnTarget(p);
    path.process(0, 7, 1, 0);
    host.now = 1.005;
    path.process(1, 39, 0, 0);  // another channel: still waiting
    EXPECT_TRUE(path.isPairingPending());
    path.process(0, 39, 0, 0);
    EXPECT_TRUE(log.contains("checking for 14 bit midi cc!"));
    EXPECT_TRUE(log.contains("14 bit midi cc detected!"));
    EXPECT_EQ(map.getAssigns()[0].type, 3);
    EXPECT_FALSE(path.isPairingPending());

    // Now 7 gives the upper bits and 39 the lower: 64 · 128 + 0 = 8192 of 16128, about 0.508.
    path.process(0, 7, 64, 0);
    path.process(0, 39, 0, 0);
    EXPECT_FLOAT_EQ(host.values[p], 64.0f * 128 / 16128);
}

// 20 ms is past the limit, so the partner ends the wait and the type stays 2.
TEST_F(MidiLearnTest, LatePartnerStopsTheWaitAndTheAssignmentStaysSevenBit) {
    LogCapture log;
    host.now = 1.0;
    path.setLearnTarget(p);
    path.process(0, 7, 1, 0);
    host.now = 1.02;
    path.process(0, 39, 0, 0);
    EXPECT_TRUE(log.contains("stop waiting for 14 bit cc. time passed since last learn"));
    EXPECT_EQ(map.getAssigns()[0].type, 2);
    EXPECT_FALSE(path.isPairingPending());
}

}  // namespace
