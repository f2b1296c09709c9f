/*
 * Checks what reaches the log, both as joined text and as the separate pieces in which it is
 * written. A test creates a LogPieces first, logs through QV_STD or QV_FormattedLog, and then
 * compares what was recorded; clear() drops earlier output between two steps. Failures such as
 * missing arguments and assertions arrive as thrown C strings, so they are caught as const char*
 * and compared by content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Text/QV_String.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/LogPieces.h"

namespace LogWriterTests {

TEST(LogWriter, LongMessageIsWrittenInPiecesAsOneLine) {
    LogPieces log;
    const std::string message(600, 'a');
    QV_STD::printMessage(message.c_str());
    // 600 characters are split as 251 + 251 + 98, and the closing line break follows as a piece of
    // its own.
    ASSERT_EQ(log.pieces().size(), 4u);
    EXPECT_EQ(log.pieces()[0], std::string(251, 'a'));
    EXPECT_EQ(log.pieces()[1], std::string(251, 'a'));
    EXPECT_EQ(log.pieces()[2], std::string(98, 'a'));
    EXPECT_EQ(log.pieces()[3], "\n");

    log.clear();
    QV_STD::printMessage("<%s>", message.c_str());
    EXPECT_EQ(log.text(), "<" + message + ">\n");
    // The opening bracket counts towards the first piece, which therefore holds only 250 letters
    // of the message.
    EXPECT_EQ(log.pieces()[0].size(), 251u);
}

TEST(LogWriter, LineBreaks) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // A line break is added unless the text already ends in a newline or carriage return, and an
    // empty message writes nothing. The 7 is passed to every case but used only by the %d.
    const Case cases[] = {
        {"a\nb", "a\nb\n"}, {"line\n", "line\n"}, {"back\r", "back\r"}, {"", ""}, {"%d", "7\n"},
    };
    for (const Case& c : cases) {
        LogPieces log;
        QV_STD::printMessage(c.format, 7);
        EXPECT_EQ(log.text(), c.expected) << c.format;
    }
    LogPieces log;
    QV_STD::printMessage("a\nb");
    // A newline inside the message ends a piece early, giving the first line, the b and the added
    // line break.
    ASSERT_EQ(log.pieces().size(), 3u);
    EXPECT_EQ(log.pieces()[0], "a\n");
}

TEST(LogWriter, ConversionsOfTheLog) {
    struct Case {
        const char* expected;
        std::string text;
    };
    float vector[4] = {1.0f, 2.5f, -3.0f, 0.0f};
    QV_String framework("str");
    // Each call records into its own LogPieces, which is gone before the next begins, so the texts
    // in the table cannot mix.
    auto logged = [](auto... arguments) {
        LogPieces log;
        QV_STD::printMessage(arguments...);
        return log.text();
    };
    // Unknown conversions differ from those of sprintf: %ld vanishes whole instead of leaving its
    // letters, though it likewise takes no argument, so the 7 still goes to %d.
    const Case cases[] = {
        {"5%\n", logged("%d%%", 5)},
        {"C#5 N/A-1 n/a-1\n", logged("%M %M %m", 61, -1, -1)},
        {"|7\n", logged("%ld|%d", 7)},
        {"ab\n", logged("ab%")},
        {"ab\n", logged("ab%q")},
        {"1.00 2.50 -3.00 0.00\n", logged("%v", vector)},
        {"<str>\n", logged("<%S>", &framework)},
        {"beyond -beyond\n", logged("%f %f", 3e9, -3e9)},
        {"[NULL]\n", logged("[%s]", static_cast<const char*>(nullptr))},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(LogWriter, FloatTestReportsBeforeTheMessage) {
    struct Case {
        double value;
        const char* expected;
    };
    // The value is judged in float range although it is passed as a double: 1.0e39 is finite as a
    // double but above the largest float, about 3.4e38, and 1.0e-40 lies below the smallest normal
    // float, about 1.2e-38.
    const Case cases[] = {
        {1.0e39, "test_Float infinity at check printfdouble\ninf\n"},
        {-std::numeric_limits<double>::infinity(), "test_Float infinity at check printfdouble\ninf\n"},
        {std::nan(""), "test_Float NaN at check printfdouble\nNaN\n"},
        {1.0e-40, "test_Float denormal at check printfdouble\n0.00\n"},
        {0.5, "0.50\n"},
    };
    for (const Case& c : cases) {
        LogPieces log;
        QV_STD::printMessage("%f", c.value);
        EXPECT_EQ(log.text(), c.expected) << c.value;
    }
    LogPieces log;
    // Each component is tested in turn before the message is written. Infinity is reported twice,
    // once as infinity and once as too big, while the 2.0 causes no report.
    float vector[4] = {200000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       2.0f};
    QV_STD::printMessage("v=%v", vector);
    EXPECT_EQ(log.text(),
              "test_Float BIGZAHL at 200000.000000 - logging\n"
              "test_Float NaN at check logging\n"
              "test_Float infinity at check logging\n"
              "test_Float BIGZAHL at inf - logging\n"
              "v=200000.00 NaN inf 2.00\n");
}

TEST(LogWriter, MissingArgumentsThrow) {
    LogPieces log;
    QV_STD::FormatArguments one{};
    one.slots[0] = 1;
    one.count = 1;
    try {
        QV_STD::writeLog("%d %d", one);
        ADD_FAILURE() << "no exception";
    } catch (const char* error) {
        EXPECT_STREQ(error, "Error in getNextInt");
    }
    try {
        QV_STD::writeLog("%d %.1f", one);
        ADD_FAILURE() << "no exception";
    } catch (const char* error) {
        EXPECT_STREQ(error, "Error in getNextDouble");
    }
    try {
        QV_STD::writeLog("%f %v", one);
        ADD_FAILURE() << "no exception";
    } catch (const char* error) {
        EXPECT_STREQ(error, "Error in getNextPtr");
    }
}

TEST(LogWriter, TheHundredThousandAndFirstMessageIsTheLast) {
    LogPieces log;
    // Uses up the permitted messages, so the next one is number 100001. The count must stand at
    // zero here, or the last message would already be dropped.
    for (int i = 0; i < 100000; ++i) QV_STD::printMessage("m\n");
    log.clear();
    QV_STD::printMessage("last");
    QV_STD::printMessage("dropped");
    EXPECT_EQ(log.text(), "last\n");
}

TEST(LogWriter, AssertionLogsItsLineAndThrowsIt) {
    LogPieces log;
    // Has to name the line of the QV_ASSERT below, so the distance of two lines between them must
    // be kept.
    const int line = __LINE__ + 2;
    try {
        QV_ASSERT(1 + 1 == 3, "sums % differ");
        ADD_FAILURE() << "no exception";
    } catch (const char* thrown) {
        // The lone percent sign must come through unchanged, which shows that the assertion text
        // is not treated as a pattern.
        const std::string expected = "Assert failed at tests/VoxarumFrame/Text/LogWriterTest.cpp line " +
                                     std::to_string(line) + ": \"sums % differ\"";
        EXPECT_EQ(thrown, expected);
        EXPECT_EQ(log.text(), expected + "\n");
    }
    EXPECT_FALSE(QV_STD::isDebugTrapEnabled());
}

TEST(LogWriter, FmtMessagesAreWrittenAsTheyStand) {
    LogPieces log;
    // Only the braces are filled in; the %d, and the percent signs given to printText, are plain
    // characters here. Both calls end their line.
    QV_FormattedLog::print("{}% of {} done %d", 50, "work");
    QV_STD::printText("100% %s");
    EXPECT_EQ(log.text(), "50% of work done %d\n100% %s\n");
}

TEST(LogWriter, BacktraceLogsOneMessagePerFrame) {
    LogPieces log;
    QV_STD::printBacktrace();
    ASSERT_GE(log.pieces().size(), 2u);
    // Each frame gives two pieces, its text and its line break, so this allows at most 128 frames.
    EXPECT_LE(log.pieces().size(), 2u * 128u);
}

}  // namespace LogWriterTests
