/*
 * Checks that a sample buffer keeps its channel pointers and its samples in one aligned block, and
 * that this block has exactly one owner. The layout tests compare sizes and offsets with worked
 * figures; the others cover buffers that end up without a block and the hand-over by move. A
 * captured log stands in for error reports, so an empty log is part of the expected result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AudioBuffer.h"
#include "support/LogCapture.h"

namespace QV_AudioBufferTests {

namespace {
// Offsets are measured in bytes from the start of the block, so they do not depend on where it was
// allocated.
std::vector<ptrdiff_t> channelOffsets(const QV_AudioBuffer& buffer) {
    std::vector<ptrdiff_t> offsets;
    for (int c = 0; c < buffer.numChannels; ++c)
        offsets.push_back(reinterpret_cast<const char*>(buffer.channels[c]) - static_cast<const char*>(buffer.data));
    return offsets;
}
}  // namespace

TEST(AudioBuffer, LayoutOfTableAndChannels) {
    // With 8-byte pointers, the table and each channel are rounded up to 16 bytes. For 4 samples
    // and 3 channels the table takes 24, rounded to 32, and the channels 3 * 16, which makes 80.
    struct Case {
        uint64_t samples;
        int32_t channels;
        size_t size;
        std::vector<ptrdiff_t> offsets;
    };
    const std::vector<Case> cases = {
        {100, 1, 416, {16}},
        {4, 3, 80, {32, 48, 64}},
        {3, 2, 48, {16, 32}},  // 12-byte channels still start on 16-byte boundaries
        {0, 2, 16, {16, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QV_AudioBuffer::allocationSize(c.samples, c.channels), c.size);
        QV_AudioBuffer buffer(c.samples, c.channels, 48000);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 16, 0u);
        EXPECT_EQ(static_cast<void*>(buffer.channels), buffer.data);
        EXPECT_EQ(channelOffsets(buffer), c.offsets);
        EXPECT_EQ(buffer.sampleRate, 48000);
        for (int ch = 0; ch < buffer.numChannels; ++ch)
            for (uint64_t i = 0; i < c.samples; ++i) buffer.channels[ch][i] = 1.0f;  // the whole area is usable
    }
}

TEST(AudioBuffer, NoChannelsMeansNoAllocation) {
    LogCapture log;
    // Zero channels is a valid request: nothing is logged and the sample count is kept, unlike
    // after a failed allocation, which resets both counts.
    QV_AudioBuffer buffer(100, 0, 44100);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.numSamples, 100u);
    EXPECT_EQ(log.text(), "");
}

TEST(AudioBuffer, ImpossibleSizeLeavesAnEmptyBufferWithALogLine) {
    LogCapture log;
    // The byte count for this many samples does not fit in 64 bits, so the size must be refused
    // rather than wrapped to a small block.
    QV_AudioBuffer buffer(std::numeric_limits<uint64_t>::max(), 2, 44100);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.channels, nullptr);
    EXPECT_EQ(buffer.numChannels, 0);
    EXPECT_EQ(buffer.numSamples, 0u);
    EXPECT_TRUE(log.contains("ERROR QV_AudioBuffer: cannot allocate 2 channels of 18446744073709551615 samples"));
}

TEST(AudioBuffer, MoveAssignmentFreesTheOldBlockOnceAndEmptiesTheSource) {
    // A second free of a block would be reported by the tracked allocator (and by the sanitizer).
    LogCapture log;
    QV_AudioBuffer target(64, 2, 44100);
    QV_AudioBuffer source(8, 1, 96000);
    void* moved = source.data;
    target = std::move(source);
    EXPECT_EQ(target.data, moved);
    EXPECT_EQ(target.numSamples, 8u);
    EXPECT_EQ(target.numChannels, 1);
    EXPECT_EQ(target.sampleRate, 96000);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.channels, nullptr);
    EXPECT_EQ(source.numSamples, 0u);
    EXPECT_EQ(source.numChannels, 0);

    // The reference keeps the compiler from warning about a plain self-move.
    QV_AudioBuffer& self = target;
    target = std::move(self);  // must not free its own samples
    EXPECT_EQ(target.data, moved);
    // Writing the last of the 8 samples shows that the block is still alive after the self-move.
    target.channels[0][7] = 0.5f;

    QV_AudioBuffer constructed(std::move(target));
    EXPECT_EQ(constructed.data, moved);
    EXPECT_EQ(target.data, nullptr);
    { QV_AudioBuffer last(std::move(constructed)); }
    EXPECT_EQ(log.text(), "");
}

}  // namespace QV_AudioBufferTests
