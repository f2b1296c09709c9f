/*
 * Checks reading, writing and calling by dotted paths such as "Osc.Pitch.min", using a
 * ParamKeyWords set over a fake core and a fake host. The fixture fills both fakes with a few
 * modules and parameters. Its read, write and call helpers capture standard output around the
 * operation, so a test can compare the returned flag, the value and the printed error for one
 * path. Stored values, flags and paths are then looked up in the fakes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "support/LogCapture.h"

namespace ParamKeyWordsTests {

namespace {

using namespace QV_ParamStyle;
using QV_ParamFlag::k_statePending;

class ParamKeyWordsTest : public testing::Test {
protected:
    ParamKeyWordsTest() {
        host.addModule("main", "Main Output");
        osc = host.addModule("OSC1", "Oscillator 1");
        osc->numParameters = 5;
        // "CcOp" belongs to module 0 and is added before the five parameters of module 1, hence
        // the offset of 1. The offset and the count must follow the add calls below.
        osc->setParameterOffset(1);
        core.moduleIds["Osc"] = 1;
        core.add("CcOp", "CcOp", k_float, 0, 100);
        pitch = core.add("Pit", "Pitch", k_integer, 1, 7, -24, 24, k_statePending);
        gain = core.add("Gain", "Gain", k_float, 1, 0.5f, 0, 1, QV_ParamFlag::k_modSource);
        curve = core.add("Crv", "Curve", k_binary, 1, 0, 0, 64, k_statePending);
        core.add("Met", "Meter", k_meter, 1, 0.25f);
        // The extra bit makes isModSource read 0 for Source, while Gain with k_modSource alone
        // reads 1.
        core.add("Src", "Source", k_integer, 1, 0, 0, 4, QV_ParamFlag::k_modSource | 0x100000);
    }

    struct Read {
        bool handled;
        float value;
        std::string output;
    };
    Read read(const char* path) {
        // -99 is a sentinel that shows when a failed read left the caller's value untouched.
        float value = -99;
        auto [handled, output] = captured([&] { return keywords.readObjectValue(path, &value); });
        return {handled, value, output};
    }
    template <typename Operation>
    static std::pair<bool, std::string> captured(Operation operation) {
        testing::internal::CaptureStdout();
        bool result = operation();
        return {result, testing::internal::GetCapturedStdout()};
    }
    std::pair<bool, std::string> write(const char* path, float value) {
        return captured([&] { return keywords.writeObjectValue(path, value); });
    }
    std::pair<bool, std::string> call(const char* path) {
        return captured([&] { return keywords.callObjectMethod(path, nullptr); });
    }

    FakeStateCore core;
    FakeStateHost host;
    ParamKeyWords keywords{&core, &host};
    StateModule* osc = nullptr;
    int32_t pitch = 0, gain = 0, curve = 0;
};

// Handled does not mean found: "Osc.Nope" returns true, reads 1 and prints a message, while
// "Osc.Parameter0" returns false silently and leaves -99. Numbered names count from one within the
// module, so Parameter2 is Gain with 0.5.
TEST_F(ParamKeyWordsTest, ReadsModulesParametersPropertiesAndModulators) {
    struct Case {
        const char* path;
        bool handled;
        float value;
        const char* output;
    } cases[] = {
        {"Modulator.count", true, 2, ""},
        {"Modulator.ModWhl", true, 1, ""},
        {"Modulator.Nope", false, -99, "ERROR: No Modulator with that name: Nope\n"},
        {"Nowhere.Pitch", true, 1, ""},
        {"Osc", true, 1, ""},
        {"Osc.id", true, 1, ""},
        {"Osc.NumParameters", true, 5, ""},
        {"Osc.Pitch", true, 7, ""},
        {"Osc.Pitch.min", true, -24, ""},
        {"Osc.Pitch.max", true, 24, ""},
        {"Osc.Pitch.id", true, 1, ""},
        {"Osc.Curve.type", true, 4, ""},
        {"Osc.Gain.isModSource", true, 1, ""},
        {"Osc.Source.isModSource", true, 0, ""},
        {"Osc.Pitch.other", true, 1, ""},
        {"Osc.Parameter2", true, 0.5f, ""},
        {"Osc.Parameter0", false, -99, ""},
        {"Osc.Meter", true, 0, ""},
        {"Osc.Nope", true, 1, "Couldn't find ParameterID"},
        {"Osc.Curve.points", true, 1, ""},
    };
    for (const Case& c : cases) {
        Read result = read(c.path);
        EXPECT_EQ(result.handled, c.handled) << c.path;
        EXPECT_EQ(result.value, c.value) << c.path;
        EXPECT_EQ(result.output, c.output) << c.path;
    }
}

TEST_F(ParamKeyWordsTest, BinaryParametersOfferPathsToTheirModule) {
    osc->takesPaths = true;
    Read result = read("Osc.Curve.points");
    EXPECT_TRUE(result.handled);
    // Taking off the parameter offset of 1 turns the core index of Curve into its index within the
    // module.
    EXPECT_EQ(result.value, 100 + curve - 1);
    EXPECT_EQ(osc->lastPath, "points#3");

    LogCapture log;
    // The path ends up as at most eight parts: Osc, Curve, a, b, c, d, e and the unsplit rest f.g,
    // hence the 8 after the hash.
    read("Osc.Curve.a.b.c.d.e.f.g");
    EXPECT_EQ(osc->lastPath, "f.g#8");
    EXPECT_EQ(log.text(), "Eeeek, more than 7 dots in an Object. That doesn't work here/n\n");

    EXPECT_EQ(write("Osc.Curve.point", 3), std::make_pair(true, std::string()));
    EXPECT_EQ(osc->lastPath, "point=3");
    EXPECT_FALSE(core.table[size_t(curve)].flags & k_statePending);

    // The write above cleared this flag, so it is set again; otherwise the last check would pass
    // without the call doing anything.
    core.table[size_t(curve)].flags |= k_statePending;
    EXPECT_EQ(call("Osc.Curve.reset"), std::make_pair(true, std::string()));
    EXPECT_EQ(osc->lastPath, "reset()");
    EXPECT_FALSE(core.table[size_t(curve)].flags & k_statePending);
}

// Cutting differs from rounding down below zero: -2.7 becomes -2, not -3. A float parameter keeps
// its fraction.
TEST_F(ParamKeyWordsTest, WritesCutIntegersTowardsZeroAndReportTheirErrors) {
    EXPECT_EQ(write("Osc.Pitch", 2.7f), std::make_pair(true, std::string()));
    EXPECT_EQ(core.values[size_t(pitch)], 2.0f);
    EXPECT_FALSE(core.table[size_t(pitch)].flags & k_statePending);
    write("Osc.Pitch", -2.7f);
    EXPECT_EQ(core.values[size_t(pitch)], -2.0f);
    write("Osc.Gain", 0.75f);
    EXPECT_EQ(core.values[size_t(gain)], 0.75f);

    struct Case {
        const char* path;
        bool result;
        const char* output;
    } cases[] = {
        {"Nowhere.Pitch", true, ""},
        {"Osc.Nope", true, "ERROR: Can't find writable Parameter Nope in Module Osc\n"},
        {"Osc.Pitch.x", true, "ERROR: Can't write to Osc.Pitch.x\n"},
        {"Osc.Curve.x", true, "ERROR: Can't write to Osc.Curve.x\n"},
        {"Osc.Meter", false, "ERROR: Can't write numerical value to  Osc.Meter\n"},
        {"Osc.Parameter0", false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(write(c.path, 1), std::make_pair(c.result, std::string(c.output))) << c.path;
    // Just the three writes before the table count here: none of its six rows may reach the core,
    // even where the result is true.
    EXPECT_EQ(core.applied.size(), 3u);
}

TEST_F(ParamKeyWordsTest, MethodCallsWithoutATakerFail) {
    EXPECT_EQ(call("reset"), std::make_pair(false, std::string()));
    EXPECT_EQ(call("Osc.Nope.x"),
              std::make_pair(false, std::string("ERROR: Can't find method for Nope in Module Osc\n")));
    // The full path is reported first, then the path one step shorter, which gives two error
    // lines.
    EXPECT_EQ(call("Osc.Pitch.x"),
              std::make_pair(false, std::string("ERROR: No method for Osc.Pitch.x\nERROR: No method for Osc.Pitch\n")));
    EXPECT_EQ(call("Osc.Curve.reset").first, false);

    core.readPosition = 17;
    EXPECT_EQ(keywords.getReadPosition(), 17);
    keywords.setReadPosition(40);
    EXPECT_EQ(core.readPosition, 40);
}

}  // namespace

}  // namespace ParamKeyWordsTests
