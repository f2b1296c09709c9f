/*
 * Exercises a parser that matches a line's first word to a command, splits the rest into
 * name=value pairs and writes the converted values through pointers given at registration. The
 * tests check the result code, the command code, the error text, the log and the destination
 * variables together. Most of them use one fixture whose members are both the destinations and the
 * source of the defaults. Because arguments left out of a line return to their defaults, the order
 * of lines parsed by one fixture matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ObjectLibrary/WaveFiles/kr_CLP.h"
#include "support/LogCapture.h"

namespace CommandParserTests {

namespace {

// The values differ from the list positions, so a stored 7 for "Add" shows that the entry's value
// is written and not its index 1.
constexpr kr_CLP::listEntry kModes[] = {{"Replace", 0}, {"Add", 7}, {"MultiplyAbs", 9}};

// Commands: "Set" (one string), "Settings" (never reached: "Set" captures it), "Multi" (several optional
// arguments, End's default read from `frames`), "Need" (a required value), "Require" (a required and an optional
// integer) and "Bare" (no arguments).
struct Fixture {
    kr_CLP::commandParser parser;
    const char* text = nullptr;
    const char* unused = nullptr;
    // These initial values become the defaults when the constructor registers the arguments, so
    // changing one changes what the tests expect for omitted arguments. The exception is end,
    // whose default is read from frames at parse time.
    int32_t start = 4, end = 0, frames = 8, mode = 0, need = -1;
    float gain = 1.5f;
    const char* value = nullptr;
    char error[kr_CLP::kFieldSize] = {};

    Fixture() {
        parser.addCommand({"Set", 1})->addString("value", &text, 1);
        parser.addCommand({"Settings", 2})->addString("value", &unused, 1);
        kr_CLP::argumentParser* multi = parser.addCommand({"Multi", 3});
        multi->addInt("Start", &start, 0);
        multi->addInt("End", &end, 0, &frames);
        multi->addString("Value", &value, 0);
        multi->addList("Mode", kModes, 3, &mode, 0);
        multi->addFloat("Gain", &gain, 0);
        // Shares its destination with argument A of "Require", so a later test can see whether a
        // failing "Require" line disturbs the value stored by "Need".
        parser.addCommand({"Need", 4})->addInt("value", &need, 1);
        kr_CLP::argumentParser* needs = parser.addCommand({"Require", 5});
        needs->addInt("A", &need, 1);
        needs->addInt("B", &start, 0);
        parser.addCommand({"Bare", 6});
    }
    int parse(const char* line, int32_t* code = nullptr) {
        // Clearing the buffer first makes an empty text mean that this call reported nothing, even
        // when the fixture is used for several lines.
        std::memset(error, 0, sizeof error);
        int32_t ignored = 0;
        return parser.parseLine(line, code != nullptr ? code : &ignored, error);
    }
};

// A string destination: null, or the expected text.
void expectText(const char* expected, const char* actual, const char* line) {
    // Null and the empty string are different results: null is the untouched or default
    // destination, "" an argument that was given without a value.
    if (expected == nullptr) {
        EXPECT_EQ(nullptr, actual) << line;
    } else {
        ASSERT_NE(nullptr, actual) << line;
        EXPECT_STREQ(expected, actual) << line;
    }
}

TEST(CommandParserTest, ResultsAndErrorTexts) {
    // The results used here are 0 for a parsed line, 1 for an unidentified argument, 2 for a line
    // without a usable pair, 3 for a value that cannot be converted, 4 for an unknown command and
    // 5 for a required argument left out. Result 5 comes without an error text.
    struct Case {
        const char* line;
        int result;
        int32_t code;  // -1: untouched
        const char* error;
    };
    const Case cases[] = {
        {"Set", 2, 1, ""},
        {"Multi   ", 2, 3, ""},
        {"multi START=1", 0, 3, ""},
        {"SETTINGS='x'", 0, 1, ""},  // "Set" was added first: the rest of the word is read as a name
        {"Multi Start=x", 3, 3, "ERROR: Unidentified value 'x' for argument 'Start'"},
        {"Multi Start=", 3, 3, "ERROR: Unidentified value '' for argument 'Start'"},
        {"Multi Nope=1", 1, 3, "ERROR: Unidentified argument 'Nope' with value '1'"},
        {"Multi Mode=Mult", 3, 3, "ERROR: Unidentified value 'Mult' for argument 'Mode'"},
        {"Multi Start=1 Stray End=2", 1, 3, "ERROR: Unidentified argument 'Stray' with value ''"},
        {"Multi Start=1 Stray", 1, 3, "ERROR: Unidentified argument 'Stray' with value ''"},
        {"Multi =5", 2, 3, ""},
        {"Need =x", 1, 4, "ERROR: Unidentified argument 'value' with value 'x'"},
        {"Need 12", 1, 4, "ERROR: Unidentified argument '12' with value ''"},
        {"Require B=1", 5, 5, ""},
        {"Bare x=1", 1, 6, "ERROR: Unidentified argument 'x' with value '1'"},
        {"Swap\tStart=1 End=2", 4, -1, "ERROR: Unknown command: Swap\tStart=1"},
        {"", 4, -1, "ERROR: Unknown command: "},
    };
    for (const Case& c : cases) {
        Fixture f;
        int32_t code = -1;
        LogCapture log;
        EXPECT_EQ(c.result, f.parse(c.line, &code)) << c.line;
        EXPECT_EQ(c.code, code) << c.line;
        EXPECT_STREQ(c.error, f.error) << c.line;
        // Other errors are logged with the same text as in the buffer. An unknown command has its
        // own log line with the complete input, while the buffer names just the part before the
        // first space; a tab does not end that part.
        if (c.error[0] != 0 && c.result != 4) { EXPECT_TRUE(log.contains(c.error)) << c.line; }
        if (c.result == 4) { EXPECT_TRUE(log.contains(std::string("unknown parser command: ") + c.line)) << c.line; }
    }
}

TEST(CommandParserTest, OneArgumentCommandTakesItsValue) {
    // With a single argument the name before the equals sign does not matter, and a later pair
    // overwrites an earlier one. In quoted text \t and \n become control characters, an unknown
    // escape such as \q loses its backslash, and a backslash at the very end stays.
    struct Case {
        const char* line;
        int result;
        const char* text;  // nullptr: the destination stays null
    };
    const Case cases[] = {
        {"Set =abc", 0, "abc"},
        {"Set anything=abc def", 0, ""},  // "def" is a second pair, with an empty value
        {"Set anything = abc", 0, "abc"},
        {"Set 'quoted text'", 0, "quoted text"},
        {"Set \"say \\\"hi\\\"\"", 0, "say \"hi\""},
        {"Set 'a\\tb\\nc\\\\d\\q'", 0, "a\tb\nc\\dq"},
        {"Set 'unclosed runs to the end", 0, "unclosed runs to the end"},
        {"Set ''", 0, ""},
        {"Set =x=y", 0, "x=y"},
        {"Set token", 0, ""},  // a bare unquoted token is a name: the one argument gets its empty value
        {"Set 'tail\\", 0, "tail\\"},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(c.result, f.parse(c.line)) << c.line;
        expectText(c.text, f.text, c.line);
    }
}

TEST(CommandParserTest, SeveralArgumentsAndDefaults) {
    // Names and list entries match in any letter case, and numbers are read up to the first
    // character that does not fit, so 3xyz gives 3. A quoted text without a name goes to the
    // string argument, an unquoted value without a name is dropped, and of repeated arguments the
    // last one counts.
    struct Case {
        const char* line;
        int result;
        int32_t start, end, mode;
        float gain;
        const char* value;
    };
    const Case cases[] = {
        {"Multi Start=2 End=5 Mode=add Gain=-0.25", 0, 2, 5, 7, -0.25f, nullptr},
        {"Multi Mode=MULTIPLYABS", 0, 4, 8, 9, 1.5f, nullptr},
        {"Multi Start=  3xyz Gain=2.5dB", 0, 3, 8, 0, 2.5f, nullptr},
        {"Multi 'bare quoted' Start=1", 0, 1, 8, 0, 1.5f, "bare quoted"},
        {"Multi Start=1 =ignored", 0, 1, 8, 0, 1.5f, nullptr},
        {"Multi Value='a b' Value=c", 0, 4, 8, 0, 1.5f, "c"},
        {"Multi Start=7 Start=-3", 0, -3, 8, 0, 1.5f, nullptr},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Overwrites the destinations after registration, so values such as start 4 or gain 1.5
        // can come back only if the parser resets the omitted arguments.
        f.start = 99, f.end = 99, f.mode = 99, f.gain = 99.0f, f.value = "stale";
        // Defaults were captured when the arguments were added; the end's default follows `frames`.
        EXPECT_EQ(c.result, f.parse(c.line)) << c.line;
        EXPECT_EQ(c.start, f.start) << c.line;
        EXPECT_EQ(c.end, f.end) << c.line;
        EXPECT_EQ(c.mode, f.mode) << c.line;
        EXPECT_FLOAT_EQ(c.gain, f.gain) << c.line;
        expectText(c.value, f.value, c.line);
    }
}

TEST(CommandParserTest, OmittedArgumentsReturnToDefaultsLineByLine) {
    Fixture f;
    ASSERT_EQ(0, f.parse("Multi Start=6 Value=x"));
    EXPECT_EQ(6, f.start);
    // End was registered with a pointer to frames, so the next line picks up 3, whereas Start
    // falls back to the 4 captured at registration.
    f.frames = 3;
    ASSERT_EQ(0, f.parse("Multi Gain=1"));
    EXPECT_EQ(4, f.start);
    EXPECT_EQ(3, f.end);
    EXPECT_EQ(nullptr, f.value);
    // A required argument that a failing line omits keeps its earlier value.
    ASSERT_EQ(0, f.parse("Need =5"));
    EXPECT_EQ(5, f.need);
    // This 5 is the result code for the omitted argument A; the 5 checked below is the value that
    // the "Need" line stored.
    EXPECT_EQ(5, f.parse("Require B=2"));
    EXPECT_EQ(5, f.need);
}

TEST(CommandParserTest, TwentyPairsAtMost) {
    Fixture f;
    std::string line = "Multi";
    // Fills the 20 pairs with Gain=0 to Gain=19, the last of which wins. Whatever is appended
    // becomes pair 21: Start keeps its default 4, and the unknown name Nope raises no error.
    for (int i = 0; i < 20; ++i) line += " Gain=" + std::to_string(i);
    EXPECT_EQ(0, f.parse((line + " Start=1").c_str()));
    EXPECT_EQ(4, f.start) << "the 21st pair is ignored";
    EXPECT_FLOAT_EQ(19.0f, f.gain);
    EXPECT_EQ(0, f.parse((line + " Nope=1").c_str())) << "the 21st pair is not even looked at";
}

TEST(CommandParserTest, LongNamesAndValuesGiveBoundedErrorTexts) {
    Fixture f;
    // Name and value together have 1010 characters, so the message built from them has to be cut
    // to fit the buffer.
    const std::string name(505, 'n'), value(505, 'v');
    const std::string line = "Multi " + name + "=" + value;
    // The 16 bytes behind the buffer are filled with a marker. A text length of kFieldSize - 1
    // puts the terminator on the buffer's last byte, and the marker right after it shows that
    // nothing was written beyond.
    char guarded[kr_CLP::kFieldSize + 16];
    std::memset(guarded, '#', sizeof guarded);
    int32_t code = 0;
    EXPECT_EQ(1, f.parser.parseLine(line.c_str(), &code, guarded));
    EXPECT_EQ(size_t(kr_CLP::kFieldSize - 1), std::strlen(guarded));
    EXPECT_EQ('#', guarded[kr_CLP::kFieldSize]);
}

TEST(CommandParserTest, NullErrorBufferStillLogs) {
    Fixture f;
    LogCapture log;
    // A line with an unknown command must leave this value untouched.
    int32_t code = 77;
    EXPECT_EQ(4, f.parser.parseLine("Unknown x=1", &code, nullptr));
    EXPECT_EQ(77, code);
    EXPECT_TRUE(log.contains("unknown parser command: Unknown x=1"));
    EXPECT_EQ(3, f.parser.parseLine("Multi Start=q", &code, nullptr));
    EXPECT_TRUE(log.contains("ERROR: Unidentified value 'q' for argument 'Start'"));
}

TEST(CommandParserTest, HelpBlock) {
    kr_CLP::commandParser parser;
    int32_t i = 3, mode = 7;
    float g = 0.5f;
    const char* s = nullptr;
    kr_CLP::argumentParser* command = parser.addCommand({"Wave", 0x57617665});
    command->addString("Value", &s, 1);
    command->addInt("Start", &i, 0);
    command->addFloat("Gain", &g, 0);
    // Passes two of the three entries, so MultiplyAbs in the output can come only from "Other".
    // The variable's 7 is the value of "Add", which is therefore the entry marked as the default.
    command->addList("Mode", kModes, 2, &mode, 0);
    command->addList("Other", kModes, 3, &mode, 1);
    LogCapture log;
    parser.printHelp();
    EXPECT_TRUE(log.contains("---------------------------------------------------\n> Wave\n"));
    EXPECT_TRUE(log.contains("\tstring Value [required]"));
    EXPECT_TRUE(log.contains("\tint Start [optional, default=3]"));
    // The expected text stops after 0.5, so the check accepts further decimals in the printed
    // default.
    EXPECT_TRUE(log.contains("\tfloat Gain [optional, default=0.5"));
    EXPECT_TRUE(log.contains("\tlist Mode [optional]\n\t\tReplace \n\t\tAdd (default)\n\tlist Other [required]"));
    EXPECT_TRUE(log.contains("\t\tMultiplyAbs \n"));
}

}  // namespace

}  // namespace CommandParserTests
