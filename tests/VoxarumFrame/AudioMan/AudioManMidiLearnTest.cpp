// The audio manager's learn targets, assignment edits and control-change entry.

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"

namespace AudioManMidiLearnTests {

namespace {

using AudioManMidiLearn = AudioManFixture;

TEST_F(AudioManMidiLearn, EditsSaveEvenWithoutAssignmentsAndTargetsFollowTheListRules) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    ASSERT_NE(man.store(), nullptr);
    const int before = man.store()->writes;
    // Both edits write the store although there is nothing to clear or remove, hence two more
    // writes.
    man.clearMidiAssigns();
    man.removeMidiAssign(3);
    EXPECT_EQ(man.store()->writes, before + 2);

    // Setting replaces the list with one target, and -1 empties it. Adding appends up to eight
    // targets, so the ninth of the nine below is dropped without an error.
    man.setMidiLearnTarget(4);
    EXPECT_EQ(man.getMidiLearnTargetCount(), 1);
    man.setMidiLearnTarget(-1);
    EXPECT_EQ(man.getMidiLearnTargetCount(), 0);
    for (int i = 0; i < 9; ++i) man.addMidiLearnTarget(i);
    EXPECT_EQ(man.getMidiLearnTargetCount(), 8);
    man.clearMidiLearnTargets();
    EXPECT_EQ(man.getMidiLearnTargetCount(), 0);

    // The value 3 becomes the current bank at once.
    man.processMidiController(0, 0, 3, 0);
    EXPECT_EQ(man.getCurrentMidiBank(), 3);
    EXPECT_TRUE(log.contains("MidiBankSelect 3"));
}

}  // namespace

}  // namespace AudioManMidiLearnTests
