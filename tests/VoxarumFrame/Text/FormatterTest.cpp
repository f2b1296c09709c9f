/*
 * Checks the text formatter of QV_STD by comparing its output with literal texts. Most cases go
 * through the format helper, which prints into a local buffer and checks the returned length as
 * well. The cases about missing arguments and the slot limit fill a FormatArguments block
 * themselves and hand it to formatArgumentBlock, which draws one value after another from the
 * block's slots. Trouble shows in three ways: a thrown text for a missing argument, a line on
 * standard output for a malformed precision, and a log entry with result 0 for a null target or
 * format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VoxarumFrame/Text/QV_String.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/LogCapture.h"

namespace FormatterTests {

namespace {
// The result must stay below 512 characters, because this sprintf is given no capacity. A wrong
// length is reported with its pattern, yet the text is still returned, so the caller's own
// comparison also runs.
template <class... Arguments>
std::string format(const char* pattern, Arguments... arguments) {
    char buffer[512];
    int length = QV_STD::sprintf(buffer, pattern, arguments...);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer))) << pattern;
    return buffer;
}

// A block holding exactly the given integers, as a caller that passed too few arguments leaves it.
QV_STD::FormatArguments blockOfInts(std::initializer_list<int> values) {
    // The count has to start at 0, since it doubles as the index of the next slot to fill.
    QV_STD::FormatArguments block{};
    for (int value : values) block.slots[block.count++] = static_cast<uint32_t>(value);
    return block;
}

// The pattern alone tells the collector what to take from the list, so the arguments must match
// it. It must also stay the last named parameter and a plain pointer: va_start is undefined for a
// parameter of reference type.
void collect(QV_STD::FormatArguments& block, const char* pattern, ...) {
    va_list list;
    va_start(list, pattern);
    QV_STD::collectFormatArguments(block, pattern, list, false);
    va_end(list);
}
}  // namespace

TEST(Formatter, IntegerCharacterAndTextConversions) {
    EXPECT_EQ(format("%d%%", 5), "5%");
    // Written as a subtraction because 2147483648 does not fit an int; the plain negative literal
    // would have a wider type and be passed as such.
    EXPECT_EQ(format("%d", -2147483647 - 1), "-2147483648");
    EXPECT_EQ(format("%u", -1), "4294967295");
    EXPECT_EQ(format("%x", 255), "ff");
    EXPECT_EQ(format("%X", 255), "FF");
    EXPECT_EQ(format("%x", 0), "0");
    EXPECT_EQ(format("%X", -1), "FFFFFFFF");
    EXPECT_EQ(format("<%c>", 'A'), "<A>");
    EXPECT_EQ(format("[%s|%s]", "abc", static_cast<const char*>(nullptr)), "[abc|NULL]");
}

TEST(Formatter, NoFlagsWidthsOrLengthModifiers) {
    // Whatever follows the percent sign here is not a known conversion, so only the sign
    // disappears and the rest is copied as text. No argument is used up, which leaves the 7 for
    // the real %d.
    EXPECT_EQ(format("%5d|%d", 7), "5d|7");
    EXPECT_EQ(format("%ld %d", 7), "ld 7");
    EXPECT_EQ(format("%-d|%d", 3), "-d|3");
    EXPECT_EQ(format("100%"), "100");
}

TEST(Formatter, NoteNames) {
    // The note is the number modulo 12 and the octave the number divided by 12: 61 is 5 * 12 + 1,
    // so C# in octave 5, and 127 is 10 * 12 + 7, so G10. Negative numbers have no name and are
    // shown after the placeholder, whose case follows the letter of the conversion.
    EXPECT_EQ(format("%M", 61), "C#5");
    EXPECT_EQ(format("%M", 0), "C0");
    EXPECT_EQ(format("%M", 127), "G10");
    EXPECT_EQ(format("%M", -1), "N/A-1");
    EXPECT_EQ(format("%m", -1), "n/a-1");
    EXPECT_EQ(format("%m", 70), "A#5");
}

TEST(Formatter, FixedPointNumbers) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // With decimals the last digit is rounded and may carry, as 9.996 becomes 10.00; exact halves
    // go to the even digit, so 0.125 gives 0.12 and 0.75 gives 0.8. Without decimals the fraction
    // is cut off, so 2.7 gives 2. The sign survives even when all digits round to zero, and
    // 2147483647 still prints while 3e9 does not.
    const Case cases[] = {
        {"%f", 2.5, "2.50"},           {"%.0f", 2.7, "2"},           {"%.0f", 0.4, "0"},
        {"%.2f", 0.125, "0.12"},       {"%.2f", 9.996, "10.00"},     {"%.2f", -9.996, "-10.00"},
        {"%.2f", -0.001, "-0.00"},     {"%.1f", 0.75, "0.8"},        {"%.1f", 0.25, "0.2"},
        {"%.3f", 99.9996, "100.000"},  {"%.9f", 1.123456789, "1.123456789"},
        {"%.10f", 0.5, "0.5000000000"}, {"%f", 3e9, "beyond"},       {"%f", -3e9, "-beyond"},
        {"%f", 2147483647.0, "2147483647.00"}, {"%.f", 1.0, "1.00"}, {"%.+0f", 2.7, "2"},
        {"%.+f", 2.7, "2"},            {"%.-0f", 2.7, "2"},          {"%f", -2.0, "-2.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(Formatter, MalformedPrecisionReportsOnStandardOutputAndTakesNothing) {
    testing::internal::CaptureStdout();
    // The broken conversion leaves its f as text and takes no value, so the 4 reaches the %d.
    std::string text = format("%.-2f|%d", 4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, "f|4");
    // Once while collecting, once while formatting.
    EXPECT_EQ(out, "format mismatch error\nformat mismatch error\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(format("%.2x"), "x");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("format mismatch error"), std::string::npos);
}

TEST(Formatter, FrameworkStringsWithinTheLengthLimit) {
    QV_String accented(std::string("h\xc3\xa9llo"));
    QV_String empty("");
    QV_String huge(std::string(10001, 'x'));
    QV_String longest(std::string(10000, 'y'));
    EXPECT_EQ(format("<%S>", &accented), "<h\xc3\xa9llo>");
    EXPECT_EQ(format("<%S>", &empty), "<>");
    // This fits the helper's 512 bytes only because a string over the limit writes nothing at all.
    EXPECT_EQ(format("<%S>", &huge), "<>");
    char buffer[10010];
    // The longest permitted text needs 10001 bytes with its terminator, so it bypasses the helper
    // and its smaller buffer.
    EXPECT_EQ(QV_STD::sprintf(buffer, "%S", &longest), 10000);
}

TEST(Formatter, NullTargetOrFormatLogsAndReturnsZero) {
    LogCapture log;
    EXPECT_EQ(QV_STD::sprintv(nullptr, "%d", 1), 0);
    EXPECT_TRUE(log.contains("QV_STD::sprintv target NULL\n"));
    // Filled beforehand to show that the failing call does not even write a terminator.
    char buffer[8] = "keep";
    EXPECT_EQ(QV_STD::sprintf(buffer, nullptr), 0);
    EXPECT_TRUE(log.contains("QV_STD::sprintv format NULL\n"));
    EXPECT_STREQ(buffer, "keep");
}

TEST(Formatter, MissingArgumentsThrowByKind) {
    char buffer[64];
    struct Case {
        const char* pattern;
        const char* error;
    };
    // The block holds a single integer, which the leading %d uses up, so the second conversion
    // fails. The thrown text names the kind of value that was wanted: %M counts as an integer, and
    // both string conversions ask for a pointer.
    const Case cases[] = {
        {"%d %d", "Error in getNextInt"}, {"%d %M", "Error in getNextInt"}, {"%d %s", "Error in getNextPtr"},
        {"%d %S", "Error in getNextPtr"}, {"%d %f", "Error in getNextDouble"}, {"%d %.3f", "Error in getNextDouble"},
    };
    for (const Case& c : cases) {
        try {
            QV_STD::formatArgumentBlock(buffer, c.pattern, blockOfInts({1}));
            ADD_FAILURE() << c.pattern << " did not throw";
        } catch (const char* error) {
            EXPECT_STREQ(error, c.error) << c.pattern;
        }
    }
}

TEST(Formatter, CollectionStopsAtOneHundredSlots) {
    std::string pattern;
    for (int i = 0; i < 101; ++i) pattern += "%d";
#define QV_TEN 1, 1, 1, 1, 1, 1, 1, 1, 1, 1
    // The guard lies behind the block, so a write running past the block's end would change it.
    struct {
        QV_STD::FormatArguments block;
        uint64_t guard = 0x5a5a5a5a5a5a5a5a;
    } guarded;
    collect(guarded.block, pattern.c_str(), QV_TEN, QV_TEN, QV_TEN, QV_TEN, QV_TEN, QV_TEN, QV_TEN, QV_TEN, QV_TEN,
            QV_TEN, 1);
#undef QV_TEN
    EXPECT_EQ(guarded.block.count, 100);
    EXPECT_EQ(guarded.block.readIndex, 0);
    EXPECT_EQ(guarded.guard, 0x5a5a5a5a5a5a5a5aull);
    char buffer[256];
    // The pattern still has 101 conversions but the block only 100 values, so the last one throws.
    EXPECT_THROW(QV_STD::formatArgumentBlock(buffer, pattern.c_str(), guarded.block), const char*);
    // Skipping two characters drops one %d, and the remaining 100 conversions print one digit
    // each. The block is used again after the throw and must still deliver its values from the
    // first slot.
    EXPECT_EQ(QV_STD::formatArgumentBlock(buffer, pattern.c_str() + 2, guarded.block), 100);
}

TEST(Formatter, CapacityCheckedFormsCutAndTerminate) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // The capacity includes the terminator, so 6 leaves room for five characters. The result is
    // the number written, not the full length of 9 that the standard snprintf would return.
    EXPECT_EQ(QV_STD::snprintf(buffer, 6, "%s-%d", "abcdef", 12), 5);
    EXPECT_STREQ(buffer, "abcde");
    // Index 5 holds the terminator; index 6 is the first byte outside the capacity.
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(QV_STD::snprintf(buffer, 7, "%d", 123456), 6);
    EXPECT_STREQ(buffer, "123456");
    EXPECT_EQ(QV_STD::snprintf(buffer, 1, "%d", 5), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(QV_STD::formatArgumentBlock(buffer, 4, "%d", blockOfInts({98765})), 3);
    EXPECT_STREQ(buffer, "987");
}

TEST(Formatter, FormatDoubleWritesNoTerminator) {
    char out[32];
    std::memset(out, '#', sizeof out);
    double value = 1.5;
    // The caller must use the returned length to find the end: five characters are written and the
    // sixth byte keeps its filler.
    EXPECT_EQ(QV_STD::formatDouble(out, &value, 3), 5);
    EXPECT_EQ(std::string(out, 6), "1.500#");
    value = 7.9;
    // A precision of -1 leaves out the decimal point and cuts the fraction, so 7.9 becomes a
    // single 7.
    EXPECT_EQ(QV_STD::formatDouble(out, &value, -1), 1);
    EXPECT_EQ(out[0], '7');
}

}  // namespace FormatterTests
