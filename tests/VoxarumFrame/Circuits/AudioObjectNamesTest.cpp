/*
 * Checks how the full name of a module, written as "short: long", yields its short name, long
 * name, base name, aliases and modulation source labels, and how a circuit tree is searched by
 * these names. The names sit in fixed-size fields, so several tests go to the limit of a field and
 * read the captured log for the message about a cut, a refused alias or a conflict.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "support/LogCapture.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"

namespace AudioObjectNamesTests {

namespace {

struct NameCase {
    const char* name;
    const char* shortName;
    const char* longName;
};

TEST(AudioObjectNames, ShortAndLongNamesFromTheFullName) {
    // The short name ends before the colon, loses trailing blanks and is cut to 7 characters; the
    // long name follows the colon and its blank. Without a colon both come from the whole text.
    // With nothing before the colon the short name is empty and the long name keeps the colon. A
    // null name becomes "untitled", cut to "untitle" as short name.
    const NameCase cases[] = {
        {"PCore: Core", "PCore", "Core"},
        {"OSC1: Oscillator 1", "OSC1", "Oscillator 1"},
        {":x", "", ":x"},
        {"Abcdefghij", "Abcdefg", "Abcdefghij"},
        {"AB  : x", "AB", "x"},
        {nullptr, "untitle", "untitled"},
        {"ab", "ab", "ab"},
    };
    for (const NameCase& c : cases) {
        TestModule module(nullptr, c.name);
        EXPECT_STREQ(module.getShortName(), c.shortName) << (c.name ? c.name : "null");
        EXPECT_STREQ(module.getLongName(), c.longName) << (c.name ? c.name : "null");
    }
}

TEST(AudioObjectNames, OverlongNamesAreCutAndLogged) {
    LogCapture log;
    TestModule longName(nullptr, "Osc: A name that runs well past thirty-one characters");
    EXPECT_EQ(std::strlen(longName.getName()), 31u);
    EXPECT_TRUE(log.contains("longer than 31 characters"));
    // Emptied so that the message about the first name cannot satisfy the check on the second.
    log.clear();
    TestModule longShort(nullptr, "Oscillator: Osc");
    EXPECT_STREQ(longShort.getShortName(), "Oscilla");
    EXPECT_TRUE(log.contains("longer than 7 characters"));
}

TEST(AudioObjectNames, BaseNamesAndNumberedMatches) {
    TestModule matrix(nullptr, "MM3: Mod Matrix 3");
    TestModule memory(nullptr, "LayMem: Layer Memory");
    TestModule modulator(nullptr, "PMod12: ParaMod 12");
    TestModule voices(nullptr, "VCC: Voices");
    TestModule digitsOnly(nullptr, "42");
    EXPECT_EQ(matrix.getBaseName(), "MM");
    EXPECT_EQ(memory.getBaseName(), "LayMem");
    EXPECT_EQ(modulator.getBaseName(), "PMod");
    EXPECT_EQ(voices.getBaseName(), "VCC");
    EXPECT_EQ(digitsOnly.getBaseName(), "");
    // True means that the two names differ: "MM3" against "MM". "LayMem" has no number, equals its
    // base name and gives false.
    EXPECT_TRUE(matrix.compareShortNameWithBaseName());
    EXPECT_FALSE(memory.compareShortNameWithBaseName());
    // One digit goes, not the whole number: "PMod12" becomes "PMod2".
    EXPECT_EQ(modulator.getShortNameWithoutFirstDigit(), "PMod2");

    TestModule lfo(nullptr, "LFO1: LFO 1");
    EXPECT_TRUE(lfo.matchesShortName("LFO2"));
    EXPECT_TRUE(lfo.matchesShortName("LFO"));
    // The same base name is not enough: a two-digit number does not match a one-digit one.
    EXPECT_FALSE(lfo.matchesShortName("LFO12"));
    EXPECT_FALSE(lfo.matchesShortName("Env1"));
}

TEST(AudioObjectNames, AliasesStayInsideTheShortNameField) {
    LogCapture log;
    TestModule osc(nullptr, "OSC1: Oscillator 1");
    EXPECT_TRUE(osc.addAlias("Osc1"));
    // Aliases follow the short name in the same field, each closed by a zero, with an empty name
    // as the end. The bytes are compared because a string comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(osc.shortName, "OSC1\0Osc1\0\0", 11), 0);
    EXPECT_EQ(osc.hasAliases, 1);
    // Bytes 10 to 25 take two aliases of 7; a third would need bytes 26 to 33, a one-letter one still fits,
    // and the empty name that ends the list always stays inside the field.
    EXPECT_TRUE(osc.addAlias("Alias01"));
    EXPECT_TRUE(osc.addAlias("Alias02"));
    EXPECT_FALSE(osc.addAlias("Alias03"));
    EXPECT_TRUE(log.contains("no room for alias"));
    EXPECT_TRUE(osc.addAlias("X"));
    // Alias02 fills bytes 18 to 25, X and its zero 26 and 27, and the closing empty name byte 28.
    EXPECT_EQ(std::memcmp(osc.shortName + 18, "Alias02\0X\0\0", 11), 0);
    // A leading colon gives an empty short name, and such a module refuses aliases.
    TestModule helper(nullptr, ":helper");
    EXPECT_FALSE(helper.addAlias("H"));
}

TEST(AudioObjectNames, ModuleInfoRecord) {
    TestModule module(nullptr, "LFO2: LFO 2", 3);
    module.addAlias("Lfo2");
    module.moduleId = 1;
    module.moduleGroup = 2;
    module.auxValue = 7;
    QV_ModuleInfo records[2];
    std::memset(records, 0xAB, sizeof records);
    // The message gets the start of the array, and the module picks the entry by its own moduleId,
    // here 1. The array therefore has to reach up to the highest id in use.
    module.receiveMessage(nullptr, QV_Message_FillModuleInfo, 0, records);
    const QV_ModuleInfo& info = records[1];
    // All 32 bytes are compared, so the aliases behind the first zero have to be copied too.
    EXPECT_EQ(std::memcmp(info.shortName, module.shortName, 32), 0);
    EXPECT_STREQ(info.longName, "LFO 2");
    EXPECT_EQ(info.moduleId, 1);
    EXPECT_EQ(info.moduleGroup, 2);
    EXPECT_EQ(info.auxValue, 7);
    EXPECT_EQ(info.hasAliases, 1);
    EXPECT_EQ(info.hasParameters, 1);
    EXPECT_EQ(records[0].moduleId, int32_t(0xABABABAB));  // only its own record
}

TEST(AudioObjectNames, ModulationSourceNames) {
    TestModule one(nullptr, "LFO1: LFO 1", 0, 1);
    TestModule three(nullptr, "Env1: Envelope 1", 0, 3);
    TestModule wordy(nullptr, "W: A long name of twenty-six", 0, 2);
    QV_ModSourceName slot;
    one.getModSourceName(0, &slot);
    // A single source goes by the plain long name; with several, a number counted from 0 is added.
    EXPECT_STREQ(slot.name, "LFO 1");
    EXPECT_EQ(slot.code, 0xA0000u);
    EXPECT_EQ(slot.lastValue, 1);
    for (int i = 0; i < 3; ++i) {
        three.getModSourceName(i, &slot);
        EXPECT_EQ(std::string(slot.name), "Envelope 1 " + std::to_string(i));
    }
    wordy.getModSourceName(1, &slot);
    // The long name has 25 characters and " 1" would make 27, so the label is cut to 23.
    EXPECT_EQ(std::strlen(slot.name), 23u);
}

TEST(AudioObjectNames, LookupsAndConflictingShortNames) {
    LogCapture log;
    auto* root = new QV_CircuitObject(nullptr, "main: Main Output", 2, 0);
    auto* lfo = new TestModule(nullptr, "LFO1: LFO 1");
    auto* twin = new TestModule(nullptr, "LFO1: Another");
    root->add(lfo);
    EXPECT_FALSE(log.contains("conflicting"));
    // A conflict is logged but not refused: the twin joins the tree and is found below by full
    // name and by id.
    root->add(twin);
    EXPECT_TRUE(
        log.contains("QV_AudioObject::add: new item \"LFO1: Another\" is conflicting with module \"LFO1: LFO 1"));
    lfo->moduleId = 4;
    twin->moduleId = 5;
    // With two equal short names the module added first is returned.
    EXPECT_EQ(root->findModuleByShortName("LFO1"), lfo);
    EXPECT_EQ(root->findModuleByFullName("LFO1: Another"), twin);
    EXPECT_EQ(root->findModuleById(5), twin);
    EXPECT_EQ(root->findModuleByFullName("none"), nullptr);
    delete root;
}

}  // namespace

}  // namespace AudioObjectNamesTests
