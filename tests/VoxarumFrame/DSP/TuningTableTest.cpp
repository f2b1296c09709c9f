/*
 * Checks the loading of tuning text into a table of 128 pitches and the reading of pitches from
 * it. Each load starts from the identity, where note n has pitch n, and then applies note lines
 * from the sections it knows, with values in cents. The tests cover which lines count, which
 * section wins, what is logged, and the limits applied on reading.
 */
#include <gtest/gtest.h>

#include "VoxarumFrame/DSP/QV_TuningTable.h"
#include "support/LogCapture.h"

namespace TuningTableTests {

namespace {
QV_TuningTable loaded(const char* text) {
    QV_TuningTable table;
    table.load(text);
    return table;
}
}  // namespace

TEST(TuningTable, StartsAndResetsAsIdentity) {
    QV_TuningTable table;
    for (int note = 0; note < 128; ++note) EXPECT_EQ(table.getPitch(note), float(note));
    table.load("[Tuning]\nnote 60 = 100\n");
    // The note line stands outside a section and is ignored, so a pitch of 1.0 here could only be
    // left over from the load before.
    table.load("no sections here\nnote 60 = 100\n");
    EXPECT_EQ(table.getPitch(60), 60.0f) << "a reload starts from the identity";
}

TEST(TuningTable, ReadsNoteLinesInCents) {
    LogCapture log;
    QV_TuningTable table = loaded(
        "; a tuning file\n"
        "[Tuning]\n"
        "note 69=6900\n"
        "  \tnote 60 = 6050.5\n"
        "note\t61 =\t6110,5\n"
        "; note 62 = 9999\n"
        "base freq = 8.1757989\n"
        "note 128=100\n"
        "note -1=100\n"
        "note 1 = -500\n");
    EXPECT_FLOAT_EQ(table.getPitch(69), 69.0f);
    // Cents are divided by 100: 6050.5 gives 60.505. The next line shows that a decimal comma is
    // read like a point.
    EXPECT_FLOAT_EQ(table.getPitch(60), 60.505f);
    EXPECT_FLOAT_EQ(table.getPitch(61), 61.105f);
    EXPECT_EQ(table.getPitch(62), 62.0f) << "comment lines are skipped";
    // Notes 128 and -1 have to be dropped, not moved to the nearest valid note, which would have
    // set these two entries to 1.0.
    EXPECT_EQ(table.getPitch(127), 127.0f);
    EXPECT_EQ(table.getPitch(0), 0.0f);
    EXPECT_FLOAT_EQ(table.getPitch(1), -5.0f) << "no lower limit";
    EXPECT_EQ(log.text(), "") << "unrelated lines and invalid notes are skipped silently";
}

TEST(TuningTable, ExactTuningWinsAndSectionsEndAtBrackets) {
    QV_TuningTable table = loaded(
        "[Exact Tuning]\n"
        "note 60 = 6001\n"
        "[Other]\n"
        "note 61 = 7000\n"
        "[Tuning]\n"
        "note 60 = 6050\n"
        "note 62 = 6250\n"
        "  [Anything\n"
        "note 63 = 7000\n");
    EXPECT_FLOAT_EQ(table.getPitch(60), 60.01f) << "[Exact Tuning] is read last, wherever it stands";
    EXPECT_EQ(table.getPitch(61), 61.0f);
    EXPECT_FLOAT_EQ(table.getPitch(62), 62.5f);
    EXPECT_EQ(table.getPitch(63), 63.0f) << "a line beginning with [ ends the section";

    table.load("[tuning]\nnote 60 = 100\n");
    EXPECT_EQ(table.getPitch(60), 60.0f) << "headers are case-sensitive";
}

TEST(TuningTable, BadValuesAreLoggedAndKeepTheEntry) {
    LogCapture log;
    QV_TuningTable table = loaded(
        "[Tuning]\n"
        "note 60 =\n"
        "note 61\n"
        "note 62 = 6200\n");
    // A missing value and a missing equals sign are treated alike: one message per line, and the
    // entry keeps its identity pitch.
    EXPECT_EQ(log.text(), "bad line! found vars: 0\nbad line! found vars: 0\n");
    EXPECT_EQ(table.getPitch(60), 60.0f);
    EXPECT_EQ(table.getPitch(61), 61.0f);
    EXPECT_FLOAT_EQ(table.getPitch(62), 62.0f) << "reading goes on after a bad line";
}

TEST(TuningTable, PitchIsCappedAndNoteClamped) {
    QV_TuningTable table = loaded("[Tuning]\nnote 0 = -500\nnote 127 = 20000\n");
    // 20000 cents would be pitch 200, which is capped at 150.
    EXPECT_EQ(table.getPitch(127), 150.0f);
    EXPECT_EQ(table.getPitch(0), -5.0f);
    EXPECT_EQ(table.getPitch(200), 150.0f) << "out-of-range notes read the nearest note";
    EXPECT_EQ(table.getPitch(-5), -5.0f);
}

TEST(TuningTable, LongLinesAreCut) {
    // The long line is 16 + 600 + 11 = 627 characters and ends in text that looks like a note
    // line. The loader has to drop everything up to the line break, yet still read note 65 after
    // it.
    std::string text = "[Tuning]\nnote 64 = 6400 ;" + std::string(600, 'x') + "note 66 = 0\nnote 65 = 6600\n";
    QV_TuningTable table = loaded(text.c_str());
    EXPECT_FLOAT_EQ(table.getPitch(64), 64.0f);
    EXPECT_FLOAT_EQ(table.getPitch(65), 66.0f);
    EXPECT_EQ(table.getPitch(66), 66.0f) << "the rest of a long line must not become a line of its own";
}

}  // namespace TuningTableTests
