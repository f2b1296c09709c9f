/*
 * Checks the WAV loader by writing files into a temporary folder, reading them back and comparing
 * samples, names and log text. Most inputs are assembled byte by byte from helpers that build
 * chunks, so that unusual or damaged layouts can be tried. One test goes the other way: it writes
 * a wavetable, walks the chunks of the file and then loads it again. The failure tests also check
 * that the target's earlier samples are still there.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace WavFileTests {

using namespace wavtest;

namespace {

// One row of the decoding table. The outer size of expected is also the expected channel count,
// and the size of its first entry the expected frame count.
struct DecodeCase {
    const char* what;
    uint16_t tag, channels, bits;
    std::string data;
    std::vector<std::vector<float>> expected;  // per channel
    const char* logPiece;
};

// The cast keeps the low eight bits, so values from 0x80 upwards become the intended byte even
// where char is signed.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
}
// The bytes are copied as they lie in memory, which gives the little-endian order of a WAV file on
// a little-endian host.
std::string floats32(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}
std::string doubles64(std::initializer_list<double> values) {
    std::string out;
    for (double v : values) out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

TEST(WavFileTest, DecodesEveryLayoutWithItsScale) {
    // Integer samples are divided by full scale plus one half, which keeps both ends inside -1 to
    // 1: in 8 bits, 0x00 gives -128 / 128.5 = -0.99611 and 0xFF gives 127 / 128.5 = 0.98833. Float
    // data is not scaled or clipped, so -3.5 stays. Layouts that aren't decoded still succeed,
    // with zeros for the right number of frames: 12 bits take 2 bytes, so 4 bytes give 2 frames.
    const std::vector<DecodeCase> cases = {
        {"8-bit unsigned", 1, 1, 8, bytes({0x80, 0x00, 0xFF}), {{0.0f, -0.99611f, 0.98833f}}, "SampleFormat: PCM"},
        {"16-bit", 1, 1, 16, bytes({0xFF, 0x7F, 0x00, 0x80}), {{0.99995f, float(-32768 / 32768.5)}}, "bitsPerSamples: 16"},
        {"24-bit sign in third byte", 1, 1, 24, bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x40}),
         {{float(-1 / 8388608.5), float(4194304 / 8388608.5)}}, "dataBlockSize: 3"},
        {"32-bit PCM", 1, 1, 32, bytes({0x00, 0xCA, 0x9A, 0x3B, 0x00, 0x36, 0x65, 0xC4}),
         {{float(1e9 / 2147483648.5), float(-1e9 / 2147483648.5)}}, "UGH PCM32..."},
        {"stereo keeps the file's order", 1, 2, 16, bytes({0xE8, 0x03, 0x30, 0xF8, 0x00, 0x00, 0x01, 0x00}),
         {{float(1000 / 32768.5), 0.0f}, {float(-2000 / 32768.5), float(1 / 32768.5)}}, "numChannels: 2"},
        {"IEEE float 32", 3, 1, 32, floats32({0.25f, -3.5f}), {{0.25f, -3.5f}}, "SampleFormat: IEEE Float"},
        {"IEEE float 64", 3, 1, 64, doubles64({0.1, -0.75}), {{0.1f, -0.75f}}, "wav import min -0.75000 max 0.10000"},
        {"A-law is silence of the right length", 6, 1, 8, bytes({0x55, 0xD5, 0x2A}), {{0.0f, 0.0f, 0.0f}},
         "SampleFormat: ALAW"},
        {"12-bit PCM is silence", 1, 1, 12, bytes({0x10, 0x20, 0x30, 0x40}), {{0.0f, 0.0f}}, "numSamples: 2 -> 0"},
        {"extensible is silence", 0xFFFE, 1, 16, bytes({0xFF, 0x7F}), {{0.0f}}, "SampleFormat: SubFormat"},
    };
    TempFolder folder;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeWavFile(folder.file("in.wav"), wav(c.tag, c.channels, c.bits, c.data));
        LogCapture log;
        QV_WavFile target;
        ASSERT_TRUE(QV_WavLoader::readWaveFile(target, folder.file("in.wav").c_str()));
        ASSERT_EQ(int(c.expected.size()), target.samples.numChannels);
        EXPECT_EQ(44100, target.samples.sampleRate);
        EXPECT_EQ(c.expected[0].size(), target.samples.numSamples);
        for (size_t ch = 0; ch < c.expected.size(); ++ch)
            for (size_t i = 0; i < c.expected[ch].size(); ++i)
                EXPECT_NEAR(c.expected[ch][i], target.samples.channels[ch][i], 5e-6) << "channel " << ch << " " << i;
        EXPECT_TRUE(log.contains(c.logPiece)) << log.text();
        EXPECT_FALSE(log.contains("Mid Samples"));
        // The message is expected once per 32-bit PCM file, not once per sample, and not at all
        // for 32-bit float.
        EXPECT_EQ(c.bits == 32 && c.tag == 1 ? 1u : 0u, log.count("UGH PCM32..."));
        // A file without a krWT chunk leaves the name empty.
        EXPECT_STREQ("", target.name);
    }
}

TEST(WavFileTest, FrameCountDropsPartialFramesAndMidSamplesNeedSizeableWaves) {
    TempFolder folder;
    struct Case {
        size_t dataBytes;
        uint64_t frames;
        bool midSamples;
    };
    // With 2 bytes per frame, 1001 bytes give 500 frames and the odd byte is dropped. The log line
    // shows frames 1023 to 1027, so 1028 frames are the fewest that can supply it; 1027 are one
    // too few.
    for (const Case c : {Case{1001, 500, false}, Case{2 * 1027, 1027, false}, Case{2 * 1028, 1028, true}}) {
        std::string data(c.dataBytes, '\0');
        // Samples are little-endian, so byte 2 * 1024 + 1 is the high byte of frame 1024. 0x4000 =
        // 16384 then reads as 16384 / 32768.5 = 0.49999, the second of the five logged values.
        if (data.size() > 2 * 1024 + 1) data[2 * 1024 + 1] = 0x40;  // frame 1024: 16384
        writeWavFile(folder.file("in.wav"), wav(1, 1, 16, data));
        LogCapture log;
        QV_WavFile target;
        ASSERT_TRUE(QV_WavLoader::readWaveFile(target, folder.file("in.wav").c_str()));
        EXPECT_EQ(c.frames, target.samples.numSamples);
        EXPECT_EQ(c.midSamples, log.contains("Mid Samples 1023-1027 0.00000, 0.49999, 0.00000, 0.00000, 0.00000"))
            << log.text();
    }
}

TEST(WavFileTest, WrittenWavetableHasFourChunksInOrderAndReadsBack) {
    TempFolder folder;
    QV_WaveFileReference reference;
    reference.checksum = 0xA1B2C3D4;
    reference.frameCount = 3;
    reference.samplesPerFrame = 2048;
    std::vector<float> samples(3 * 2048);
    // The amplitude of 1.5 goes beyond full scale on purpose, so clipping on the way out or in
    // would break the byte comparison at the end.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.001f * float(i)) * 1.5f;
    const std::string path = folder.file("table.wav");
    ASSERT_TRUE(QV_WavLoader::writeWaveFile(path.c_str(), reference, "Glass Organ", samples.data()));

    const std::string file = readWavFile(path);
    ASSERT_EQ("RIFF", file.substr(0, 4));
    EXPECT_EQ("WAVE", file.substr(8, 4));
    std::vector<std::pair<std::string, uint32_t>> chunks;
    // The walk starts behind the 12 bytes of the RIFF header. Each step skips the 8-byte chunk
    // header, the body and, after an odd size, one padding byte.
    for (size_t at = 12; at + 8 <= file.size();) {
        uint32_t size;
        std::memcpy(&size, file.data() + at + 4, 4);
        chunks.emplace_back(file.substr(at, 4), size);
        at += 8 + size + (size & 1);
    }
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"fmt ", 16}, {"krWT", 272}, {"clm ", 48}, {"data", 3 * 2048 * 4}};
    EXPECT_EQ(expected, chunks);
    EXPECT_EQ(fmtBody(3, 1, 44100, 32), file.substr(20, 16));
    // The fmt body ends at 20 + 16 = 36, so the krWT body begins 8 bytes later at 44. Its 272
    // bytes are four 32-bit numbers and a name field of 256 bytes.
    const std::string info = file.substr(44, 272);
    std::string header;
    put32(header, 0xA1B2C3D4), put32(header, 3), put32(header, 2048), put32(header, 0);
    EXPECT_EQ(header, info.substr(0, 16));
    EXPECT_STREQ("Glass Organ", info.c_str() + 16);
    const std::string marker = file.substr(44 + 272 + 8, 48);
    // The marker's fixed start is compared, and below it the closing bracket as the last of its 48
    // characters; the text in between is left open.
    EXPECT_EQ("<!>2048 00000000 wavetable (", marker.substr(0, 28));
    EXPECT_EQ(')', marker.back());

    QV_WavFile back;
    ASSERT_TRUE(QV_WavLoader::readWaveFile(back, path.c_str()));
    EXPECT_STREQ("Glass Organ", back.name);
    ASSERT_EQ(samples.size(), back.samples.numSamples);
    EXPECT_EQ(0, std::memcmp(samples.data(), back.samples.channels[0], samples.size() * 4));
}

TEST(WavFileTest, WavetableNameIsCutAndTerminatedAndShortInfoChunksCount) {
    TempFolder folder;
    const std::string data = wavChunk("data", bytes({1, 0}));
    const std::string format = wavChunk("fmt ", fmtBody(1, 1, 44100, 16));
    struct Case {
        std::string info;
        std::string name;
    };
    // The name starts behind 16 bytes of numbers. 300 characters are cut to 255, which leaves room
    // for the terminator in 256 bytes, and a chunk of 10 bytes ends before the name and has to
    // give an empty one.
    const std::vector<Case> cases = {
        {std::string(16, '\0') + std::string(300, 'n'), std::string(255, 'n')},
        {std::string(16, '\0') + "Bell", "Bell"},
        {std::string(10, '\0'), ""},
    };
    for (const Case& c : cases) {
        writeWavFile(folder.file("in.wav"), riff(wavChunk("krWT", c.info) + format + data));
        QV_WavFile target;
        // Filling the name with 'x' exposes a loader that leaves out the terminator or doesn't
        // clear the name.
        std::memset(target.name, 'x', sizeof target.name);
        ASSERT_TRUE(QV_WavLoader::readWaveFile(target, folder.file("in.wav").c_str()));
        EXPECT_EQ(c.name, std::string(target.name));
    }
}

TEST(WavFileTest, BadFilesFailWithTheirMessageAndKeepTheSamples) {
    TempFolder folder;
    const std::string format = wavChunk("fmt ", fmtBody(1, 1, 44100, 16));
    struct Case {
        const char* what;
        std::string file;
        const char* logPiece;
    };
    const std::vector<Case> cases = {
        {"no fmt chunk", riff(wavChunk("data", "abcd")), "File contains no fmt chunk"},
        {"no data chunk", riff(format), "File contains no data chunk"},
        {"zero channels", riff(wavChunk("fmt ", fmtBody(1, 0, 44100, 16)) + wavChunk("data", "abcd")),
         "numChannels: 0"},
        {"zero bits", riff(wavChunk("fmt ", fmtBody(1, 2, 44100, 0)) + wavChunk("data", "abcd")), "bitsPerSamples: 0"},
        {"not a RIFF file", "ID3\3 an mp3 file, really", "RIFF Exception: "},
        {"empty file", "", "RIFF Exception: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeWavFile(folder.file("bad.wav"), c.file);
        QV_WavFile target;
        // The target starts with 4 frames, so the count of 4 after the failed read shows that the
        // buffer was not replaced.
        target.samples = QV_AudioBuffer(4, 1, 48000);
        LogCapture log;
        EXPECT_FALSE(QV_WavLoader::readWaveFile(target, folder.file("bad.wav").c_str()));
        EXPECT_TRUE(log.contains(c.logPiece)) << log.text();
        EXPECT_EQ(4u, target.samples.numSamples);
    }
    LogCapture log;
    QV_WavFile target;
    EXPECT_FALSE(QV_WavLoader::readWaveFile(target, folder.file("missing.wav").c_str()));
    EXPECT_TRUE(log.contains("RIFF Exception: "));
}

TEST(WavFileTest, DataChunkDeclaringMoreThanTheFileHoldsReadsWhatIsThere) {
    TempFolder folder;
    // The data chunk claims almost 4 GB; the file holds 5 bytes of it.
    std::string data("data");
    // As a signed 32-bit number 0xFFFFFFF0 is -16, which is how the size appears in the log. The 5
    // bytes present make two 16-bit frames, and the last byte is dropped.
    put32(data, 0xFFFFFFF0u);
    data += bytes({0xFF, 0x7F, 0x00, 0x80, 0x11});
    writeWavFile(folder.file("huge.wav"), riff(wavChunk("fmt ", fmtBody(1, 1, 44100, 16)) + data));
    LogCapture log;
    QV_WavFile target;
    ASSERT_TRUE(QV_WavLoader::readWaveFile(target, folder.file("huge.wav").c_str()));
    EXPECT_EQ(2u, target.samples.numSamples);
    EXPECT_NEAR(0.99995f, target.samples.channels[0][0], 1e-5);
    EXPECT_TRUE(log.contains("Actual chunk differs in size: 5 <-> -16")) << log.text();
    EXPECT_TRUE(log.contains("numSamples: 2 -> 0"));
}

}  // namespace

}  // namespace WavFileTests
