/*
 * Checks the two functions that turn one line of text into a MidiAssignRecord and back. Reading is
 * lenient about single words, which fall back to 0 or to parameter -1, but refuses a line of the
 * wrong shape and some names that match nothing. Writing asks the provider for names and puts none
 * where there is no parameter.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/VoxarumFrame/Midi/MidiAssignFixtures.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "support/LogCapture.h"

namespace MidiAssignLineTests {

using namespace PreferenceFixtures;

TEST(MidiAssignLine, AssignmentLinesAreReadByTheirRules) {
    struct Case {
        const char* line;
        bool parsed;
        MidiAssignRecord record;  // channel, controller, parameterId, mode, page, type, fromText, pageBound
        const char* log;
    };
    // The range check does not use the stored byte: controller 300 is kept as 300 - 256 = 44, a
    // legal number, yet its parameter is -1; page 260 becomes 4. Unknown mode or type words give
    // 0, as does a lower-case yes. Module and parameter must belong together, so ENV:Pitch is
    // refused although both names occur in other lines that parse.
    const Case cases[] = {
        {"1:74=OSC1:Pitch, normal, 0, Continuous7bit, No //Oscillator 1:Pitch", true, {1, 74, 0, 1, 0, 2, 1, 0}, nullptr},
        {"1:74=OSC1:Ptch, normal, 0, Continuous7bit, No", true, {1, 74, 0, 1, 0, 2, 1, 0}, nullptr},
        {"2:7=ENV:Atk, fine, 3, Encoder64, Yes", true, {2, 7, 2, 3, 3, 1, 1, 1}, nullptr},
        {"1:200=OSC1:Pitch, normal, 0, Continuous7bit, No", true, {1, 200, -1, 1, 0, 2, 1, 0}, nullptr},
        {"1:74=LONGMODU:Pitch, normal, 0, Continuous7bit, No", true, {1, 74, -1, 1, 0, 2, 1, 0}, nullptr},
        {"1:74=none, octaves, 0, Encoder127, No //no parameter", true, {1, 74, -1, 4, 0, 0, 1, 0}, nullptr},
        {"1:74=OSC1:Pitch extra, normal, 0, Continuous7bit, No", true, {1, 74, 0, 1, 0, 2, 1, 0}, nullptr},
        {"1:74=OSC1:Pitch, pageUp, 0, Continuous7bit, yes", true, {1, 74, 0, 0, 0, 2, 1, 0}, nullptr},
        {"1:74=OSC1:Pitch, normal, 0, Continuous, No", true, {1, 74, 0, 1, 0, 0, 1, 0}, nullptr},
        {"0:300=OSC1:Pitch, normal, 260, Continuous7bit, No", true, {0, 44, -1, 1, 4, 2, 1, 0}, nullptr},
        {"1:74=\xC3\xA9:Pitch, normal, 0, Continuous7bit, No", true, {1, 74, -1, 1, 0, 2, 1, 0}, "Param starts non-ascii"},
        {"1:74=OSC9:Pitch, normal, 0, Continuous7bit, No", false, {}, nullptr},
        {"1:74=OSC1:Nope, normal, 0, Continuous7bit, No", false, {}, nullptr},
        {"1:74=ENV:Pitch, normal, 0, Continuous7bit, No", false, {}, nullptr},
        {"some plain words", false, {}, "Error: was not able to parse line: 'some plain words'"},
        {"// Global MidiCC Map", false, {}, nullptr},
        {"   ", false, {}, nullptr},
        {"1:74=OSC1:Pitch, normal", false, {}, "Error: was not able to parse line"},
    };
    FakeParameterProvider provider = makeSynthProvider();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        // parseAssign takes a writable buffer, so the literal is copied first.
        std::string line = c.line;
        MidiAssignRecord record{};
        EXPECT_EQ(parseAssign(line.data(), record, &provider), c.parsed);
        // Also compared after a refusal: the record must then still be all zero.
        EXPECT_EQ(describe(record), describe(c.record));
        // No expected text means that nothing may be logged, so the header, blank lines and
        // unknown names such as OSC9 are passed over in silence.
        if (c.log) EXPECT_TRUE(log.contains(c.log)) << log.text();
        else EXPECT_EQ(log.text(), "");
    }
}

TEST(MidiAssignLine, LinesAreWrittenWithNamesOrAsNone) {
    FakeParameterProvider provider = makeSynthProvider();
    char line[MidiAssignMap::kLineBufferSize];
    MidiAssignRecord record{3, 74, 1, 3, 2, 3, 1, 1};
    int length = writeAssign(line, sizeof line, record, &provider);
    EXPECT_EQ(std::string(line, size_t(length)), "3:74=OSC1:Fine, fine, 2, Continuous14bit, Yes //Oscillator 1:Fine Tune\n");

    // Parameter -1 is written as none without asking the provider, which the counter shows.
    provider.questions = 0;
    record = {0, 1, -1, 1, 0, 2, 0, 0};
    length = writeAssign(line, sizeof line, record, &provider);
    EXPECT_EQ(std::string(line, size_t(length)), "0:1=none, normal, 0, Continuous7bit, No //no parameter\n");
    EXPECT_EQ(provider.questions, 0);

    // Values outside the name lists and parameters the provider does not know never read past a table.
    record = {1, 2, 99, 200, 0, 77, 0, 0};
    // Parameter 99 and mode 200 come out as none, type 77 as Encoder127.
    length = writeAssign(line, sizeof line, record, &provider);
    EXPECT_EQ(std::string(line, size_t(length)), "1:2=none, none, 0, Encoder127, No //no parameter\n");
}

}  // namespace MidiAssignLineTests
