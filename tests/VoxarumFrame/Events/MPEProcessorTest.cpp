// The MPE processor in front of a recording chain link.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/LogCapture.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_MPE_GlobalChannelProcessor.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace MPEProcessorTests {

namespace {

// Keeps a copy of each event that reaches it, in order of arrival, so a test can compare what left
// the processor with what was sent.
struct Recorder : QV_MidiEventChain {
    bool handleEvent(QV_MidiEvent& event, int32_t&) override {
        seen.push_back(event);
        return true;
    }
    std::vector<QV_MidiEvent> seen;
};

// Counts the processor's calls back to its host, so a test can tell one reset request from
// several.
struct Host : QV_IMPEHost {
    void requestReset() override { ++resets; }
    void clearExpressionState() override { ++clears; }
    int resets = 0, clears = 0;
};

struct MPEProcessorTest : ::testing::Test {
    Host host;
    Recorder recorder;
    QV_MPE_GlobalChannelProcessor mpe{nullptr, "MPE: MPE", &host};
    void SetUp() override { mpe.nextEventLink = &recorder; }

    // Every event starts with note 5 and noteId 9 unless told otherwise, values that differ from
    // -1, so a test can see whether the processor cleared them.
    bool send(int32_t type, int32_t channel, double value, int32_t note = 5) {
        QV_MidiEvent event(type, channel, 0.0f, 0.0f, 3);
        event.channel = channel;
        event.note = note;
        event.noteId = 9;
        event.value = value;
        int32_t stamp = 3;
        return QV_MidiEventChain::deliver(&mpe, event, stamp);
    }
};

TEST_F(MPEProcessorTest, OffPassesEverythingUnchanged) {
    send(QVET_PitchWheel, 3, 0.5);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, QVET_PitchWheel);
    EXPECT_EQ(recorder.seen[0].value, 0.5);
    EXPECT_EQ(recorder.seen[0].noteId, 9);
}

TEST_F(MPEProcessorTest, OnMapsMemberChannelsAndCopiesTheGlobalChannel) {
    mpe.parameterChanged(0, 1);
    // Switching on has already sent its own resets down the chain; they are dropped here so that
    // index 0 is the event under test.
    recorder.seen.clear();
    send(QVET_PitchWheel, 3, 0.5);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].type, QVET_MPE_PitchWheel);
    EXPECT_DOUBLE_EQ(recorder.seen[0].value, 0.375);
    // The bend now applies to a whole member channel, so it no longer names a note.
    EXPECT_EQ(recorder.seen[0].note, -1);
    EXPECT_EQ(recorder.seen[0].noteId, -1);
    EXPECT_EQ(recorder.seen[0].channel, 3);

    recorder.seen.clear();
    // A controller on a member channel is consumed: the call reports it as handled, yet nothing
    // reaches the recorder.
    EXPECT_TRUE(send(QVET_Controller, 2, 0.3));
    EXPECT_TRUE(recorder.seen.empty());

    // Channel 0 is the global channel: its event goes out to channels 1 to 15 first and on channel
    // 0 last, 16 in all.
    send(QVET_Sustain, 0, 1.0);
    ASSERT_EQ(recorder.seen.size(), 16u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(recorder.seen[i].channel, i + 1);
    EXPECT_EQ(recorder.seen[15].channel, 0);
}

TEST_F(MPEProcessorTest, StatusParameterRecordAndTexts) {
    const QV_ParameterInfo* record = mpe.getParameterInfo(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->shortName, "Status");
    EXPECT_EQ(record->flags, 0x8080u);
    EXPECT_EQ(record->maxValue, 1.0f);
    const QV_ValueName* list = nullptr;
    ASSERT_EQ(mpe.getValueStringList(0, &list), 2);
    EXPECT_STREQ(list[1], "On");
    EXPECT_EQ(mpe.getParameterInfo(1), nullptr);
    EXPECT_EQ(mpe.getParameterSize(), 4);
    EXPECT_EQ(mpe.getMemberBendRange(), 48.0f);
}

// MPE is never switched on here, yet the event still moves the range from its default of 48 to 24.
TEST_F(MPEProcessorTest, BendRangeFromRpnWhateverTheStatus) {
    LogCapture log;
    send(QVET_PitchBendRange, 1, 24.0);
    EXPECT_EQ(mpe.getMemberBendRange(), 24.0f);
    EXPECT_TRUE(log.contains("MPE Member Channel Pitchbend set to 24"));
}

TEST_F(MPEProcessorTest, SwitchingOnSendsTheResetsOnceAndAsksForOneReset) {
    mpe.parameterChanged(0, 1);
    // Six global resets copied to 15 members, then three per member channel.
    EXPECT_EQ(recorder.seen.size(), 6u * 15 + 3u * 15);
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(host.clears, 1);
    EXPECT_TRUE(mpe.hasStatusChanged());
    // The changed status stays visible until the next process call, which clears it.
    mpe.process(0, 16, nullptr, nullptr);
    EXPECT_FALSE(mpe.hasStatusChanged());
    recorder.seen.clear();
    // Setting the value it already has is no change: no events and no further reset request.
    mpe.parameterChanged(0, 1);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(host.resets, 1);
    // Switching off is a change too, so it asks for the second reset.
    mpe.parameterChanged(0, 0);
    EXPECT_EQ(host.resets, 2);
    EXPECT_FALSE(mpe.isMpeActive());
}

}  // namespace

}  // namespace MPEProcessorTests
