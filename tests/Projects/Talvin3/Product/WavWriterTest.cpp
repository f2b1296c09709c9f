// The demo's WAV file: a header any player reads as stereo 32-bit float, and the samples as given.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "WavWriter.h"
#include "support/TempFolder.h"

namespace {

// Puts the bytes together lowest first, as RIFF stores its numbers, so the result doesn't depend
// on the byte order of the machine running the test. There is no bounds check: at + 3 must lie
// inside b.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(WavWriter, StereoFloatHeaderAndSamples) {
    TempFolder folder;
    const std::vector<float> samples = {0.5f, -0.25f, 1.5f, 0.0f, -1.0f, 0.125f};
    ASSERT_TRUE(writeStereoFloatWav(folder.file("t.wav"), samples, 48000));
    std::ifstream in(folder.file("t.wav"), std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Six floats of 4 bytes make 24 bytes after a 44-byte header. This stops the test on a
    // mismatch because the reads below index without checks.
    ASSERT_EQ(b.size(), 44u + 24u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 leading bytes: 68 - 8 = 60.
    EXPECT_EQ(read32(b, 4), 36u + 24u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(read32(b, 16), 16u);
    EXPECT_EQ(read16(b, 20), 3);  // IEEE float
    EXPECT_EQ(read16(b, 22), 2);
    EXPECT_EQ(read32(b, 24), 48000u);
    // Bytes per second: two channels of 4 bytes make 8 per frame, so 384000.
    EXPECT_EQ(read32(b, 28), 48000u * 8);
    EXPECT_EQ(read16(b, 32), 8);
    EXPECT_EQ(read16(b, 34), 32);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(read32(b, 40), 24u);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Copying the bits gives back the exact float, so the comparison needs no tolerance; 1.5
        // also shows nothing is clipped to 1.
        const uint32_t bits = read32(b, 44 + 4 * i);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        EXPECT_EQ(value, samples[i]) << i;
    }
    EXPECT_FALSE(writeStereoFloatWav(folder.file("missing/t.wav"), samples, 48000));
}

}  // namespace
