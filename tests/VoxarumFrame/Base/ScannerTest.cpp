/*
 * Pins down how the scanner departs from the standard sscanf, since patterns that rely on its own
 * rules would break if it were made to conform. The tests go from literals and single conversions
 * to whole lines with text fields, null targets and bounded buffers. Most check the returned count
 * and the stored value separately, because a conversion can be counted without storing anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VoxarumFrame/Base/QV_STD.h"
#include "support/LogCapture.h"

namespace ScannerTests {

// A literal in the pattern passes over one character of the text, whatever it is: the five of
// "note " use up "xxxxx", and the number starts at "12".
TEST(Scanner, LiteralCharactersSkipWithoutComparing) {
    int note = -1;
    EXPECT_EQ(QV_STD::SScanfText("note 69=6900", "note %d", &note), 1);
    EXPECT_EQ(note, 69);
    note = -1;
    EXPECT_EQ(QV_STD::SScanfText("xxxxx12", "note %d", &note), 1);
    EXPECT_EQ(note, 12);
}

TEST(Scanner, IntegerConversions) {
    struct Case {
        const char* text;
        const char* pattern;
        int expectedCount;
        int expectedValue;
    };
    // The count tells that text was left to read, not that a number was found: "abc" counts 1 and
    // leaves the -1 in place, while "" and blanks count 0. Of several signs the last one holds,
    // and a lone "-" stores 0.
    const Case cases[] = {
        {"+-2", "%d", 1, -2},   {"-17", "%d", 1, -17}, {" \t42", "%d", 1, 42}, {"abc", "%d", 1, -1},
        {"-", "%d", 1, 0},      {"", "%d", 0, -1},     {"fF", "%x", 1, 255},   {"7fffffff", "%X", 1, 0x7fffffff},
        {"zz", "%X", 1, -1},    {"   ", "%d", 0, -1},
    };
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(QV_STD::SScanf(c.text, c.pattern, &value), c.expectedCount) << '"' << c.text << '"';
        EXPECT_EQ(value, c.expectedValue) << '"' << c.text << '"';
    }
    unsigned big = 0;
    EXPECT_EQ(QV_STD::SScanf("4294967295", "%u", &big), 1);
    EXPECT_EQ(big, 4294967295u);
    char letter = 0;
    int after = -1;
    EXPECT_EQ(QV_STD::SScanf("q7", "%c%d", &letter, &after), 2);
    EXPECT_EQ(letter, 'q');
    EXPECT_EQ(after, -1);  // %c does not advance: the "%d" then meets the "q"
}

TEST(Scanner, FloatConversionAndNumberReader) {
    struct Case {
        const char* text;
        bool allowComma;
        float value;
        int consumed;
    };
    // An exponent straight after a single leading digit is not read: "5e3" gives 5 and stops at
    // the "e", yet "15e2" gives 1500. An unfinished exponent is still consumed, sign included,
    // without changing the value.
    const Case cases[] = {
        {"12,5", true, 12.5f, 4},  {"12,5", false, 12.0f, 2}, {"1.5e3", true, 1500.0f, 5},
        {"15e2", true, 1500.0f, 4}, {"1.00e3", true, 1000.0f, 6}, {"5e3", true, 5.0f, 1},
        {"+-2", true, -2.0f, 3},    {"10e", true, 10.0f, 3},     {"10e+x", true, 10.0f, 4},
        {"1.5E-2", true, 0.015f, 6}, {".5", true, 0.5f, 2},     {"abc", true, 0.0f, 0},
        {"-", true, 0.0f, 1},       {"0.1234567890123456789012345", true, 0.12345679f, 27},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a result that was never stored shows; even "abc", which
        // consumes nothing, must store 0.
        float value = -99.0f;
        EXPECT_EQ(QV_STD::stringToDouble(c.text, &value, c.allowComma), c.consumed) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    // Absurdly long numbers still read as the nearest float, never as NaN.
    const std::string longFraction = "0." + std::string(400, '3');
    // Zero times a power of ten that overflowed to infinity would be NaN.
    const std::string zeroExponent = "00e400";
    for (const std::string& text : {longFraction, zeroExponent, std::string(400, '9') + ".5"}) {
        float value = 0.0f;
        QV_STD::stringToDouble(text.c_str(), &value, true);
        EXPECT_FALSE(std::isnan(value)) << text;
    }
    float third = 0.0f;
    QV_STD::stringToDouble(longFraction.c_str(), &third, true);
    EXPECT_FLOAT_EQ(third, 1.0f / 3.0f);

    // 10e38 is 1e39, above the largest float of about 3.4e38.
    float huge = 0.0f;
    QV_STD::stringToDouble("10e38", &huge, true);
    EXPECT_TRUE(std::isinf(huge));

    float scanned = 0.0f;
    EXPECT_EQ(QV_STD::SScanf("  12,5", "%f", &scanned), 1);
    EXPECT_FLOAT_EQ(scanned, 12.5f);
}

// In "%s, %d" the field ends at the comma, so "Main Page" keeps its space. With nothing after "%s"
// the field runs to the end of the text.
TEST(Scanner, TextFieldsRunToTheNextFormatCharacter) {
    int page = 0, a = 0, b = 0, c = 0, d = 0;
    char name[64] = "";
    EXPECT_EQ(QV_STD::SScanf("Page3:Main Page, 1, 2, 3, 4", "Page%d:%s, %d, %d, %d, %d", &page, name, &a, &b, &c, &d),
              6);
    EXPECT_EQ(page, 3);
    EXPECT_STREQ(name, "Main Page");
    EXPECT_EQ(d, 4);

    char last[16] = "";
    EXPECT_EQ(QV_STD::SScanf("x=tail", "x=%s", last), 1);
    EXPECT_STREQ(last, "tail");
}

TEST(Scanner, NullTargetsAreSkippedAndNotCounted) {
    int second = 0;
    // The "1" is still consumed for the null target; otherwise the second number would read it.
    EXPECT_EQ(QV_STD::SScanf("1 2", "%d %d", static_cast<int*>(nullptr), &second), 1);
    EXPECT_EQ(second, 2);
}

TEST(Scanner, PercentCapitalSIsReportedAndSkipped) {
    LogCapture log;
    int value = 0;
    // The null given for "%S" is taken from the arguments, which keeps "%d" matched with its own
    // target.
    EXPECT_EQ(QV_STD::SScanf("abc,5", "%S,%d", static_cast<void*>(nullptr), &value), 1);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(log.contains("percent-S not supported in SScanf!\n"));
}

TEST(Scanner, BoundedFormCutsLongFieldsAndStaysInStep) {
    // Readers cut lines to a limit first; a buffer of limit + 1 then always holds the longest field.
    for (size_t limit : {63u, 127u, 255u, 512u}) {
        std::string field(limit, 'a');
        // Filled with a visible character, so a zero already in the buffer cannot pass for the
        // terminator.
        std::vector<char> target(limit + 1, '#');
        EXPECT_EQ(QV_STD::SScanfBounded(field.c_str(), limit + 1, "%s", target.data()), 1);
        EXPECT_EQ(std::string(target.data()), field);
    }
    std::string line = std::string(100, 'b') + ",7";
    char small[64];
    int number = 0;
    // Of the 100 letters 63 are stored, leaving room for the null; the rest are skipped up to the
    // comma, so the number is still found.
    EXPECT_EQ(QV_STD::SScanfBounded(line.c_str(), sizeof small, "%s,%d", small, &number), 2);
    EXPECT_EQ(std::string(small), std::string(63, 'b'));
    EXPECT_EQ(number, 7);
}

}  // namespace ScannerTests
