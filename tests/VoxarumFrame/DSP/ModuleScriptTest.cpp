/*
 * Runs wavetable scripts, as text and from files, and checks what they leave in the loader: result
 * code, message, frame count, samples, curves and random state. Most tests go through a small
 * helper that makes a fresh loader, runs one script in its constructor and keeps the loader for
 * inspection, so nothing carries over between runs. A result of 0 means the script ran to its end,
 * though a message may still be there, since some errors are noted without stopping the run.
 * Output meant for the log is caught by a LogCapture that must exist before the script runs.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ModuleScriptTests {

namespace {

// The result starts at -1, which none of the scripts here is expected to return, so it cannot pass
// for a finished run.
struct ModuleScriptRun {
    std::unique_ptr<QV_WavLoader> loader = std::make_unique<QV_WavLoader>();
    int result = -1;
    explicit ModuleScriptRun(const std::string& text, int frames = 8) {
        result = loader->runScript(frames, 2048, text.c_str(), nullptr);
    }
    // Frames lie one after another in one block, 2048 floats each, so frame 3 begins at float
    // 6144.
    const float* frame(int k) const { return loader->main + size_t(k) * 2048; }
    bool frameIsZero(int k) const {
        for (int i = 0; i < 2048; ++i)
            if (frame(k)[i] != 0.0f) return false;
        return true;
    }
};

// Wrong commands or arguments give 8, a formula that does not parse 9, 0/0 gives 10, 1/0 gives 11
// and a failed import 12. The failed Interpolate leaves its message but the result stays 0. Blank
// lines count toward the line number, and a later error replaces the text set by Info.
TEST(ModuleScriptTest, RunResultsAndMessages) {
    struct Case {
        const char* text;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"// only a comment\n/* and a\nblock */\n\n   \t\n", 0, ""},
        {"Info 'a wavetable'", 0, "a wavetable"},
        {"Move Start=1 End=2", 8, "Error in Line 1:  ()"},
        {"\nSwap Start=1 End=2", 8, "Error in Line 2: ERROR: Unknown command: Swap ()"},
        {"Wave", 8, "Error in Line 1:  ()"},
        {"Wave Value='sin(('", 9, "Error in Line 1: Parse error ()"},
        {"Wave Value='0/0'", 10, "Error in Line 1: Parse error ()"},
        {"Wave Value='1/0'", 11, "Error in Line 1: Parse error ()"},
        {"Interpolate Start=1 End=2\nNumFrames = 2", 0, "Error in Line 1: Export error ()"},
        {"Info 'first'\nImport Value='none.wav' From=9", 12, "Error in Line 2: Import error ()"},
        {"NumFrames =x", 8, "Error in Line 1: ERROR: Unidentified argument 'value' with value 'x' ()"},
    };
    for (const Case& c : cases) {
        ModuleScriptRun run(c.text);
        EXPECT_EQ(c.result, run.result) << c.text;
        EXPECT_STREQ(c.message, run.loader->message) << c.text;
    }
}

// The name and value together far exceed the message field, so the text is cut at 255 characters;
// the 50 compared are its intact beginning.
TEST(ModuleScriptTest, LongLinesGiveBoundedMessages) {
    ModuleScriptRun run("Wave " + std::string(505, 'n') + "=" + std::string(505, 'v'));
    EXPECT_EQ(8, run.result);
    EXPECT_EQ(255u, std::strlen(run.loader->message));
    EXPECT_EQ(0, std::strncmp(run.loader->message, "Error in Line 1: ERROR: Unidentified argument 'nnn", 50));
}

// An info text of 255 characters is already one too many, but the next line still runs and sets
// three frames.
TEST(ModuleScriptTest, InfoTooLongIsNotedAndTheRunGoesOn) {
    ModuleScriptRun run("Info '" + std::string(255, 'i') + "'\nNumFrames = 3");
    EXPECT_EQ(0, run.result);
    EXPECT_STREQ("Error in Line 1: Text too long for info field ()", run.loader->message);
    EXPECT_EQ(3, run.loader->numFrames);
}

// Frame counts are clamped rather than refused: 300 with room for 256 becomes 256, and 0 becomes
// 1. A Wave without a range fills up to the last frame in use, and End=99 stops at frame 7 of 8. A
// last frame of -1 in the table means that nothing is written.
TEST(ModuleScriptTest, FramesAndTheirClamps) {
    struct Case {
        const char* text;
        int maxFrames;
        int numFrames;
        int firstWritten, lastWritten;  // frames firstWritten..lastWritten are non-zero, the rest zero
    };
    const Case cases[] = {
        {"", 8, 8, 0, -1},
        {"NumFrames = 300", 256, 256, 0, -1},
        {"NumFrames = 0", 8, 1, 0, -1},
        {"NumFrames = 4\nWave Value='1'", 8, 4, 0, 3},
        {"Wave Value='1' Start=2 End=99", 8, 8, 2, 7},
        {"NumFrames = 4\nWave Value='1' End=2", 8, 4, 0, 2},
    };
    for (const Case& c : cases) {
        ModuleScriptRun run(c.text, c.maxFrames);
        EXPECT_EQ(0, run.result) << c.text;
        EXPECT_EQ(c.numFrames, run.loader->numFrames) << c.text;
        // At most eight frames are looked at, which keeps the 256-frame case short.
        for (int k = 0; k < std::min(c.maxFrames, 8); ++k)
            EXPECT_EQ(k < c.firstWritten || k > c.lastWritten, run.frameIsZero(k)) << c.text << " frame " << k;
    }
}

// Even an empty script leaves the generator in a fixed state, so its first values can be compared
// with constants. Two seeded runs must match over the whole table, while two Wave lines in one run
// differ because the second goes on where the first stopped.
TEST(ModuleScriptTest, RandomGenerator) {
    ModuleScriptRun plain("");
    EXPECT_FLOAT_EQ(0.21941459f, plain.loader->randomPerFrame[0]);
    EXPECT_FLOAT_EQ(0.66493404f, plain.loader->randomPerFrame[1]);
    EXPECT_FLOAT_EQ(0.66241574f, plain.loader->randomPerFrame[2]);
    EXPECT_EQ(0x661DDD21u, plain.loader->randomCounter);

    const std::string text = "Seed = 1234\nWave Value='rand' End=0\nWave Value='rand' Start=1 End=1";
    ModuleScriptRun first(text), second(text);
    EXPECT_NE(0, std::memcmp(first.frame(0), first.frame(1), 2048 * sizeof(float))) << "the generator runs on";
    EXPECT_EQ(0, std::memcmp(first.loader->main, second.loader->main, 8 * 2048 * sizeof(float)));
    ModuleScriptRun unseeded("Wave Value='rand' End=0");
    EXPECT_NE(0, std::memcmp(first.frame(0), unseeded.frame(0), 2048 * sizeof(float)));
}

// Coordinates are the hex bits of 32-bit floats: 3F000000 is 0.5 and 3E800000 is 0.25. A leading
// minus negates the whole word, not the float, so -41000000 wraps to BF000000, which is -0.5.
TEST(ModuleScriptTest, CurvesFromCommands) {
    ModuleScriptRun run("PX XY='3F000000/0'\n"
            "Curve ID=3 MorphPosition=0.5 MorphType='Closest X'\n"
            "Curve ID=100 MorphPosition=0.7\n"
            "Curve ID=-1 MorphPosition=0.9\n"
            "Curve ID=3 MorphType=crossfade MorphPosition=0.5\n"
            "PX XY='0/0'\n"
            "PX XY='3F800000/3F800000'\n"
            "PX XY='3E800000/-41000000' LoopStart='yes'\n"
            "PX XY='3F400000/0' LoopEnd='Yes'\n"
            "LoopRegion Start='junk' End='3F000000'\n");
    ASSERT_EQ(0, run.result) << run.loader->message;
    const auto& curves = run.loader->curves;
    // Four Curve lines make three curves: the second line with ID 3 changes the existing curve and
    // does not become the target of the points that follow.
    ASSERT_EQ(3u, curves.size());
    EXPECT_EQ(3, curves[0]->curveID);
    EXPECT_EQ(0, curves[0]->count) << "points go to the curve created last";
    EXPECT_EQ(0, curves[0]->MorphType);
    EXPECT_FLOAT_EQ(0.5f, run.loader->morphPositions[3]);
    // The IDs 100 and -1 lie outside the 100 entries, so their curves exist but leave no morph
    // position here.
    for (int i = 0; i < 100; ++i)
        if (i != 3) { EXPECT_EQ(0.0f, run.loader->morphPositions[i]) << i; }
    const UnoSpline::Array& last = *curves[2];
    EXPECT_EQ(-1, last.curveID);
    ASSERT_EQ(4, last.count) << "the PX line before the first Curve line adds nothing";
    // Points are kept in order of x, not of arrival: the point at 0.25 came third, after the one
    // at 1, yet stands second.
    EXPECT_EQ(0.25f, last.Points[1].XY.x);
    EXPECT_EQ(-0.5f, last.Points[1].XY.y);
    EXPECT_TRUE(last.Points[1].has(UnoSpline::PointFlag::loopStart));
    EXPECT_FALSE(last.Points[2].has(UnoSpline::PointFlag::loopEnd)) << "'Yes' is not 'yes'";
    EXPECT_EQ(0.0f, last.loopStart) << "a value that does not scan gives 0";
    EXPECT_EQ(0.5f, last.loopEnd);
}

// The start is set at 0.5 first; an end at 0.25 would then lie before it, so both finish at 0.25.
TEST(ModuleScriptTest, LoopFlagsKeepTheRegionOrdered) {
    ModuleScriptRun run("Curve ID=1\nPX XY='3F000000/0' LoopStart='yes'\nPX XY='3E800000/0' LoopEnd='yes'\n");
    ASSERT_EQ(0, run.result);
    const UnoSpline::Array& curve = *run.loader->curves[0];
    EXPECT_EQ(0.25f, curve.loopStart) << "the loop end moved left of the start and took it along";
    EXPECT_EQ(0.25f, curve.loopEnd);
}

TEST(ModuleScriptTest, FitCurveFitsAFrame) {
    LogCapture log;
    ModuleScriptRun run("Wave Value='sin(2*pi*x)' End=0\nFitCurve Frame=0 ID=2 MaxPoints=8", 2);
    ASSERT_EQ(0, run.result) << run.loader->message;
    ASSERT_EQ(1u, run.loader->curves.size());
    const UnoSpline::Array& curve = *run.loader->curves[0];
    EXPECT_EQ(2, curve.curveID);
    EXPECT_GE(curve.count, 2);
    // The fit may return two points more than MaxPoints asks for, hence 10 for a limit of 8.
    EXPECT_LE(curve.count, 10);
    EXPECT_TRUE(log.contains("------------------------\nCurveFit\n"));
    EXPECT_TRUE(log.contains("// vost Bezier Curve\n// Version 1.0\nCurve ID = 2 MorphType = 'Peaks And Valleys'\n"));
}

// A line with '?' logs the list of commands with their arguments and the script goes on; the
// finished run leaves progress at 0.8, not 1.
TEST(ModuleScriptTest, ProgressAndHelp) {
    auto loader = std::make_unique<QV_WavLoader>();
    float progress = 0.0f;
    LogCapture log;
    ASSERT_EQ(0, loader->runScript(2, 2048, "?\nNumFrames = 1", &progress));
    EXPECT_FLOAT_EQ(0.8f, progress);
    EXPECT_TRUE(log.contains("> Info\n"));
    EXPECT_TRUE(log.contains("> FitCurve\n"));
    EXPECT_LT(log.text().find("> Info\n"), log.text().find("> NumFrames\n"));
    EXPECT_TRUE(log.contains("\tlist MorphType [optional]"));
    EXPECT_TRUE(log.contains("\t\tPeaks And Valleys (default)"));
}

// A file that runs gives true and its path as the loader's name; a script error gives false and a
// logged line. A missing file and a folder also give false, but log nothing.
TEST(ModuleScriptTest, ModuleFiles) {
    TempFolder folder;
    wavtest::writeWavFile(folder.file("ok.krm"), "Info 'named'\nNumFrames = 2\n");
    wavtest::writeWavFile(folder.file("bad.krm"), "NumFrames = 2\nBogus 1\n");
    std::string huge = "Info 'x'\n";
    // Padded with spaces to 20971520 bytes, above the limit of 16777215, behind a valid first
    // line: the size alone must cause the refusal.
    huge.resize(20 * 1024 * 1024, ' ');
    wavtest::writeWavFile(folder.file("huge.krm"), huge);
    LogCapture log;
    {
        QV_WavLoader loader;
        EXPECT_TRUE(loader.loadModuleFile(4, 2048, folder.file("ok.krm").c_str(), nullptr));
        EXPECT_STREQ("named", loader.message);
        EXPECT_EQ(2, loader.numFrames);
        EXPECT_EQ(folder.file("ok.krm"), loader.name);
    }
    {
        QV_WavLoader loader;
        EXPECT_FALSE(loader.loadModuleFile(4, 2048, folder.file("bad.krm").c_str(), nullptr));
        EXPECT_TRUE(log.contains("KRM loader aborted with error"));
    }
    {
        QV_WavLoader loader;
        // Cleared so that the line logged for the previous file cannot satisfy or spoil the checks
        // below.
        log.clear();
        EXPECT_FALSE(loader.loadModuleFile(4, 2048, folder.file("huge.krm").c_str(), nullptr));
        EXPECT_EQ(nullptr, loader.main) << "no part of a cut script runs";
        EXPECT_NE(nullptr, std::strstr(loader.message, "Module file is larger than 16777215 bytes"));
        EXPECT_TRUE(log.contains("Module file is larger than"));
    }
    {
        QV_WavLoader loader;
        log.clear();
        EXPECT_FALSE(loader.loadModuleFile(4, 2048, folder.file("missing.krm").c_str(), nullptr));
        std::filesystem::create_directory(folder.file("folder.krm"));
        EXPECT_FALSE(loader.loadModuleFile(4, 2048, folder.file("folder.krm").c_str(), nullptr));
        EXPECT_EQ("", log.text());
    }
}

}  // namespace

}  // namespace ModuleScriptTests
