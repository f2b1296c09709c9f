// Line reading, header keys, source maps, module sections, parameter lines and directives.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Circuits/PatchReaderFixture.h"

namespace PatchTextLinesTests {

TEST_F(PatchReaderTest, LineReadingRules) {
    // Blanks outside quotes are dropped, even inside a number, so " Cutoff = 4 2 " reads as
    // Cutoff=42.
    load("#cm=OSC1\n Cutoff = 4 2 \n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 42);
    load("#cm=OSC1\nWave=' Tri'\n");  // the quoted blank stays: no such entry
    EXPECT_FLOAT_EQ(core.values[wave], 0);
    // The '$' vanishes from the name, and // ends the line before the second '=', so this line
    // sets Cutoff to 5.
    load("#cm=OSC1\nWave='Tri'\nCut$off=5//=9\n");
    EXPECT_FLOAT_EQ(core.values[wave], 3);
    EXPECT_FLOAT_EQ(core.values[cutoff], 5);
    // The block comment runs over a line break without ending the assignment, which leaves
    // Cutoff=6. A lone \r ends a line just as \r\n does, so Pitch is read as a line of its own.
    load("#cm=OSC1\r\nCutoff=/* 1\n2 */6\rPitch=1\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 6);
    EXPECT_FLOAT_EQ(core.values[pitch], 1);
    // Character 252 of a long line is lost; the rest is another line.
    load("#defaults=no\n#cm=OSC1\n" + std::string(251, 'X') + "YCutoff=8" + std::string(40, ' ') + "\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 8);
    // Here the lost character 252 is the C of Cutoff. The next line starts with "utoff=9", which
    // names no parameter, so the 8 from the load before stays; "#defaults=no" keeps that load's
    // values in place.
    load("#defaults=no\n#cm=OSC1\n" + std::string(251, 'X') + "Cutoff=9\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 8);
}

TEST_F(PatchReaderTest, ScriptSectionInsideALine) {
    core.moduleIds["OSC1"] = 1;
    LogCapture log;
    // The script between the markers runs and is cut out of the line, so "Cutoff=" and "6" join
    // into one assignment. The log counts lines from 1 and gives the line where the script opens.
    load("#defaults=no\n#cm=OSC1\nCutoff=<? OSC1.Pitch = 3; ?>6\n");
    EXPECT_TRUE(log.contains("start Compile in line 3\n"));
    EXPECT_FLOAT_EQ(core.values[cutoff], 6);
    EXPECT_FLOAT_EQ(core.values[pitch], 3);
}

TEST_F(PatchReaderTest, ModulationSourcesMatchLooselyAndThroughOldNames) {
    // Src indexes the source list in the text, not the current table. Entry 2 is "ADSR1", which is
    // looked up under its newer name, while "mod whl" finds its entry despite case and blank.
    load("#nm=3\n#ms=none\n#ms=mod whl\n#ms=ADSR1\n#cm=OSC1\nSrc=2\n");
    EXPECT_FLOAT_EQ(core.values[source], 2);  // "ADSR1" is today's "Env1"
    load("#nm=3\n#ms=none\n#ms=mod whl\n#ms=ADSR1\n#cm=OSC1\nSrc=1\n");
    EXPECT_FLOAT_EQ(core.values[source], 1);
    // The renaming also works the other way round: the text says "Env1" while the current table
    // only has "ADSR1".
    core.sources = {"none", "ADSR1"};
    load("#nm=2\n#ms=none\n#ms=Env1\n#cm=OSC1\nSrc=1\n");
    EXPECT_FLOAT_EQ(core.values[source], 1);
    LogCapture log;
    load("#nm=1\n#ms=Wobble\n");
    EXPECT_TRUE(log.contains("ALERT! Can't find Modulation Source 'Wobble'"));
}

TEST_F(PatchReaderTest, SourceMapsRemapAndShift) {
    core.sources.clear();
    std::string text = "#nm=18\n";
    for (int i = 0; i < 18; ++i) core.sources.push_back("S" + std::to_string(i));
    // The text lists the 18 sources in reverse, so entry i is S(17 - i). Src=5 names S12, which
    // sits at index 12 in the current table.
    for (int i = 17; i >= 0; --i) text += "#ms=S" + std::to_string(i) + "\n";
    load(text + "#cm=OSC1\nSrc=5\n");
    EXPECT_FLOAT_EQ(core.values[source], 12);

    // A number past the text's own list is shifted by the difference in table lengths: 19 current
    // less 18 listed is 1, so 20 becomes 21.
    core.sources.push_back("S18");  // the current table has 19
    load(text + "#cm=OSC1\nSrc=20\n");
    EXPECT_FLOAT_EQ(core.values[source], 21);
    // The shifted 21 now exceeds the parameter's maximum of 20, and the source falls back to 0.
    core.table[size_t(source)].maxValue = 20;
    load(text + "#cm=OSC1\nSrc=20\n");
    EXPECT_FLOAT_EQ(core.values[source], 0);

    // VCA sources have their own map. Entry 0 is "ADSR1", found at index 1; a number past this
    // one-entry map, such as 4, gives 0 instead of being shifted.
    load("#nv=1\n#mv=ADSR1\n#cm=OSC1\nVca=0\n");
    EXPECT_FLOAT_EQ(core.values[vca], 1);
    load("#nv=1\n#mv=ADSR1\n#cm=OSC1\nVca=4\n");
    EXPECT_FLOAT_EQ(core.values[vca], 0);
    LogCapture log;
    load("#nv=1\n#mv=Nope\n");
    EXPECT_TRUE(log.contains("ALERT! 'Nope' is not a known VCA Source"));
}

TEST_F(PatchReaderTest, NumbersAtTheEdgesOfTheIntegerRangeStayInRange) {
    // Three listed sources against four current ones give a shift of 1, as in 5 to 6. With
    // 2147483646 the sum lands exactly on the largest int32_t, and with 2147483647 it would pass
    // it; both must end as 0.
    std::string mapped = "#nm=3\n#ms=none\n#ms=ModWhl\n#ms=Env1\n";
    struct Case {
        std::string text;
        int32_t* id;
        float expected;
    } cases[] = {
        {"#cm=OSC1\nSrc=2147483647\n", &source, 0},  // past any source table: none
        {"#cm=OSC1\nSrc=-2147483649\n", &source, 0},  // "%d" wraps it to 2147483647
        {mapped + "#cm=OSC1\nSrc=2147483647\n", &source, 0},
        {mapped + "#cm=OSC1\nSrc=2147483646\n", &source, 0},
        {mapped + "#cm=OSC1\nSrc=5\n", &source, 6},  // an ordinary shift still works
        {"#cm=OSC1\nSrc=2147483648\n", &source, -2147483648.0f},  // wraps below the range; the core limits it
        {"#cm=OSC1\nWave=2147483647\n", &wave, 2147483647.0f},
    };
    for (const Case& c : cases) {
        // "#defaults=no" leaves untouched values alone, so a line that was skipped would show 77,
        // which no case expects.
        core.values[size_t(*c.id)] = 77;
        load("#defaults=no\n" + c.text);
        EXPECT_FLOAT_EQ(core.values[size_t(*c.id)], c.expected) << c.text;
    }
}

TEST_F(PatchReaderTest, SectionsAliasesAndRepeatedModules) {
    // A module may come up in several sections, and each one applies. Tune2 is an alias that
    // reaches the pitch parameter, and lines under an unknown module are ignored, so Cutoff stays
    // 1 and not 50.
    load("#cm=OSC1\nCutoff=1\n#cm=LFO1\nRate=2\n#cm=OSC1\nTune2=3\n#cm=Nowhere\nCutoff=50\n");
    EXPECT_FLOAT_EQ(core.values[cutoff], 1);
    EXPECT_FLOAT_EQ(core.values[lfo1Rate], 2);
    EXPECT_FLOAT_EQ(core.values[pitch], 3);
}

TEST_F(PatchReaderTest, ModulePresetSectionsForTheSelectedModule) {
    core.selected = 3;  // LFO2
    // In mode 2 the section may carry the bare family name or another member's number; its values
    // still go to the selected LFO2, and LFO1 keeps its rate.
    for (const char* section : {"LFO", "LFO1", "LFO2"}) {
        core.values[lfo2Rate] = 0;
        load(std::string("#cm=") + section + "\nRate=4\n", 2);
        EXPECT_FLOAT_EQ(core.values[lfo2Rate], 4) << section;
        EXPECT_FLOAT_EQ(core.values[lfo1Rate], 1) << section;
    }
    // A text that opens with a module of another family is not applied, and the LFO2 section after
    // it does not count either: the rate stays at the 4 set in the loop.
    load("#cm=Env1\nRate=6\n#cm=LFO2\nRate=7\n", 2);
    EXPECT_FLOAT_EQ(core.values[lfo2Rate], 4);
}

TEST_F(PatchReaderTest, LocksAndProtectedParameters) {
    // The mode decides about locked parameters: 0 keeps the current value, 1 overwrites it. The
    // #lock line below follows the same split and sets the flag only in mode 1.
    load("#cm=OSC1\nLock=50\n", 0);
    EXPECT_FLOAT_EQ(core.values[locked], 1);
    load("#cm=OSC1\nLock=50\n", 1);
    EXPECT_FLOAT_EQ(core.values[locked], 50);

    load("#lock=OSC1:Cutoff\n#cm=OSC1\nCutoff=3\n", 0);
    EXPECT_FALSE(core.table[size_t(cutoff)].flags & QV_ParamFlag::k_locked);
    load("#lock=OSC1:Cutoff\n#cm=OSC1\nCutoff=3\n", 1);
    EXPECT_TRUE(core.table[size_t(cutoff)].flags & QV_ParamFlag::k_locked);
    // An unknown lock target stops the reading.
    load("#lock=OSC1:Nope\n#cm=OSC1\nPitch=9\n", 1);
    EXPECT_FLOAT_EQ(core.values[pitch], 0);
}

TEST_F(PatchReaderTest, ValueRules) {
    // A target is stored as the index of the parameter it names, with -1 for none, even when a
    // suffix follows as in "none:assigned". Text that is no number and unknown entry names both
    // give 0.
    struct Case {
        const char* line;
        int32_t* id;
        float expected;
    } cases[] = {
        {"Tgt=none", &target, -1},       {"Tgt=LFO1:Rate", &target, 0},  {"Tgt=none:assigned", &target, -1},
        {"Cutoff=abc", &cutoff, 0},      {"Wave='Square'", &wave, 0},    {"Wave='Saw'", &wave, 4},
        {"Cutoff=12.5", &cutoff, 12.5f},
    };
    // The index of the LFO1 rate is only known at run time, so the table holds a placeholder until
    // here.
    cases[1].expected = float(lfo1Rate);
    for (const Case& c : cases) {
        core.values[size_t(*c.id)] = 77;
        load(std::string("#cm=OSC1\n") + c.line + "\n");
        EXPECT_FLOAT_EQ(core.values[size_t(*c.id)], c.expected) << c.line;
    }
    // The version is read as hexadecimal: 1A is 16 + 10 = 26.
    load("#Vers=1A\n#cm=OSC1\n");
    EXPECT_EQ(state.getPatchVersion(), 26);

    // An unchanged value tells nobody.
    load("#defaults=no\n#cm=OSC1\nCutoff=12.5\n");
    // The first load may have changed the value and called the host, so only calls from the second
    // load may count.
    host.hostCalls.clear();
    load("#defaults=no\n#cm=OSC1\nCutoff=12.5\n");
    EXPECT_TRUE(host.hostCalls.empty());
}

TEST_F(PatchReaderTest, BinaryLinesWithNamedTextsAndMissingChunks) {
    // This flag lets the parameter take a quoted text as its data. The comparison below reads the
    // bytes as a C string, so they must end in a zero.
    core.table[size_t(blob)].flags |= QV_ParamFlag::k_namedValue;
    LogCapture log;
    load("#cm=OSC1\nBlob='Hello'\n");
    EXPECT_TRUE(log.contains("k_VariableList 'Hello' - 7"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(core.complexApplied[blob].data())), "Hello");
    // The text brings no chunks, so index 3 is valid as a number but finds nothing, while "x" is
    // not an index at all. Each case has its own log line.
    load("#cm=OSC1\nBlob=3\nBlob=x\n");
    EXPECT_TRUE(log.contains("CHUNK IS NULL - OSC1: Oscillator 1 Blob\n"));
    EXPECT_TRUE(log.contains("CHUNK INDEX UNDEFINED - 'Blob'"));
}

TEST_F(PatchReaderTest, DirectivesOnlyForTrustedTexts) {
    load("!EDITOR=YES\n!INSTRUCTION_SET=AVX2\n");
    EXPECT_TRUE(host.commands.empty());
    reader.setReaderOption(true);
    LogCapture log;
    load("!EDITOR=YES\n!EDITOR_WIDTH=abc\n!EDITOR_HEIGHT=300\n!INSTRUCTION_SET=AVX2\n!INSTRUCTION_SET=MMX\n"
         "!MIDI_LATENCY_OFFSET=NO\n!SMOOTH_MIDI_CTRLS=LIGHT\n#cm=OSC1\nCutoff=2\n");
    // Commands arrive in the order of the text. The width "abc" and the unknown set "MMX" send
    // nothing, yet reading goes on to the Cutoff line. NO for the latency offset sends 1, not 0.
    std::vector<std::pair<int32_t, int32_t>> expected = {{0, 1}, {8, 300}, {9, 7}, {6, 1}, {4, 1}};
    EXPECT_EQ(host.commands, expected);
    EXPECT_TRUE(log.contains("'MMX' is not a known Intel instruction set. (SKALAR|SSE4.2|AVX|AVX2|AVX512F)"));
    EXPECT_FLOAT_EQ(core.values[cutoff], 2);
}

}  // namespace PatchTextLinesTests
