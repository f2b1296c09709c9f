// Set-up of parameter records, pages, the engine reset, bypass and meter taps.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "support/LogCapture.h"

namespace ParameterSetupTests {

namespace {

using namespace QV_ParamFlag;

// Runs each test on a newly engaged manager whose module Osc has four identical parameters, so an
// operation on one can be compared with known starting flags and values.
class ParameterSetup : public ::testing::Test {
protected:
    void SetUp() override {
        man.engage();
        core = man.core;
    }
    // Returns the live record, so changes made through the manager show at once. There is no null
    // check: the name has to be one of those declared below.
    QV_ParameterInfo& record(const char* name) { return *man.findParameter("Osc", name); }

    // Each parameter starts with the range 0 to 5, default 1, order 9 and both the automatable and
    // assignable flags; the expected values in the tests are counted from these.
    static void declare(ParamCore& core) {
        for (const char* name : {"A", "B", "C", "D"})
            core.add("Osc", QV_ParameterInfo::make(name, name, QV_ParamStyle::k_float, 0, 0, 5, 1)
                                .withFlags(k_automatable | k_assignable)
                                .withOrder(9));
    }

    // Declared before `man`, so it is set up before the manager is constructed and outlives it.
    FreshInstanceRecords records;
    ParamAudioMan man{declare};
    ParamCore* core = nullptr;
};

// Each check masks the flags it is about, so a bit outside the mask is not judged. All four
// parameters start as automatable and assignable, which shows what an operation removes as well as
// what it sets.
TEST_F(ParameterSetup, FlagOperationsChangeOnlyTheirBits) {
    man.hideParameter("Osc", "A");
    EXPECT_EQ(record("A").flags & (k_automatable | k_assignable | k_hidden | k_noMidiLearn), k_hidden | k_noMidiLearn);
    man.makeParameterInternal("Osc", "B", true);
    // Unlike hiding, this keeps the assignable flag and removes only the automatable one.
    EXPECT_EQ(record("B").flags & (k_automatable | k_assignable | k_hidden | k_internal),
              k_assignable | k_hidden | k_internal);
    man.makeParameterPresetOnly("Osc", "C");
    EXPECT_EQ(record("C").flags & (k_automatable | k_assignable | k_internal | k_noMidiLearn),
              k_internal | k_noMidiLearn);
    man.hideParameterFromMIDILearn("Osc", "D");
    EXPECT_EQ(record("D").flags & (k_automatable | k_assignable | k_noMidiLearn), k_automatable | k_noMidiLearn);

    // Hiding took the automatable flag from A above; this brings it back.
    man.makeAutomatable("Osc", "A", -1);
    EXPECT_TRUE(record("A").flags & k_automatable);
    EXPECT_EQ(record("A").order, 9) << "a negative number keeps the ordering number";
    man.makeAutomatable("Osc", "A", 4);
    EXPECT_EQ(record("A").order, 4);
    man.makeNotAutomatable("Osc", "A");
    EXPECT_FALSE(record("A").flags & k_automatable);

    man.increaseMaxValue("Osc", "A", 2);
    // The argument is added to the old limit: 5 + 2 = 7.
    EXPECT_EQ(record("A").maxValue, 7);
    man.setParameterRange("Osc", "B", -1, 1, 0.5f);
    EXPECT_EQ(record("B").minValue, -1);
    EXPECT_EQ(record("B").defaultValue, 0.5f);
    man.setParameterDefault(man.findModuleByName("Osc"), "C", 3);
    EXPECT_EQ(record("C").defaultValue, 3);
    // The cast picks the overload that takes a module pointer. A null module is ignored, so the
    // default stays at the 3 set before.
    man.setParameterDefault(static_cast<QV_AudioObject*>(nullptr), "C", 4);
    EXPECT_EQ(record("C").defaultValue, 3);

    man.hideModuleParameters("Osc");
    for (const char* name : {"A", "B", "C", "D"}) EXPECT_TRUE(record(name).flags & k_hidden);
}

// Operations on an unknown module or parameter return normally and leave a log line, each with its
// own wording.
TEST_F(ParameterSetup, MissingParametersAreLoggedAndChangeNothing) {
    LogCapture log;
    man.hideParameter("Osc", "Zz");
    man.setParameterOrder("Osc", "Zz", 3);
    man.makeAutomatable("Nope", "A", 1);
    EXPECT_TRUE(log.contains("ALERT! QV_AudioMan::hideParameter couldn't hide Osc Zz"));
    EXPECT_TRUE(log.contains("Couldn't find parameter Zz on module Osc."));
    EXPECT_TRUE(log.contains("QV_AudioMan::makeAutomatable Couldn't find param object Nope A"));

    man.hideParameterFromHostModulation("Osc", "A");
    EXPECT_TRUE(log.contains("Trying to make Osc:A not host modulatable, but it wasn't anyway"));
    man.markHostModulatable(false);
    EXPECT_TRUE(record("A").flags2 & QV_ParamFlag2::k_hostModulatable);
    EXPECT_FALSE(record("A").flags2 & QV_ParamFlag2::k_hostModulatablePerVoice);
    // The earlier "wasn't anyway" line would otherwise still be in the capture and fail the last
    // check.
    log.clear();
    man.hideParameterFromHostModulation("Osc", "A");
    EXPECT_FALSE(record("A").flags2 & QV_ParamFlag2::k_hostModulatable);
    EXPECT_FALSE(log.contains("wasn't anyway"));
}

// A page change goes two ways: into the value of the core's PAGE parameter and out through the
// host callback, whose calls are collected here as pairs of code and value.
TEST_F(ParameterSetup, PagesSetTheCoreParameterAndTellTheHostOnce) {
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    man.setHostCallback(
        [](uint32_t code, uint32_t value, void* user) {
            // The lambda captures nothing and reaches the list through the `user` pointer, which
            // is the second argument given to `setHostCallback`.
            static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(user)->push_back({code, value});
        },
        &calls);
    int32_t page = man.findParameter("PCore", "PAGE")->ParamID;
    // Choosing page 0 on the fresh manager is no change, so the host hears nothing.
    man.setCurrentPage(0);
    EXPECT_TRUE(calls.empty());
    man.setCurrentPage(3);
    EXPECT_EQ(man.getCurrentPage(), 3);
    EXPECT_EQ(core->parameters[page].value, 3);
    // Stops the test before the two entries are indexed.
    ASSERT_EQ(calls.size(), 2u);
    // The order matters: code 1 first names the parameter by its id, then code 0 carries the new
    // page number.
    EXPECT_EQ(calls[0], std::make_pair(1u, uint32_t(page)));
    EXPECT_EQ(calls[1], std::make_pair(0u, 3u));

    LogCapture log;
    EXPECT_EQ(man.findMidiAssignPage(5), nullptr);
    EXPECT_TRUE(log.contains("can't find page 5"));
}

// The first reset in a block closes the gate, and later ones return without counting until
// `beginResetBlock` opens it again: two calls give 1, and one more after the new block gives 2.
TEST_F(ParameterSetup, ResetRunsOncePerBlock) {
    man.resetMidiControllers();
    man.resetMidiControllers();
    EXPECT_EQ(man.getEngineResetCount(), 1);
    man.beginResetBlock();
    man.resetMidiControllers();
    EXPECT_EQ(man.getEngineResetCount(), 2);
}

// The host's bypass is only remembered. `isBypassed` stays false, and there is no bypass parameter
// that would follow it.
TEST_F(ParameterSetup, HostBypassIsStoredAndMetersAnswerNothing) {
    man.setBypass(true);
    man.setBypass(true);
    EXPECT_TRUE(man.getHostBypass());
    EXPECT_FALSE(man.isBypassed());
    EXPECT_EQ(man.getBypassParameter(), nullptr);
    EXPECT_FALSE(man.hasMeters(0));
    EXPECT_EQ(man.getMeterLevel(0, 0), 0.0f);
    // Starting at -1 shows that the outputs are really written: `getMeterLevelMax` sets both to 0
    // even though it returns false.
    int32_t count = -1;
    float level = -1;
    EXPECT_FALSE(man.getMeterLevelMax(0, &count, &level));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(level, 0.0f);
}

}  // namespace

}  // namespace ParameterSetupTests
