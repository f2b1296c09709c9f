/*
 * Tests how WAV files and .krm scripts become frames of samples, and which files a script's Import
 * and Export commands may read and write. Each test writes its inputs into a temporary folder and
 * then takes one of two routes. Loaded calls loadWaveSource and keeps the source, the reference
 * and the result code, while Script runs main.krm through loadModuleFile and leaves the rendered
 * frames in its loader. Outcomes are read from result codes, samples, checksums and captured log
 * text, so a LogCapture has to exist before the run whose messages are examined.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/WaveFiles/QV_WaveSource.h"
#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace WaveSourceTests {

namespace {

using wavtest::put32;

// A mono 32-bit float WAV whose sample i is first + i * step.
std::string floatWave(int count, float first = 0.0f, float step = 1.0f) {
    std::string data;
    for (int i = 0; i < count; ++i) {
        // Copying the bytes keeps the float's bit pattern instead of converting the number: 1.0f
        // is stored as 0x3F800000. Format code 3 in the header below declares such IEEE float
        // samples.
        uint32_t bits;
        const float value = first + float(i) * step;
        std::memcpy(&bits, &value, 4);
        put32(data, bits);
    }
    return wavtest::wav(3, 1, 32, data);
}

// One load and everything it yields. result starts at -1, which no test expects, so a load that
// never ran cannot pass for success (0). A test may fill reference before load() to play the part
// of a stored reference.
struct Loaded {
    std::unique_ptr<QV_WaveSource> source = std::make_unique<QV_WaveSource>();
    QV_WaveFileReference reference;
    int result = -1;
    void load(const std::string& path) { result = QV_WavLoader::loadWaveSource(*source, reference, nullptr, path.c_str()); }
};

TEST(WaveSourceTest, FramesOfWaveFiles) {
    struct Case {
        const char* file;
        int samples;
        int result;
        uint32_t samplesPerFrame, frameCount;
    };
    // A wt mark in the path, in either letter case, sets the frame length: 4096 / 256 = 16 frames.
    // With two marks the first wins (64), and a mark in a folder name counts as well. Without a
    // mark the length is 2048 and a remainder makes no frame, so 5000 samples give 2 frames with
    // 904 left over. 1000 samples become a single shorter frame, but 20 are refused with 5. The
    // extension .Wav gives 2 although the content is a valid WAV.
    const Case cases[] = {
        {"pad-wt256.wav", 4096, 0, 256, 16},
        {"pad.wav", 4096, 0, 2048, 2},
        {"pad.WAV", 5000, 0, 2048, 2},
        {"odd.wav", 1000, 0, 1000, 1},
        {"short.wav", 20, 5, 0, 0},
        {"pad-WT64-WT256.wav", 4096, 0, 64, 64},
        {"dir-wt1024/x.wav", 4096, 0, 1024, 4},
        {"pad.Wav", 4096, 2, 0, 0},
        {"noextension", 4096, 2, 0, 0},
        {"pad.aif", 4096, 2, 0, 0},
    };
    TempFolder folder;
    std::filesystem::create_directory(folder.file("dir-wt1024"));
    for (const Case& c : cases) {
        wavtest::writeWavFile(folder.file(c.file), floatWave(c.samples));
        Loaded loaded;
        loaded.load(folder.file(c.file));
        EXPECT_EQ(c.result, loaded.result) << c.file;
        if (c.result != 0) continue;
        EXPECT_EQ(c.samplesPerFrame, loaded.source->samplesPerFrame) << c.file;
        EXPECT_EQ(c.frameCount, loaded.source->frameCount) << c.file;
        // The total includes samples that fill no whole frame. As sample i has the value i, the
        // last one shows that the file arrived to its end: 4999 for 5000 samples, which a float
        // holds exactly.
        EXPECT_EQ(uint32_t(c.samples), loaded.source->totalSamples) << c.file;
        EXPECT_EQ(float(c.samples - 1), loaded.source->data[c.samples - 1]) << c.file;
        // The reference went in empty and comes back describing the loaded file.
        EXPECT_EQ(loaded.source->checksum, loaded.reference.checksum) << c.file;
        EXPECT_EQ(QV_WavLoader::checksumOf(loaded.source->data, loaded.source->totalSamples), loaded.source->checksum);
    }
    Loaded missing;
    missing.load(folder.file("missing.wav"));
    EXPECT_EQ(1, missing.result);
}

TEST(WaveSourceTest, ChecksumIsTheElfHashOfTheBytes) {
    const float samples[2] = {1.0f, -2.0f};  // bytes 00 00 80 3F 00 00 00 C0
    uint32_t h = 0;
    // The bytes are those of the two floats in little-endian order. The hash passes through 0x80
    // and 0x83F, gains two zero digits with each of the three zero bytes' shifts taken as one
    // digit apiece (0x83F000), and ends at 0x083F00C0.
    for (uint8_t c : {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}) {
        h = (h << 4) + c;
        const uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    EXPECT_EQ(h, QV_WavLoader::checksumOf(samples, 2));
    // Without samples the hash keeps its starting value, 0.
    EXPECT_EQ(0u, QV_WavLoader::checksumOf(samples, 0));
}

TEST(WaveSourceTest, ModuleSourcesAndTheirReference) {
    TempFolder folder;
    const std::string path = folder.file("set.krm");
    wavtest::writeWavFile(path, "Info 'Grand Wavetable Set'\nNumFrames = 3\nWave Value='sin(2*pi*x)*frame'\n");
    Loaded first, second;
    float progress = 0.0f;
    first.result = QV_WavLoader::loadWaveSource(*first.source, first.reference, &progress, path.c_str());
    second.load(path);
    ASSERT_EQ(0, first.result);
    // The load returns with progress at 0.5, so a caller cannot take 1.0 as the sign that it has
    // finished.
    EXPECT_EQ(0.5f, progress);
    EXPECT_EQ(3u, first.source->frameCount);
    EXPECT_EQ(2048u, first.source->samplesPerFrame);
    EXPECT_STREQ("Grand Wavetable Set", first.source->name);
    EXPECT_STREQ("set.krm", first.source->loader.displayName);
    // Rendering the same text twice has to give the same checksum, otherwise a stored reference
    // could never match a script.
    EXPECT_EQ(first.source->checksum, second.source->checksum);

    // A reference that no longer matches: the source still loads, its name tells.
    LogCapture log;
    Loaded altered;
    // Flipping one bit guarantees a mismatch whatever the checksum is. The frame values are set to
    // the true ones so that the checksum is the only difference to be logged.
    altered.reference.checksum = first.source->checksum ^ 1u;
    altered.reference.frameCount = 3;
    altered.reference.samplesPerFrame = 2048;
    altered.load(path);
    EXPECT_EQ(0, altered.result);
    char expected[64];
    // The checksum of the file comes first in the message, the one from the reference second.
    std::snprintf(expected, sizeof expected, "result = wrong_checksum: %X vs %X", first.source->checksum,
                  first.source->checksum ^ 1u);
    EXPECT_TRUE(log.contains(expected));
    EXPECT_FALSE(log.contains("wrong_frameNumber"));
    // The note about the mismatch is appended to the name after " - ", but 19 bytes of name and 3
    // of separator already fill the 22 bytes that fit.
    EXPECT_STREQ("Grand Wavetable Set - ", altered.source->name) << "cut below 23 bytes";
    EXPECT_EQ(first.source->checksum, altered.reference.checksum) << "the reference follows the file";

    // In UTF-8 each ä takes two bytes, so the name has 11 + 16 = 27. Five of them reach 21 bytes;
    // a sixth would make 23, and cutting at 22 would split it.
    wavtest::writeWavFile(folder.file("ü.krm"), "Info 'Wavetables ääääääää'\nNumFrames = 2\n");
    Loaded umlaut;
    umlaut.reference.totalSamples = 1;
    umlaut.load(folder.file("ü.krm"));
    EXPECT_STREQ("Wavetables äääää", umlaut.source->name) << "cut on a character boundary, below 23 bytes";

    wavtest::writeWavFile(folder.file("broken.krm"), "Info 'half'\nBogus\n");
    Loaded broken;
    // Drops the messages of the earlier loads, so that a match below can only come from
    // broken.krm.
    log.clear();
    broken.load(folder.file("broken.krm"));
    EXPECT_EQ(9, broken.result);
    EXPECT_TRUE(log.contains("krm_parseError message: Error in Line 2: ERROR: Unknown command: Bogus (broken.krm)"));
}

// A module file in a folder of its own, run as the editor runs one.
struct Script {
    TempFolder folder;
    std::unique_ptr<QV_WavLoader> loader = std::make_unique<QV_WavLoader>();
    // The text has to be on disk first because loadModuleFile reads it by path. frames is only the
    // starting count: a NumFrames command in the script replaces it, as 4 replaces 8 in the export
    // test. After a false return loader->message holds the error.
    bool run(const std::string& text, int frames = 8) {
        wavtest::writeWavFile(folder.file("main.krm"), text);
        return loader->loadModuleFile(frames, 2048, folder.file("main.krm").c_str(), nullptr);
    }
    // Frames lie back to back, so sample s of frame k is at k * 2048 + s. k is not checked, and
    // the pointer must not outlive the loader.
    const float* frame(int k) const { return loader->main + size_t(k) * 2048; }
};

TEST(WaveSourceTest, ImportStretchesAndBlendsFrames) {
    Script script;
    // Four source frames of 256 samples, in which frame k starts at the value k * 256. From=1
    // sends source frame 1 to target 2 and source frame 2 to target 3.
    wavtest::writeWavFile(script.folder.file("ramp-wt256.wav"), floatWave(4 * 256));
    LogCapture log;
    ASSERT_TRUE(script.run("Wave Value='1'\nImport Value='ramp-wt256.wav' Start=2 End=3 From=1 Blend=Add"))
        << script.loader->message;
    // Each source sample is held for 2048 / 256 = 8 target samples, without interpolation, and Add
    // puts it on top of the 1 from Wave. Frame 2 therefore runs from 257 to 512.
    for (int s = 0; s < 2048; ++s) {
        ASSERT_EQ(1.0f + float(256 + s / 8), script.frame(2)[s]) << s;
        ASSERT_EQ(1.0f + float(512 + s / 8), script.frame(3)[s]) << s;
    }
    // Frame 1 lies before Start and keeps the plain value of Wave.
    EXPECT_EQ(1.0f, script.frame(1)[5]);
    EXPECT_TRUE(log.contains("\tfile = ramp-wt256.wav"));
    EXPECT_TRUE(log.contains("Loaded ramp-wt256.wav"));
}

TEST(WaveSourceTest, ImportResults) {
    struct Case {
        const char* line;
        int result;
        const char* log;
    };
    // The test uses result only as zero or not zero; the log text tells the failures apart. The
    // numbers after "Wave Import error" are loadWaveSource's codes, 1 for a missing file and 2 for
    // the extension. Paths are judged by where they lead: sub/../four.wav stays in the folder and
    // loads, while sub/../../four.wav leaves it and is refused.
    const Case cases[] = {
        {"Import Value='four.wav' Start=0 End=3 From=3", 0, "Wave has fewer frames than End, adjusting accordingly"},
        {"Import Value='four.wav' Start=0 End=0 From=5", 6, "Wave has fewer frames than From"},
        {"Import Value='four.wav' Start=4 End=7 From=5", 12, "trying to import past number of frames"},
        {"Import Value='four.aif'", 12, "Wave Import error: 2"},
        {"Import Value='nothere.wav' End=0", 12, "Wave Import error: 1"},
        {"Import Value='../four.wav' End=0", 12, "Import refused: '../four.wav'"},
        {"Import Value='sub/../../four.wav' End=0", 12, "Import refused"},
        {"Import Value='/etc/passwd.wav' End=0", 12, "Import refused"},
        {"Import Value='sub/../four.wav' End=0", 0, "Loaded sub/../four.wav"},
        {"Import Value='sub/one.wav' End=0", 0, "Loaded sub/one.wav"},
        {"Import Value='tiny.wav' End=0", 0, "Loaded tiny.wav"},
    };
    for (const Case& c : cases) {
        // A new loader for each case, so that no samples of an earlier import remain in the
        // frames.
        Script script;
        std::filesystem::create_directory(script.folder.file("sub"));
        // A constant 1 makes an imported frame easy to tell from an untouched one, which reads 0.
        wavtest::writeWavFile(script.folder.file("four.wav"), floatWave(4 * 2048, 1.0f, 0.0f));
        wavtest::writeWavFile(script.folder.file("four.aif"), floatWave(4 * 2048));
        wavtest::writeWavFile(script.folder.file("sub/one.wav"), floatWave(2048, 1.0f, 0.0f));
        wavtest::writeWavFile(script.folder.file("tiny.wav"), floatWave(40, 1.0f, 0.0f));
        LogCapture log;
        const bool ok = script.run(c.line);
        EXPECT_EQ(c.result == 0, ok) << c.line;
        if (c.result != 0) { EXPECT_EQ("Error in Line 1: Import error ()", std::string(script.loader->message)) << c.line; }
        EXPECT_TRUE(log.contains(c.log)) << c.line << "\n" << log.text();
        // The last sample shows that the import fills the whole frame, even from the 40 samples of
        // tiny.wav.
        if (c.result == 0) { EXPECT_EQ(1.0f, script.frame(0)[2047]) << c.line; }
        if (c.result != 0) { EXPECT_EQ(0.0f, script.frame(0)[0]) << c.line << ": a failed Import blends nothing"; }
    }
    // From 3 of four frames into 0..3 imports only frame 0.
    Script script;
    wavtest::writeWavFile(script.folder.file("four.wav"), floatWave(4 * 2048, 1.0f, 0.0f));
    ASSERT_TRUE(script.run("Import Value='four.wav' Start=0 End=3 From=3"));
    EXPECT_EQ(1.0f, script.frame(0)[0]);
    EXPECT_EQ(0.0f, script.frame(1)[0]);
}

// main.krm imports itself, so only the nesting limit ends the recursion. The failure then travels
// back up, each level failing on its own Import line, which is why both messages appear six times.
TEST(WaveSourceTest, NestingBeyondFiveLevelsEndsEveryRun) {
    Script script;
    LogCapture log;
    EXPECT_FALSE(script.run("Import Value='main.krm' End=0"));
    EXPECT_STREQ("Error in Line 1: Import error ()", script.loader->message);
    EXPECT_EQ(6u, log.count("Wave Import error: 9"));
    EXPECT_EQ(6u, log.count("krm_parseError message: Error in Line 1: Import error (main.krm)"));
}

TEST(WaveSourceTest, ExportWritesAWavetableInsideTheModuleFolder) {
    Script script;
    ASSERT_TRUE(script.run("Info 'exported'\nNumFrames = 4\nWave Value='0.5'\nExport Value='out.wav'"));
    const std::string bytes = wavtest::readWavFile(script.folder.file("out.wav"));
    const size_t info = bytes.find("krWT");
    // Stops here if the tag is absent, since the offsets below are counted from its position.
    ASSERT_NE(std::string::npos, info);
    uint32_t frames = 0, samplesPerFrame = 0;
    // The first 8 bytes from the tag are the chunk's name and size. The frame count and frame
    // length follow at 12 and 16, and the name, ended by a zero byte, at 24.
    std::memcpy(&frames, bytes.data() + info + 12, 4);
    std::memcpy(&samplesPerFrame, bytes.data() + info + 16, 4);
    EXPECT_EQ(4u, frames);
    EXPECT_EQ(2048u, samplesPerFrame);
    EXPECT_EQ("exported", std::string(bytes.data() + info + 24));

    Loaded back;
    back.load(script.folder.file("out.wav"));
    ASSERT_EQ(0, back.result);
    EXPECT_EQ(4u, back.source->frameCount);
    // Index 8191 is the last sample of the fourth frame, so all of the rendered data made the
    // round trip.
    EXPECT_EQ(0.5f, back.source->data[4 * 2048 - 1]);
    EXPECT_STREQ("exported", back.source->name);
}

TEST(WaveSourceTest, ExportRefusesFilesOutsideItsReach) {
    struct Case {
        const char* name;
        const char* log;
    };
    // Three names lead out of the folder, one has another extension, one belongs to an existing
    // file that is no WAV, and one is a directory.
    const Case cases[] = {
        {"../escaped.wav", "Export refused"},
        {"sub/../../escaped.wav", "Export refused"},
        {"ABSOLUTE", "Export refused"},
        {"notes.txt", "Export refused"},
        {"keep.wav", "Export refused"},  // exists and is not a WAV
        {"sub", "Export refused"},
    };
    for (const Case& c : cases) {
        Script script;
        std::filesystem::create_directory(script.folder.file("sub"));
        wavtest::writeWavFile(script.folder.file("keep.wav"), "precious text");
        // This path is a sibling of the folder but begins with the same characters, so comparing
        // path strings by prefix alone would wrongly accept it. It depends on the temporary
        // folder, hence the ABSOLUTE placeholder in the table.
        const std::string outside = script.folder.path() + "-escaped.wav";
        const std::string name = std::string(c.name) == "ABSOLUTE" ? outside : c.name;
        LogCapture log;
        ASSERT_TRUE(script.run("NumFrames = 1\nExport Value='" + name + "'")) << "Export never stops a run";
        EXPECT_TRUE(log.contains(c.log)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(script.folder.path()).parent_path() / "escaped.wav"));
        EXPECT_FALSE(std::filesystem::exists(outside)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(script.folder.file("notes.txt"))) << c.name;
        EXPECT_EQ("precious text", wavtest::readWavFile(script.folder.file("keep.wav"))) << c.name;
    }
}

// The same Export command that writes a file under Script::run is skipped when the script is
// loaded through loadWaveSource. The skip is logged and does not count as an error.
TEST(WaveSourceTest, LoadingForPlaybackWritesNothing) {
    TempFolder folder;
    wavtest::writeWavFile(folder.file("set.krm"), "NumFrames = 2\nExport Value='side.wav'\n");
    LogCapture log;
    Loaded loaded;
    loaded.load(folder.file("set.krm"));
    EXPECT_EQ(0, loaded.result);
    EXPECT_TRUE(log.contains("Export skipped"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("side.wav")));
}

}  // namespace

}  // namespace WaveSourceTests
