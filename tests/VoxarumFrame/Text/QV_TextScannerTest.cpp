/*
 * Checks how QV_TextScanner splits a text into lines, with and without stripping comments and
 * leading blanks. A table gives each text with the lines expected from it, readAll calls nextLine
 * until it returns 0, and the two line counters are compared before and after reading. A separate
 * test covers the end of the text and the limit of the caller's buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoxarumFrame/Text/QV_TextScanner.h"

namespace QV_TextScannerTests {

namespace {

// The result is the number of characters stored plus one, so an empty line gives 1 and stays
// distinct from the 0 at the end.
struct Line {
    int result;
    std::string text;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) { return out << line.result << ":'" << line.text << "'"; }

struct ScanCase {
    const char* name;
    std::string text;
    bool strip;
    int maxLength;
    std::vector<Line> lines;  // every line up to, not including, the final 0
    // Counts the returned lines and also the breaks inside stripped block comments: the comment
    // over lines yields 3 lines and 2 breaks, so 5.
    int linesRead;
    // One more than the number of newlines in the text, so an empty text has 1.
    int lineCount;
};

std::vector<Line> readAll(QV_TextScanner& scanner, int maxLength) {
    std::vector<Line> lines;
    std::vector<char> buffer(maxLength + 1, '#');
    // Stops a scanner that never reports its end from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        int result = scanner.nextLine(buffer.data(), maxLength);
        if (result == 0) break;
        lines.push_back({result, buffer.data()});
    }
    return lines;
}

}  // namespace

TEST(QV_TextScanner, LinesOfTable) {
    const std::string longLine(100, 'L');
    // Longer than the limit of 63: the remaining 37 characters are dropped and do not come back as
    // another line.
    const ScanCase cases[] = {
        {"plain lines", "a\nb\n", false, 63, {{2, "a"}, {2, "b"}}, 2, 3},
        {"empty text", "", false, 63, {}, 0, 1},
        {"comment-only line", "   // only a comment\nx", true, 63, {{1, ""}, {2, "x"}}, 2, 2},
        {"text after block comment", "a b /* c */ d\ne", true, 63, {{5, "a b "}, {2, "d"}, {2, "e"}}, 3, 2},
        {"long line cut", longLine + "\nnext", false, 63, {{64, longLine.substr(0, 63)}, {5, "next"}}, 2, 2},
        {"carriage return and newline", "x\r\ny", false, 63, {{2, "x"}, {1, ""}, {2, "y"}}, 3, 2},
        {"block comment over lines", "a/* 1\n2\n*/b\nc", true, 63, {{2, "a"}, {2, "b"}, {2, "c"}}, 5, 4},
        {"unclosed block comment", "a /* open\n b", true, 63, {{3, "a "}}, 2, 2},
        {"shortest block comment", "/**/x", true, 63, {{1, ""}, {2, "x"}}, 2, 1},
        {"comments kept without stripping", "  a // b /* c */", false, 63, {{17, "  a // b /* c */"}}, 1, 1},
        {"tabs and blanks skipped", " \t a\n\t\n", true, 63, {{2, "a"}, {1, ""}}, 2, 3},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        QV_TextScanner scanner(c.text.c_str(), c.strip);
        EXPECT_EQ(scanner.lineCount(), c.lineCount);
        EXPECT_EQ(readAll(scanner, c.maxLength), c.lines);
        EXPECT_EQ(scanner.linesRead(), c.linesRead);
    }
}

TEST(QV_TextScanner, StaysAtEndAndNeverWritesPastMaxLength) {
    QV_TextScanner scanner("abcdef", false);
    // Four characters, the terminator and one byte that must stay untouched.
    char buffer[4 + 1 + 1] = {0, 0, 0, 0, 0, '#'};
    EXPECT_EQ(scanner.nextLine(buffer, 4), 5);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#');
    // The cut-off "ef" belonged to the same line, so nothing is left to read.
    EXPECT_EQ(scanner.nextLine(buffer, 4), 0);
    EXPECT_EQ(scanner.nextLine(buffer, 4), 0);
}

}  // namespace QV_TextScannerTests
