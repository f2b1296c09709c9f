/*
 * Pins down how a module's long or short name is reduced to its type by cutting at a slash and
 * dropping numbers and prefixes. Further tests cover the type registry and the checks on preset
 * file names.
 */
#include <gtest/gtest.h>

#include "QV_Files/Formats/QV_ModuleTypeNames.h"

namespace {

struct Case {
    const char* in;
    const char* out;
};

}  // namespace

TEST(ModuleTypeNames, TypeNameFromLongName) {
    // A trailing number goes with its space, but "LFO 2 " ends in a space and stays whole. In "Env
    // 1/x" the cut at the slash leaves "Env 1", whose number is kept.
    const Case cases[] = {
        {"Oscillator 1", "Oscillator"}, {"Osc1FX2", "OscFX"},       {"Osc1", "Osc"},
        {"Osc1 A", "Osc A"},            {"Mod Envelope 2", "Envelope"}, {"Amp Envelope", "Envelope"},
        {"12", "12"},                   {"LFO 2 ", "LFO 2 "},        {"Env 1/x", "Env 1"},
        {"Presets", "Presets"},         {"Tuning", "Tuning"},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_moduleTypeNameFromName(c.in), c.out) << c.in;
}

TEST(ModuleTypeNames, TypeFromShortName) {
    const Case cases[] = {
        {"OSC1", "OSC"},   {"O1Geo1", "OGeo"}, {"OGeo1", "OGeo"},   {"M1Geo1", "M1Geo"}, {"ModEnv3", "Env"},
        {"Env 1 2", "Env"}, {"main", "main"},  {"Tuning", "Tuning"}, {"Osc1", "Osc"},    {"Osc1FX2", "OscFX"},
        {"12", "12"},      {"Env1/x2", "Env1"},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_moduleTypeFromName(c.in), c.out) << c.in;
}

TEST(ModuleTypeNames, SuffixLengthAndRecords) {
    using namespace std::string_literals;
    EXPECT_EQ(QV_moduleTypeFromName("LFO2"s, 0), "LFO2");
    // A suffix length of 0 protects the last digit, while the inner 1 is still removed.
    EXPECT_EQ(QV_moduleTypeFromName("Osc1FX2"s, 0), "OscFX2");  // the later rules still apply
    EXPECT_EQ(QV_moduleTypeFromName("LFO 12"s, 2), "LFO ");
    EXPECT_EQ(QV_moduleTypeFromName("AB"s, 5), "");  // a suffix longer than the name must not fail
    EXPECT_EQ(QV_moduleTypeFromRecord({"Osc1FX2", "Osc1FX2"}), "OscFX");
    // The long name's trailing digits decide how much the short name loses: one for "Oscillator
    // 1", so OSC1 becomes OSC; none for "Voice", so VCC1 stays.
    EXPECT_EQ(QV_moduleTypeFromRecord({"OSC1", "Oscillator 1"}), "OSC");
    EXPECT_EQ(QV_moduleTypeFromRecord({"VCC1", "Voice"}), "VCC1");
    EXPECT_EQ(QV_moduleTypeFromRecord({"X12", "12"}), "X");  // digits-only long name: no suffix length
    EXPECT_EQ(QV_cutAtFirstSlash("Env 1/x/y"), "Env 1");
    EXPECT_EQ(QV_cutAtFirstSlash("LFO"), "LFO");
}

TEST(ModuleTypeNames, RegistryKeepsTheFirstType) {
    QV_registerModuleType("LFO", "Test LFO");
    // A second registration under the same name is ignored without failing.
    QV_registerModuleType("Other", "Test LFO");
    EXPECT_EQ(QV_findModuleType("Test LFO"), "LFO");
    EXPECT_FALSE(QV_findModuleType("Never Registered"));
}

TEST(ModuleTypeNames, FileNameTests) {
    EXPECT_TRUE(isNativePresetPath("/a/x.kfp"));
    EXPECT_FALSE(isNativePresetPath("/a/x.KFP"));
    EXPECT_FALSE(isNativePresetPath("/a/._x.kfp"));
    EXPECT_TRUE(isNotAppleDoubleFile("a._b"));
    EXPECT_TRUE(isNotAppleDoubleFile(""));
    EXPECT_FALSE(isNotAppleDoubleFile("/a/._b"));
}
