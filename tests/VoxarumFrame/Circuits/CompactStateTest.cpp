/*
 * Checks that a patch state saved as compact binary records has exactly the expected bytes and can
 * be read back. The fixture fills a fake core and host with parameters of several styles, and
 * `snapshot` collects the written bytes. The tests compare those bytes, feed them to a second core
 * on the same host, or hand in records built by hand. Results are judged from the lists of applied
 * values and messages the fakes keep.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"

namespace CompactStateTests {

namespace {

using namespace QV_ParamStyle;
using QV_ParamFlag::k_locked;

class CompactStateTest : public testing::Test {
protected:
    CompactStateTest() {
        host.addModule("OSC1", "Oscillator 1");
        StateModule* off = host.addModule("LFO2", "LFO 2");
        off->active = false;
        // Ids count up from 0, so Gain is 0, Curve 1 and Mode 2. Meter, Hidden and Rate, whose
        // module 1 is switched off, must leave no record.
        core.add("Gain", "Gain", k_float, 0, 1.5f);
        curve = core.add("Curve", "Curve", k_binary, 0, 0, 0, 6);
        core.add("Mode", "Mode", k_integer, 0, 3);
        core.add("Meter", "Meter", k_meter, 0, 0.5f);
        core.add("Hidden", "Hidden", k_float, 0, 2, 0, 100, QV_ParamFlag::k_hidden);
        core.add("Rate", "Rate", k_float, 1, 7);
        host.complex[curve] = {1, 2, 3, 4, 5, 6};
        state.setPatchVersion(5, true);
    }

    std::vector<uint8_t> snapshot(int32_t* size) {
        const uint8_t* data = state.getCompactState(size);
        return std::vector<uint8_t>(data, data + *size);
    }

    FakeStateCore core;
    FakeStateHost host;
    // Declared after `core` and `host`, so both exist when it takes their addresses and outlive
    // it.
    QV_PatchState state{&core, &host};
    int32_t curve = 0;
};

TEST_F(CompactStateTest, RecordsFollowTheVersionWithBinaryPayloadsPaddedToFourBytes) {
    int32_t size = 0;
    std::vector<uint8_t> bytes = snapshot(&size);
    const uint8_t expected[] = {
        0x04, 0x00, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00,  // patch version 5
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F,  // id 0: 1.5f
        0x06, 0x00, 0x01, 0x00, 1, 2, 3, 4, 5, 6,        // id 1: six bytes of the curve
        0x00, 0x00,                                      // padding to the next multiple of four
        0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x40,  // id 2: 3.0f, 12 bytes after the curve record
        0x00, 0x00,                                      // end
    };
    ASSERT_GE(bytes.size(), sizeof expected);
    EXPECT_EQ(0, memcmp(bytes.data(), expected, sizeof expected));
    // The records take 8 + 8 + 12 + 8 = 36 bytes with padding; 36 | 3 is 39, and 17 more gives 56.
    EXPECT_EQ(size, (36 | 3) + 17);
}

TEST_F(CompactStateTest, ReadingBackLandsOnEveryRecordAndKeepsLockedValues) {
    int32_t size = 0;
    std::vector<uint8_t> bytes = snapshot(&size);
    FakeStateCore target;
    target.table = core.table;
    target.values.assign(core.values.size(), 0.0f);
    target.table[2].flags |= k_locked;
    target.values[2] = 9;
    QV_PatchState restore(&target, &host);
    restore.setCompactState(bytes.data());

    EXPECT_EQ(target.values[0], 1.5f);
    EXPECT_EQ(target.complexApplied[curve], std::vector<uint8_t>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(target.values[2], 9.0f);
    // Only id 0 passes through the plain setter: the curve arrives as binary data and the locked
    // id 2 keeps its 9.
    EXPECT_EQ(target.applied, std::vector<int32_t>({0}));
    EXPECT_EQ(restore.getPatchVersion(), 5);
    ASSERT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(target.messages[0].type, 90u);
    EXPECT_EQ(target.messages[0].argument, 0);
    EXPECT_EQ(target.messages[1].argument, 20354);
    EXPECT_TRUE(target.applyingSeen);
    EXPECT_FALSE(target.applying);
    EXPECT_EQ(target.glideStops, 1);
    EXPECT_TRUE(target.glidesSuspended);
}

// The length field of a reserved record must still be honoured, or the walk would not find id 0
// behind it.
TEST_F(CompactStateTest, ReservedIdsAreSkippedAndTheWalkGoesOn) {
    const uint8_t records[] = {
        0x04, 0x00, 0xF5, 0xFF, 0x00, 0x00, 0x80, 0x3F,  // reserved id 0xFFF5
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // id 0: 2.0f
        0x00, 0x00,
    };
    state.setCompactState(records);
    EXPECT_EQ(core.applied, std::vector<int32_t>({0}));
    EXPECT_EQ(core.values[0], 2.0f);
}

TEST_F(CompactStateTest, PatchVersionBroadcastsOnlyWhenLoudAndChanged) {
    core.messages.clear();
    state.setPatchVersion(5, false);
    // The version does change to 7 here, but the true argument keeps it quiet; the call before was
    // loud but changed nothing.
    state.setPatchVersion(7, true);
    EXPECT_TRUE(core.messages.empty());
    state.setPatchVersion(9, false);
    ASSERT_EQ(core.messages.size(), 1u);
    EXPECT_EQ(core.messages[0].type, 99u);
    EXPECT_EQ(core.messages[0].argument, 9);
    EXPECT_EQ(host.blockVersion, 9);
    EXPECT_EQ(state.getPatchVersion(), 9);
}

}  // namespace

}  // namespace CompactStateTests
