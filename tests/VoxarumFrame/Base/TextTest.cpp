/*
 * Pins down the QV_STD text helpers: bounded copying, ASCII case mapping, searching, type-ahead
 * matching, trimming, splitting, shortening, padding and integer parsing. The tests share no
 * state, so they can run in any order. Those with many inputs walk a local table and stream the
 * row's input into the failure message, because a failing loop would otherwise not tell which row
 * broke.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace TextTests {

using Pieces = std::vector<std::string>;

TEST(Text, Strcpy32KeepsThirtyOneCharactersAndAZero) {
    char field[40];
    // The x filling makes a missing zero or a write beyond index 31 visible: the 40-character
    // source has to be cut to 31 characters plus the zero.
    std::memset(field, 'x', sizeof field);
    QV_STD::strcpy32(field, "0123456789012345678901234567890123456789");
    EXPECT_EQ(std::string(field), "0123456789012345678901234567890");
    EXPECT_EQ(field[32], 'x') << "writes past the 32-byte field";

    QV_STD::strcpy32(field, "short");
    EXPECT_STREQ(field, "short");
}

TEST(Text, UpperCaseTouchesOnlyAsciiLetters) {
    char text[] = "abz AZ 09 {} \xE4";
    EXPECT_STREQ(QV_STD::toUpperASCII(text), "ABZ AZ 09 {} \xE4");
    // The neighbours of a and z in ASCII catch a range test that is off by one.
    EXPECT_EQ(QV_STD::toUpper('`'), '`');
    EXPECT_EQ(QV_STD::toUpper('{'), '{');
}

TEST(Text, FindString) {
    EXPECT_EQ(QV_STD::findString("lo", "Hello"), 3);
    EXPECT_EQ(QV_STD::findString("He", "Hello"), 0);
    EXPECT_EQ(QV_STD::findString("xyz", "Hello"), -1);
    // An empty search text counts as not found, unlike std::string::find, which would return 0.
    EXPECT_EQ(QV_STD::findString("", "Hello"), -1);
    EXPECT_EQ(QV_STD::findString("Hello!", "Hello"), -1);
}

TEST(Text, EqualsIgnoreCaseMatchesTypeAhead) {
    struct Case {
        const char* text;
        const char* pattern;
        // 0 means no match. Otherwise the rows give the index of the last matched character, but
        // at least 1: "Otr" takes O at 0, t at 7 and r at 9, hence 9, while "O" ends at 0 and
        // still gives 1. The first character has to match at the start, so "sc" fails.
        int expected;
    };
    const Case cases[] = {
        {"Oscillator", "osc", 2},   {"Oscillator", "Otr", 9},  {"Oscillator", "sc", 0},
        {"Oscillator", "O", 1},     {"Oscillator", "o", 1},    {"Oscillator", "OSCILLATOR", 9},
        {"Oscillator", "Oz", 0},    {"Oscillator", "Ors", 0},  {"", "", 1},
        {"Oscillator", "", 0},      {"", "O", 0},              {"Osc", "Occ", 0},
        {"a-b", "A-", 1},           {"a-b", "a_", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV_STD::equalsIgnoreCase(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
}

TEST(Text, TrimChoosesItsWhitespace) {
    EXPECT_EQ(QV_STD::trim(" \t a b \t ", false), "a b");
    // With false a line break is not whitespace, so trimming stops at it at once and the blanks
    // further in stay.
    EXPECT_EQ(QV_STD::trim("\r\n a \n", false), "\r\n a \n");
    EXPECT_EQ(QV_STD::trim("\r\n\t a \n\r", true), "a");
    EXPECT_EQ(QV_STD::trim(" \t\n ", true), "");

    EXPECT_EQ(QV_STD::trimAll({" a ", "  ", "\tb"}, false, false), (Pieces{"a", "", "b"}));
    // The last flag drops pieces that are empty after trimming, so the list may come back shorter
    // and indices shift.
    EXPECT_EQ(QV_STD::trimAll({" a ", "  ", "\tb"}, false, true), (Pieces{"a", "b"}));
}

TEST(Text, SplitKeepsEmptyAndEscapedPieces) {
    EXPECT_EQ(QV_STD::split("a,b,,c", ',', 0, false), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(QV_STD::split("a,b,,c", ',', 0, true), (Pieces{"a", "b", "c"}));
    // The escape character stays in the piece; split decides where to cut and does not unescape.
    EXPECT_EQ(QV_STD::split("a\\,b", ',', '\\'), (Pieces{"a\\,b"}));
    // An even run of escapes escapes itself, so the delimiter splits again.
    EXPECT_EQ(QV_STD::split("a\\\\,b", ',', '\\'), (Pieces{"a\\\\", "b"}));
    // The first two backslashes pair up and the third escapes the comma.
    EXPECT_EQ(QV_STD::split("a\\\\\\,b", ',', '\\'), (Pieces{"a\\\\\\,b"}));
    // Without an escape character a backslash is ordinary.
    EXPECT_EQ(QV_STD::split("a\\,b", ',', 0), (Pieces{"a\\", "b"}));
    // The last piece is always produced, even when empty.
    EXPECT_EQ(QV_STD::split("a,", ',', 0), (Pieces{"a", ""}));
    EXPECT_EQ(QV_STD::split("", ',', 0), (Pieces{""}));
    EXPECT_EQ(QV_STD::split("", ',', 0, true), Pieces{});
}

TEST(Text, IsBlankIgnoresOnlyBlanks) {
    EXPECT_TRUE(QV_STD::isBlank(""));
    EXPECT_TRUE(QV_STD::isBlank("   "));
    // A tab is not a blank here, although trim removes it.
    EXPECT_FALSE(QV_STD::isBlank(" \t "));
    EXPECT_FALSE(QV_STD::isBlank(" a "));
}

TEST(Text, ShortenMiddle) {
    struct Case {
        int width;
        const char* expected;
    };
    const char* text = "abcdefghijklmnop";
    // Up to width 7 the text is simply cut. From 8 on, the head gets width / 2 characters, the
    // dots 3 and the tail the rest: 15 gives 7 + 3 + 5. A text that fits, here 16 characters, is
    // copied whole.
    const Case cases[] = {
        {10, "abcde...op"}, {9, "abcd...op"}, {8, "abcd...p"}, {7, "abcdefg"}, {5, "abcde"},
        {1, "a"},           {15, "abcdefg...lmnop"}, {16, "abcdefghijklmnop"}, {40, "abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        char target[64];
        std::memset(target, '#', sizeof target);
        int length = QV_STD::shortenMiddle(target, text, c.width);
        EXPECT_STREQ(target, c.expected) << "width " << c.width;
        EXPECT_EQ(length, int(std::strlen(c.expected))) << "width " << c.width;
    }

    // A width of zero or less writes nothing, not even a terminating zero, so the caller's buffer
    // keeps its old text.
    char untouched[4] = "xyz";
    EXPECT_EQ(QV_STD::shortenMiddle(untouched, text, 0), 0);
    EXPECT_EQ(QV_STD::shortenMiddle(untouched, text, -3), 0);
    EXPECT_STREQ(untouched, "xyz");
}

TEST(Text, ToStringPaddedFollowsStreamRules) {
    EXPECT_EQ(QV_STD::toStringPadded(7, 3, '0'), "007");
    EXPECT_EQ(QV_STD::toStringPadded(1234, 3, '0'), "1234");
    EXPECT_EQ(QV_STD::toStringPadded(5, 2, ' '), " 5");
    // The padding goes in front of the sign, as with std::setw and std::setfill under the default
    // alignment.
    EXPECT_EQ(QV_STD::toStringPadded(-7, 4, '0'), "00-7");
}

TEST(Text, ParseInt) {
    struct Case {
        const char* text;
        size_t offset;
        std::optional<int> expected;
    };
    // Trailing text is ignored, but a leading blank or plus sign, a lone minus and a value outside
    // int give no result. Offsets at the end (7) or beyond it (70) do the same. The smallest int
    // is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"12ab", 0, 12},
        {"-0", 0, 0},
        {"-17", 0, -17},
        {"+5", 0, std::nullopt},
        {" 5", 0, std::nullopt},
        {"-", 0, std::nullopt},
        {"abc", 0, std::nullopt},
        {"2147483647", 0, 2147483647},
        {"2147483648", 0, std::nullopt},
        {"-2147483648", 0, -2147483647 - 1},
        {"-2147483649", 0, std::nullopt},
        {"Bass 42", 5, 42},
        {"Bass 42", 7, std::nullopt},
        {"Bass 42", 70, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_STD::parseInt(c.text, c.offset), c.expected) << c.text << " @" << c.offset;
}

}  // namespace TextTests
