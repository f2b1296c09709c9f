// Control changes: engine events, bank select and driving assigned parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/HeapCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/VoxarumFrame/Midi/MidiControllerHostFake.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Midi/QV_MidiControllerPath.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

namespace {

// path is declared last and so destroyed first, while the host and map it was given still exist.
struct ControllerPathTest : ::testing::Test {
    MidiControllerHostFake host;
    MidiAssignMap map;
    std::unique_ptr<QV_MidiControllerPath> path = std::make_unique<QV_MidiControllerPath>(host);

    void SetUp() override { path->setMap(&map); }

    // Records number channels from 1 and keep 0 for any channel, while process counts them from 0.
    // With the default a record therefore answers on all channels.
    void assign(int controller, int parameter, int mode, int kind, int page = 0, int bound = 0, int channel = 0) {
        MidiAssignRecord record;
        record.channel = uint8_t(channel);
        record.controller = uint8_t(controller);
        record.parameterId = parameter;
        record.mode = uint8_t(mode);
        record.type = uint8_t(kind);
        record.page = uint8_t(page);
        record.pageBound = uint8_t(bound);
        MidiAssignMap::Edit edit(map);
        map.addAssign(record);
    }
};

// All three controllers are assigned to p, yet sets stays 0, because these numbers don't go on to
// the assignments. Bank select leaves no event, only the bank number and a log line; 64 gives type
// 10 and 123 gives type 8.
TEST_F(ControllerPathTest, SpecialControllersQueueTheirEventsAndStop) {
    int p = host.add("P", 1, 0, 1);
    assign(64, p, 1, 2);
    assign(123, p, 1, 2);
    assign(0, p, 1, 2);
    LogCapture log;

    path->process(0, 0, 3, 5);
    EXPECT_EQ(host.bank, 3);
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(log.contains("MidiBankSelect 3"));

    path->process(2, 64, 100, 7);
    path->process(2, 123, 0, 8);
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].type, 10);
    EXPECT_EQ(host.events[0].field1, 64.0f);
    EXPECT_EQ(host.events[0].field2, 100.0f);
    EXPECT_EQ(host.events[0].id, 2);
    EXPECT_EQ(host.events[1].type, 8);
    EXPECT_EQ(host.events[1].field1, 123.0f);
    EXPECT_EQ(host.sets, 0);
}

// The order in the queue is checked: the source slot that names controller 1 gives type 19 first,
// then comes type 5 with 127 scaled to 1.0, then the plain controller event of type 3. The
// assignment also writes p, reports it to the host once with code 1 and makes it the last touched
// parameter.
TEST_F(ControllerPathTest, ModWheelQueuesTwoEventsThenDrivesAndSourcesComeFirst) {
    int p = host.add("P", 1, 0, 1);
    assign(1, p, 1, 2);
    host.sources[1] = 1;
    path->process(0, 1, 127, 9);
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].type, 19);
    EXPECT_EQ(host.events[1].type, 5);
    EXPECT_EQ(host.events[1].field1, 1.0f);
    EXPECT_FLOAT_EQ(host.events[1].field2, 1.0f);
    EXPECT_EQ(host.events[2].type, 3);
    EXPECT_EQ(host.values[p], 1.0f);
    ASSERT_EQ(host.hostCalls.size(), 1u);
    EXPECT_EQ(host.hostCalls[0], std::make_pair(1u, uint32_t(p)));
    EXPECT_EQ(host.lastTouched, p);
}

// process takes channels 0 to 15; 16 and -1 are the nearest values outside and queue nothing.
TEST_F(ControllerPathTest, ChannelOutsideTheSixteenIsDropped) {
    path->process(16, 7, 3, 0);
    path->process(-1, 7, 3, 0);
    EXPECT_TRUE(host.events.empty());
}

// A 7-bit value is taken as the upper half of a 14-bit position, v · 128, on a scale that ends at
// 16128. So 126 gives exactly 16128, 127 gives 16256 and is clamped, and 63 gives 8064, the
// middle.
TEST_F(ControllerPathTest, ContinuousSevenBitReachesTheTopAt126) {
    int p = host.add("P", 1, 0, 1);
    assign(7, p, 1, 2);
    path->process(0, 7, 126, 0);
    EXPECT_EQ(host.values[p], 1.0f);
    // Moves the value off the top first, so that the check after 127 proves a new write.
    host.values[p] = 0.5f;
    path->process(0, 7, 127, 0);
    EXPECT_EQ(host.values[p], 1.0f);
    path->process(0, 7, 63, 0);
    EXPECT_FLOAT_EQ(host.values[p], 63.0f * 128 / 16128);
}

// The record's channel 3 is channel 2 for process, so a message on channel 0 leaves p alone.
TEST_F(ControllerPathTest, ChannelOfARecordMustMatchUnlessItIsZero) {
    int p = host.add("P", 1, 0, 1);
    assign(7, p, 1, 2, 0, 0, 3);
    path->process(0, 7, 126, 0);
    EXPECT_EQ(host.values[p], 0.0f);
    path->process(2, 7, 126, 0);
    EXPECT_EQ(host.values[p], 1.0f);
}

// Encoder values are read around 64: 65 is one tick up, 63 one tick down. Ticks add up between
// calls, so nine leave p at 0 and the tenth moves it to 1; the count then starts again for the way
// down.
TEST_F(ControllerPathTest, EncoderOnANarrowRangeNeedsTenTicksPerStep) {
    int p = host.add("P", 0, 0, 3);
    assign(20, p, 1, 1);
    for (int tick = 1; tick <= 9; ++tick) path->process(0, 20, 65, 0);
    EXPECT_EQ(host.values[p], 0.0f);
    path->process(0, 20, 65, 0);
    EXPECT_EQ(host.values[p], 1.0f);
    for (int tick = 1; tick <= 10; ++tick) path->process(0, 20, 63, 0);
    EXPECT_EQ(host.values[p], 0.0f);
}

TEST_F(ControllerPathTest, ModesAndKindsGiveTheirValues) {
    struct Case {
        int mode, kind;
        float lo, hi, x;
        int value;
        float expected;
    };
    // Integer mode takes 64 · 128 / 16128 · 10 = 5.08 to 5. The 7-bit fine mode replaces the
    // fraction, so 3.7 with 64 becomes 3 + 0.50. The semitone positions lie 0.1 apart, from -5.9
    // to -5.9 + 118 · 0.1 = 5.9.
    const Case cases[] = {
        {4, 2, 0, 24, 5, 90, 17},     // octaves: across one boundary, by 12
        {4, 2, 0, 24, 5, 126, 5},     // octaves: past the range keeps the value
        {2, 2, 0, 10, 3, 64, 5},      // integer
        {3, 2, 0, 10, 3.7f, 127, 4},  // fine, 7-bit: integer part plus hundredths
        {3, 2, 0, 10, 3.7f, 64, 3.5f},
        {1, 0, 0, 10, 5, 127, 5},     // Encoder127: 127 is one step down, but 128 / 10 ticks make one step
        {3, 1, 0, 10, 5, 70, 5.06f},  // encoder with the fine step: 6 · 0.01
        {5, 2, -48, 48, 0, 0, -5.9f}, // semitone: first of 119 positions in the octave
        {5, 2, -48, 48, 0, 127, 5.9f},  // and the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind << " v " << c.value);
        // Each row gets its own host, map and path, so ticks and values left by one row can't
        // reach the next.
        MidiControllerHostFake localHost;
        MidiAssignMap localMap;
        QV_MidiControllerPath localPath(localHost);
        localPath.setMap(&localMap);
        int p = localHost.add("P", 1, c.lo, c.hi, c.x);
        MidiAssignRecord record;
        record.controller = 30;
        record.parameterId = p;
        record.mode = uint8_t(c.mode);
        record.type = uint8_t(c.kind);
        {
            MidiAssignMap::Edit edit(localMap);
            localMap.addAssign(record);
        }
        localPath.process(0, 30, c.value, 0);
        EXPECT_NEAR(localHost.values[p], c.expected, 1e-4);
    }
}

// Controller 41 is 9 + 32 and finds the record of 9. With value 10, fine control keeps the upper
// bits and gives 8064 + 10 = 8074, about 50.06; the coarse upper half gives 10 · 128 + 0 = 1280,
// about 7.94.
TEST_F(ControllerPathTest, FineFourteenBitControllersSetTheLowerBitsWithEitherHalf) {
    // A parameter of 0 … 100 at 50 sits at position 8064 (63 · 128): its lower 7 bits are 0.
    const float fine = 8074.0f * 100 / 16128;
    struct Case {
        int mode, controller;
        float expected;
    };
    const Case cases[] = {
        {3, 9, fine},                    // fine: the upper half sets the lower bits too
        {3, 41, fine},                   // and so does the lower half
        {1, 9, 1280.0f * 100 / 16128},   // normal: the upper half sets the upper bits
        {1, 41, fine},                   // the lower half is always fine
        {7, 9, fine},                    // fine on the last touched (non-integer) parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " controller " << c.controller);
        MidiControllerHostFake localHost;
        MidiAssignMap localMap;
        QV_MidiControllerPath localPath(localHost);
        localPath.setMap(&localMap);
        int p = localHost.add("P", 1, 0, 100, 50);
        localHost.lastTouched = p;
        MidiAssignRecord record;
        record.channel = 1;
        record.controller = 9;
        // Mode 7 takes its target from lastTouched, so the record's own id can stay 0.
        record.parameterId = c.mode == 7 ? 0 : p;
        record.mode = uint8_t(c.mode);
        record.type = 3;
        {
            MidiAssignMap::Edit edit(localMap);
            localMap.addAssign(record);
        }
        localPath.process(0, c.controller, 10, 0);
        EXPECT_NEAR(localHost.values[p], c.expected, 1e-4);
    }
}

// With lastTouched at 0, the placeholder, the message sets nothing; once p is last touched, the
// same message drives it.
TEST_F(ControllerPathTest, SelectedModesActOnTheLastTouchedParameter) {
    int p = host.add("P", 1, 0, 10, 2);
    assign(40, 0, 6, 2);
    path->process(0, 40, 127, 0);
    EXPECT_EQ(host.sets, 0);
    host.lastTouched = p;
    path->process(0, 40, 127, 0);
    EXPECT_EQ(host.values[p], 10.0f);
}

// A page-bound record acts only while its page is current and otherwise just logs. An unbound
// record with a page switches the host to that page and writes the value in the same call.
TEST_F(ControllerPathTest, PagedAssignmentsActOnTheirPageOrSwitchToIt) {
    int p = host.add("P", 1, 0, 1);
    int q = host.add("Q", 1, 0, 1);
    assign(7, p, 1, 2, 2, 1);
    LogCapture log;
    host.page = 1;
    path->process(0, 7, 126, 0);
    EXPECT_EQ(host.values[p], 0.0f);
    EXPECT_TRUE(log.contains("if page 2 selected - it is 1"));
    host.page = 2;
    path->process(0, 7, 126, 0);
    EXPECT_EQ(host.values[p], 1.0f);

    assign(8, q, 1, 2, 3, 0);
    path->process(0, 8, 126, 0);
    EXPECT_EQ(host.page, 3);
    EXPECT_EQ(host.values[q], 1.0f);
}

// Value 0 doesn't trigger the move. Pages count from 1 but the log counts from 0, so arriving at
// page 1 logs 0. Page 9 isn't among the two in the map and has no neighbour, so page 1 is taken.
TEST_F(ControllerPathTest, PageLeftMovesToTheNeighbourOrToPageOne) {
    map.parseText("Page1:Main, 0, 2, 0, 0\nPage2:Two, 0, 0, 0, 0\n", nullptr);
    ASSERT_EQ(map.getNumberOfPages(), 2);
    assign(50, 0, 11, 2);
    host.page = 2;
    LogCapture log;
    path->process(0, 50, 0, 0);
    EXPECT_EQ(host.page, 2);
    path->process(0, 50, 127, 0);
    EXPECT_EQ(host.page, 1);
    EXPECT_TRUE(log.contains("going LEFT to 0"));
    host.page = 9;
    path->process(0, 50, 127, 0);
    EXPECT_EQ(host.page, 1);
}

// The entry numbered -1 can't be picked, which leaves 0, 4, 9 and 12. The parameter receives the
// entry's number, not its position, so position 1 sets 4.
TEST_F(ControllerPathTest, ModulationSourceSelectorsPickFromTheMenu) {
    static QV_NamedEntryRegistry::Registration menu{
        "ModulationMenu", {{0, "Off"}, {-1, "---"}, {4, "LFO 1"}, {9, "Env"}, {12, "Noise"}}};
    path->cacheModulationMenu("TestProduct");
    int p = host.add("Src", 0, 0, 12);
    host.params[p].flags = QV_ParamFlag::k_modSource;
    assign(9, p, 1, 2);
    path->process(0, 9, 126, 0);
    EXPECT_EQ(host.values[p], 12.0f);
    path->process(0, 9, 32, 0);  // y = 3.05 → position 1 of 4
    EXPECT_EQ(host.values[p], 4.0f);
}

// A failed notifyHost costs only the report to the host, not the write.
TEST_F(ControllerPathTest, WithoutAHostCallbackTheValueIsStillSet) {
    int p = host.add("P", 1, 0, 1);
    assign(7, p, 1, 2);
    host.hasCallback = false;
    LogCapture log;
    path->process(0, 7, 126, 0);
    EXPECT_EQ(host.values[p], 1.0f);
    EXPECT_TRUE(log.contains("No Host-Callback!"));
}

TEST_F(ControllerPathTest, DrivingAFullMapAllocatesNothing) {
    int p = host.add("P", 1, 0, 1);
    for (int i = 0; i < MidiAssignMap::kMaxAssigns; ++i) assign(i % 2 ? 7 : 8, p, 1, 2);
    // The fake must not allocate while the counter is watched: room for the host calls is made
    // beforehand, and the event queue refuses when full instead of growing.
    host.hostCalls.reserve(4096);
    const long before = gHeapAllocations.load();
    for (int v = 0; v < 8; ++v) path->process(0, 7, v, 0);
    EXPECT_EQ(gHeapAllocations.load(), before);
}

}  // namespace
