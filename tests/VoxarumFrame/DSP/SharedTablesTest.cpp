/*
 * Pins the contents of shared name lists and constant tables, so that an entry that is moved,
 * renamed or dropped makes a test fail. Small template helpers count the names before the first
 * empty one, turn a list into strings or check the bytes behind each text; the tests then compare
 * sizes and chosen positions. Several lists repeat another one with entries put in front or in a
 * different order, and their tests check that relation. The last tests cover parameter templates,
 * filter coefficients and a mutex.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "VoxarumFrame/Events/QV_CommandTables.h"
#include "VoxarumFrame/Circuits/QV_EffectParameterTemplates.h"
#include "VoxarumFrame/DSP/QV_FilterTables.h"
#include "VoxarumFrame/Midi/QV_MidiControllerNames.h"
#include "VoxarumFrame/Parameters/QV_ParameterOptionNames.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/DSP/QV_UtilityTables.h"

namespace SharedTablesTests {

namespace {

template <size_t N>
size_t namesBeforeEmpty(const QV_NameList<N>& list) {
    // The bound is tested before the entry is read, so a list without an empty name gives N and
    // nothing past its end is touched.
    size_t n = 0;
    while (n < N && list[n][0] != 0) ++n;
    return n;
}

// Empty entries are copied too, so comparing the result with a vector checks the list's length
// along with its texts.
template <size_t N>
std::vector<std::string> texts(const QV_NameList<N>& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < N; ++i) out.emplace_back(list[i]);
    return out;
}

// Every field is terminated inside its 32 bytes and zero after its text, as byte-wise comparisons expect.
template <size_t N>
void expectCleanFields(const QV_NameList<N>& list) {
    for (size_t i = 0; i < N; ++i) {
        // strnlen gives 32 when no terminator is found, which the next check turns into a failure.
        // A failing ASSERT leaves just this helper; the calling test goes on with its next
        // statement.
        size_t length = strnlen(list.names[i], 32);
        ASSERT_LT(length, 32u) << "entry " << i;
        for (size_t b = length; b < 32; ++b) ASSERT_EQ(list.names[i][b], 0) << "entry " << i << " byte " << b;
    }
}

}  // namespace

TEST(SharedTables, AssignmentAndControllerLists) {
    EXPECT_EQ(kQV_AssignModeNames.size(), 15u);
    EXPECT_STREQ(kQV_AssignModeNames[0], "none");
    EXPECT_STREQ(kQV_AssignModeNames[7], "fineSelected");
    EXPECT_STREQ(kQV_AssignModeNames[14], "pageDown");
    EXPECT_EQ(texts(kQV_ControllerTypeNames),
              (std::vector<std::string>{"Encoder127", "Encoder64", "Continuous7bit", "Continuous14bit"}));
    EXPECT_STREQ(kQV_MidiChannelNames[0], "1");
    EXPECT_STREQ(kQV_MidiChannelNames[15], "16");

    EXPECT_EQ(kQV_ControllerNumberNames.size(), 159u);
    EXPECT_STREQ(kQV_ControllerNumberNames[0], "1");
    EXPECT_STREQ(kQV_ControllerNumberNames[126], "127");
    // The single controllers 1 to 127 fill positions 0 to 126, then 32 pairs follow. Position 127
    // + k names the pair k and k + 32: position 137 has k = 10, so "10+42", and the last is 127 +
    // 31 = 158.
    EXPECT_STREQ(kQV_ControllerNumberNames[127], "00+32");
    EXPECT_STREQ(kQV_ControllerNumberNames[128], "01+33");
    EXPECT_STREQ(kQV_ControllerNumberNames[137], "10+42");
    EXPECT_STREQ(kQV_ControllerNumberNames[158], "31+63");
    expectCleanFields(kQV_ControllerNumberNames);
}

TEST(SharedTables, ListsEndedByAnEmptyName) {
    // These lists have unused room after their names, so the count up to the first empty entry is
    // checked instead of size(). The last name checked below sits at that count minus one, for
    // example "erase" at 12 of 13.
    EXPECT_EQ(namesBeforeEmpty(kQV_BlendModeNames), 13u);
    EXPECT_EQ(namesBeforeEmpty(kQV_ImageFilterNames), 8u);
    EXPECT_EQ(namesBeforeEmpty(kQV_GammaNames), 5u);
    EXPECT_EQ(namesBeforeEmpty(kQV_FileKindNames), 8u);
    EXPECT_STREQ(kQV_BlendModeNames[12], "erase");
    EXPECT_STREQ(kQV_ImageFilterNames[7], "Mitchell 2pass");
    EXPECT_STREQ(kQV_GammaNames[2], "neutral");
    EXPECT_STREQ(kQV_FileKindNames[7], "text");
}

TEST(SharedTables, PreferenceChoiceLists) {
    EXPECT_EQ(texts(kQV_ThreadCountNames), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(kQV_GuiSizeNames.size(), 16u);
    EXPECT_STREQ(kQV_GuiSizeNames[0], "50%");
    // The three checked points lie on an even 10 % grid: 50 + 5 * 10 = 100 and 50 + 15 * 10 = 200.
    EXPECT_STREQ(kQV_GuiSizeNames[5], "100%");
    EXPECT_STREQ(kQV_GuiSizeNames[15], "200%");
    EXPECT_EQ(texts(kQV_TenthStepNames),
              (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.2",
                                        "1.4", "1.6", "1.8", "2.0"}));
    EXPECT_STREQ(kQV_GridOrderNames[2], "Selection on Top");
    EXPECT_STREQ(kQV_GridPlacementNames[1], "Selection on Top");
    EXPECT_STREQ(kQV_MouseWheelModeNames[2], "vertical & horizontal");
    EXPECT_STREQ(kQV_ClipperThresholdNames[0], "-6 dB");
    EXPECT_STREQ(kQV_SoundSetKeys[0], "type");
    EXPECT_STREQ(kQV_SoundSetKeys[19], "config.json");
    EXPECT_STREQ(kQV_SoundSetKeys[22], ".krl-locale");
    expectCleanFields(kQV_GuiSizeNames);
    expectCleanFields(kQV_TenthStepNames);
}

TEST(SharedTables, VectorConstants) {
    // Aligned 128-bit loads need an address divisible by 16. The size check below also shows that
    // the 11 entries are packed as 16 bytes each, with no padding in between.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&kQV_VectorConstants[0]) % 16, 0u);
    EXPECT_EQ(sizeof kQV_VectorConstants, 11u * 16u);
    // These comparisons are exact, with no tolerance, so a constant that changes by its last bit
    // already fails.
    EXPECT_EQ(kQV_VectorConstants[6].lane[0], 12582912.0f);
    EXPECT_EQ(kQV_VectorConstants[7].lane[1], -3.2825f);
    EXPECT_EQ(kQV_VectorConstants[8].lane[3], 0.079440236f);
    EXPECT_EQ(kQV_VectorConstants[10].lane[0], 2.88539f);
    EXPECT_EQ(kQV_ScalarConstants[1], 1.442695f);
}

TEST(MidiControllerNames, OneNamePerController) {
    const auto& list = QV_MidiControllerNames::get();
    ASSERT_EQ(list.size(), 119u);
    // Controller n sits at position n - 1, which is why the checks below read controller 9 from
    // list[8] and controller 95 from list[94].
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(list[0].name, "CC 1 Mod Wheel");
    EXPECT_EQ(list[118].name, "CC 119");
    EXPECT_EQ(list[8].name, "CC 9 ") << "controller 9 keeps its trailing blank";
    EXPECT_EQ(list[2].name, "CC 3");
    EXPECT_EQ(list[5].name, "CC 6");
    EXPECT_EQ(list[19].name, "CC 20");
    EXPECT_EQ(list[78].name, "CC 79 Sound 10");
    EXPECT_EQ(list[94].name, "CC 95 FX5 Depth");
    EXPECT_EQ(list[95].name, "CC 96");
    for (int portamento : {5, 65, 84})
        EXPECT_EQ(list[portamento - 1].name, "CC " + std::to_string(portamento) + " Portamento");
    // Comparing addresses, not contents, shows that a second call hands out the same object.
    EXPECT_EQ(&QV_MidiControllerNames::get(), &list) << "built once";

    // The vector starts with three entries on purpose: a result of 119 shows that the call
    // replaces what was there, while appending would give 122.
    std::vector<QV_Name32> fields(3);
    QV_MidiControllerNames::getNameFields(fields);
    ASSERT_EQ(fields.size(), 119u);
    EXPECT_STREQ(fields[0].data(), "CC 1 Mod Wheel");
    EXPECT_STREQ(fields[10].data(), "CC 11 Expression");
}

TEST(MidiControllerNames, OptionListStartsWithNone) {
    std::vector<QV_Name32> options;
    QV_STD::makeOptionList(options);
    // "None" takes position 0 and pushes the 119 controllers up by one, so here the position
    // equals the controller number: options[9] is CC 9.
    ASSERT_EQ(options.size(), 120u);
    EXPECT_STREQ(options[0].data(), "None");
    EXPECT_STREQ(options[1].data(), "CC 1 Mod Wheel");
    EXPECT_STREQ(options[9].data(), "CC 9 ");
    EXPECT_STREQ(options[119].data(), "CC 119");
    EXPECT_EQ(kQV_MidiControllerOptions().size(), 120u);
    // Comparing the raw 120 * 32 bytes covers the bytes behind each terminator as well, which a
    // string comparison would miss.
    EXPECT_EQ(memcmp(kQV_MidiControllerOptions().data(), options.data(), 120 * 32), 0);
}

TEST(ParameterOptionNames, SyncLists) {
    EXPECT_EQ(kQV_SyncNames.size(), 24u);
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Sorting both sides removes the order from the comparison: the two lists must hold the same
    // names, with the same number of duplicates. The order itself is checked next, by reversing
    // the descending list.
    EXPECT_EQ(sorted(texts(kQV_SyncNamesAscending)), sorted(texts(kQV_SyncNames)));
    std::vector<std::string> ascending = texts(kQV_SyncNamesAscending);
    std::vector<std::string> descending = texts(kQV_SyncNamesDescending);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);
    auto at = [&](const char* name) { return std::find(ascending.begin(), ascending.end(), name) - ascending.begin(); };
    // A triplet lasts two thirds of its note and a dotted note one and a half times as long. 1/16
    // trip is therefore 1/24 = 0.0417 and 1/32 dot is 3/64 = 0.0469, so the triplet comes first
    // although its name shows the longer note.
    EXPECT_LT(at("1/16 trip"), at("1/32 dot"));
    EXPECT_STREQ(kQV_SyncNamesDescending[0], "8/1");

    // Three entries precede the 24 sync names, giving 27. The first sync name thus moves from
    // position 0 to 3, and the last one stands at 3 + 23 = 26.
    EXPECT_EQ(kQV_TimeOrSyncNames.size(), 27u);
    EXPECT_STREQ(kQV_TimeOrSyncNames[0], "0.1s");
    EXPECT_STREQ(kQV_TimeOrSyncNames[3], "1/64");
    EXPECT_STREQ(kQV_TimeOrSyncNames[26], "8/1");
}

TEST(ParameterOptionNames, BarsAndCharacteristics) {
    EXPECT_STREQ(kQV_BarIntervalNames[0], "off");
    EXPECT_STREQ(kQV_BarIntervalNames[1], "each bar");
    EXPECT_STREQ(kQV_BarIntervalNames[2], "2 bars");
    EXPECT_STREQ(kQV_BarIntervalNames[32], "32 bars");
    EXPECT_STREQ(kQV_RestartNames[0], "gate");
    EXPECT_STREQ(kQV_RestartNames[2], "each bar");
    // This list has one more entry at the front than the bar intervals, so the shared names sit
    // one position later: "32 bars" is at 33 here and at 32 there.
    EXPECT_STREQ(kQV_RestartNames[33], "32 bars");
    expectCleanFields(kQV_RestartNames);

    // The expected pairs are a sample of positions, two of which have no counterpart and must read
    // "n/a".
    const std::pair<int, const char*> map[] = {{0, "Arpeggiated"}, {3, "n/a"}, {4, "Glide"},       {6, "Slow Release"},
                                               {7, "Evolving"},    {8, "Mono"}, {11, "Effects"},   {13, "Sequenced"},
                                               {14, "Soft Attack"}, {16, "n/a"}, {17, "Host Synced"}};
    for (const auto& [position, name] : map) EXPECT_STREQ(kQV_NksCharacterMap[position], name) << position;
    expectCleanFields(kQV_NksCharacterMap);
    EXPECT_STREQ(kQV_CharacterNames[25], "Additive");
}

TEST(ParameterOptionNames, CoreListsByParameter) {
    // The channel count is part of the lookup for some names: "ChLay" has one choice with 2
    // channels and nine with 8, and "SurrO" goes from one to three with 6 channels.
    const struct {
        const char* name;
        uint32_t channels;
        int count;
        const char* first;
    } cases[] = {{"SBase", 2, 24, "1/64"},         {"PForm", 2, 3, "native"},       {"PComp", 2, 2, "all modules"},
                 {"ChLay", 2, 1, "Auto/Surround"}, {"ChLay", 8, 9, "Auto/Surround"}, {"SurrO", 2, 1, "All Channels"},
                 {"SurrO", 6, 3, "All Channels"},  {"MidiL", 2, 8, "none"},          {"CtrlC", 2, 120, "None"}};
    for (const auto& c : cases) {
        QV_OptionNames names = QV_coreOptionNames(c.name, c.channels);
        EXPECT_EQ(names.count, c.count) << c.name;
        // This has to be an ASSERT, because the next line reads through the pointer.
        ASSERT_NE(names.names, nullptr) << c.name;
        EXPECT_STREQ(names.names[0], c.first) << c.name;
    }
    EXPECT_STREQ(QV_coreOptionNames("CtrlA", 2).names[11], "CC 11 Expression");
    // A name without an option list gives a count of 0, and a null name is accepted and gives a
    // null list.
    EXPECT_EQ(QV_coreOptionNames("Swing", 2).count, 0);
    EXPECT_EQ(QV_coreOptionNames(nullptr, 2).names, nullptr);
}

TEST(ParameterTemplates, EffectAndUtilityTemplates) {
    const QV_ParameterInfo& dryWet = kQV_DryWetParam();
    EXPECT_STREQ(dryWet.shortName, "DryWet");
    EXPECT_STREQ(dryWet.longName, "Dry/Wet");
    EXPECT_EQ(dryWet.style, 1);
    EXPECT_EQ(dryWet.maxValue, 100.0f);
    EXPECT_EQ(dryWet.defaultValue, 50.0f);
    EXPECT_EQ(dryWet.flags, 0xFu);
    const QV_ParameterInfo& feedback = kQV_FeedbackParam();
    EXPECT_STREQ(feedback.shortName, "Fdbck");
    EXPECT_EQ(feedback.defaultValue, 30.0f);
    EXPECT_EQ(feedback.flags, 0xFu);
    EXPECT_STREQ(kQV_OffOnNames[1], "On");

    const QV_ParameterInfo& mix = kQV_ModulationMixParam();
    EXPECT_STREQ(mix.shortName, "ModMx");
    EXPECT_STREQ(mix.longName, "Modulation Mix");
    EXPECT_EQ(mix.minValue, -1.0f);
    // The default equals the minimum, so this parameter starts at the lower end of its range and
    // not at zero.
    EXPECT_EQ(mix.defaultValue, -1.0f);
    EXPECT_STREQ(kQV_AutoLastMaxNames[2], "Max");
}

TEST(FilterAndCommandTables, Contents) {
    EXPECT_EQ(namesBeforeEmpty(kQV_FilterTypeNames), 12u);
    EXPECT_STREQ(kQV_FilterTypeNames[11], "Allpass");
    // Position 31 exists but is empty: the list is longer than its 12 names, so code that walks it
    // has to stop at the first empty entry.
    EXPECT_STREQ(kQV_FilterTypeNames[31], "");

    // Q (4 coefficients), then P and R (12 each), every coefficient in two adjacent lanes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(kQV_CoefficientSets.data()) % 16, 0u);
    // A set that starts at position s keeps coefficient k at s + 2k and s + 2k + 1. Q starts at 0,
    // P at 2 * 4 = 8 and R at 8 + 2 * 12 = 32, so the second copy of R's last coefficient is at 32
    // + 22 + 1 = 55.
    EXPECT_EQ(kQV_CoefficientSets[0], QV_PolyphaseCoefficients::kSetQ[0]);
    EXPECT_EQ(kQV_CoefficientSets[1], QV_PolyphaseCoefficients::kSetQ[0]);
    EXPECT_EQ(kQV_CoefficientSets[7], QV_PolyphaseCoefficients::kSetQ[3]);
    EXPECT_EQ(kQV_CoefficientSets[8], QV_PolyphaseCoefficients::kSetP[0]);
    EXPECT_EQ(kQV_CoefficientSets[31], QV_PolyphaseCoefficients::kSetP[11]);
    EXPECT_EQ(kQV_CoefficientSets[32], QV_PolyphaseCoefficients::kSetR[0]);
    EXPECT_EQ(kQV_CoefficientSets[55], QV_PolyphaseCoefficients::kSetR[11]);

    EXPECT_EQ(kQV_ZeroBytes().size(), 256u);
    EXPECT_TRUE(std::all_of(kQV_ZeroBytes().begin(), kQV_ZeroBytes().end(), [](uint8_t b) { return b == 0; }));

    EXPECT_EQ(texts(kQV_GroupNames).front(), "None");
    // "None" at position 0 makes the position of a group equal to its number.
    EXPECT_STREQ(kQV_GroupNames[1], "Group 1");
    EXPECT_STREQ(kQV_GroupNames[10], "Group 10");
    std::lock_guard outer(kQV_CommandMutex());
    std::lock_guard inner(kQV_CommandMutex());  // recursive: the same thread may take it again
}

}  // namespace SharedTablesTests
