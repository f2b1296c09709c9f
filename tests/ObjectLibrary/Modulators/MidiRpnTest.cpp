// Registered-parameter sequences: only a complete pitch-bend-sensitivity sequence on one channel sends a range.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectLibrary/Modulators/QV_MIDI_RPNs.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "support/LogCapture.h"

namespace {

// The link behind the module: records every range it is handed.
struct RangeRecorder : QV_MidiEventChain {
    // Keeps range and channel in step: entry i of one vector belongs to entry i of the other.
    // Other event types pass unrecorded.
    bool handleEvent(QV_MidiEvent& event, int32_t&) override {
        if (event.type == QVET_PitchBendRange) {
            ranges.push_back(event.field1);
            channels.push_back(event.id);
        }
        return true;
    }
    std::vector<float> ranges;
    std::vector<int32_t> channels;
};

struct RpnFixture {
    RpnFixture() { rpn.nextEventLink = &recorder; }

    // Sends controller `number` with MIDI value `value` (0-127); returns whether the module claimed it.
    bool cc(int32_t number, int32_t value, int32_t channel = 0) {
        // Events carry the value as a fraction, so 64 travels as 64 / 127 and the module has to
        // turn it back into a whole number.
        QV_MidiEvent e(QVET_Controller, channel, static_cast<float>(number), value / 127.0f, 0);
        e.controller = number;
        e.channel = channel;
        e.value = value / 127.0;
        int32_t stamp = 0;
        return rpn.handleEvent(e, stamp);
    }

    QV_MIDI_RPNs rpn{nullptr, "RPNs: RPNs"};
    RangeRecorder recorder;
};

TEST(MidiRpns, StartsWithTheNullNumberSelected) {
    RpnFixture f;
    EXPECT_EQ(f.rpn.flags & QV_MIDI_RPNs::kFlags, QV_MIDI_RPNs::kFlags);
    EXPECT_EQ(f.rpn.getParameterSize(), 0);
    EXPECT_EQ(f.rpn.getStateSize(), 0);
    LogCapture log;
    // Data entry without a selected number is neither stored nor logged: dataMsb stays at -1.
    EXPECT_FALSE(f.cc(6, 12));
    EXPECT_TRUE(f.recorder.ranges.empty());
    EXPECT_EQ(f.rpn.dataMsb, -1);
    EXPECT_EQ(log.text(), "");
}

TEST(MidiRpns, SendsPitchBendRangeAfterEveryDataEntry) {
    RpnFixture f;
    LogCapture log;
    // Number 0/0 selects the pitch bend range. Controller 6 then sends the whole part at once
    // (2.0), and controller 38 sends again with its hundredths added: 2 + 50 / 100 = 2.5.
    for (int32_t number : {101, 100}) EXPECT_FALSE(f.cc(number, 0));
    EXPECT_FALSE(f.cc(6, 2));
    EXPECT_FALSE(f.cc(38, 50));
    ASSERT_EQ(f.recorder.ranges.size(), 2u);
    EXPECT_FLOAT_EQ(f.recorder.ranges[0], 2.0f);
    EXPECT_FLOAT_EQ(f.recorder.ranges[1], 2.5f);
    EXPECT_EQ(f.recorder.channels[1], 0);
    for (const char* piece : {"RPN_MSB 0", "RPN_LSB 0", "Value_MSB 2", "Value_LSB 50",
                              "QV_MIDI_RPNs sends Pitch Bend Range 2.5"})
        EXPECT_TRUE(log.contains(piece)) << piece;
}

TEST(MidiRpns, NonRegisteredControllersDoNotDisturbTheSequence) {
    RpnFixture f;
    f.cc(101, 0);
    f.cc(100, 0);
    // Controllers 99 and 98 come between selection and data entry; the 0/0 selection must outlast
    // them for the 7 to be sent.
    f.cc(99, 1);
    f.cc(98, 2);
    f.cc(6, 7);
    ASSERT_EQ(f.recorder.ranges.size(), 1u);
    EXPECT_FLOAT_EQ(f.recorder.ranges[0], 7.0f);
}

TEST(MidiRpns, OtherNumbersSendNothing) {
    RpnFixture f;
    f.cc(101, 0);
    f.cc(100, 1);  // fine tuning
    f.cc(6, 64);
    EXPECT_TRUE(f.recorder.ranges.empty());
    // The data value is stored although the selected number 0/1 sends no range.
    EXPECT_EQ(f.rpn.dataMsb, 64);
}

TEST(MidiRpns, ChannelSwitchMidSequenceWarnsAndStartsOver) {
    RpnFixture f;
    f.cc(101, 0, 1);
    f.cc(100, 0, 1);
    LogCapture log;
    // The selection made on channel 1 must not be applied to channel 2, so both halves go back to
    // -1. The 12 itself is kept as the new channel's data.
    f.cc(6, 12, 2);
    EXPECT_TRUE(log.contains(
        "Warning: MIDI RPN sequence started on channel 2 but wasn't yet finished on channel 1"));
    EXPECT_TRUE(f.recorder.ranges.empty());
    EXPECT_EQ(f.rpn.channel, 2);
    EXPECT_EQ(f.rpn.rpnMsb, -1);
    EXPECT_EQ(f.rpn.rpnLsb, -1);
    EXPECT_EQ(f.rpn.dataMsb, 12);
}

TEST(MidiRpns, FirstSelectionOnAnotherChannelSwitchesQuietly) {
    RpnFixture f;
    LogCapture log;
    // No half of a number is selected yet, so the change of channel loses nothing and needs no
    // warning. The halves also arrive in reverse order here, and the range is still sent.
    f.cc(100, 0, 3);
    f.cc(101, 0, 3);
    EXPECT_FALSE(log.contains("Warning"));
    f.cc(6, 24, 3);
    ASSERT_EQ(f.recorder.ranges.size(), 1u);
    EXPECT_EQ(f.recorder.channels[0], 3);
}

TEST(MidiRpns, RoundsHalfValuesUp) {
    RpnFixture f;
    // Built by hand, since cc() takes whole values and cannot produce a half: 0.5 * 127 = 63.5,
    // which must become 64.
    QV_MidiEvent e(QVET_Controller, 0, 101, 0.5f, 0);
    e.controller = 101;
    e.value = 0.5;
    int32_t stamp = 0;
    f.rpn.handleEvent(e, stamp);
    EXPECT_EQ(f.rpn.rpnMsb, 64);
}

}  // namespace
