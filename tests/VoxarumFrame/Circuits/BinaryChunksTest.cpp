/*
 * Checks how a patch state packs binary and text parameters into a row of chunks, each a 16-byte
 * header followed by its data, and how a chunk is found again by index. writeBinaryChunks goes
 * through the parameter table in order and clears the pending marks of what it wrote;
 * findBinaryChunk walks the block from its start and returns a pointer into it. The fixture's core
 * holds the table and its host the data, and the expected bytes presume a little-endian machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "support/LogCapture.h"

namespace BinaryChunksTests {

namespace {

using namespace QV_ParamStyle;
using QV_ParamFlag::k_statePending;

uint32_t bigEndian(uint32_t value) { return __builtin_bswap32(value); }

class BinaryChunksTest : public testing::Test {
protected:
    // Two of the five parameters become chunks: Gain is a float, Other is not pending and Hidden
    // is hidden. With 8 and 4 data bytes the block takes 2 * 16 + 12 = 44 bytes. The text is given
    // no data on purpose.
    BinaryChunksTest() {
        host.addModule("OSC1", "Oscillator 1");
        first = core.add("Curve", "Curve", k_binary, 0, 0, -1, 8, k_statePending);
        core.add("Gain", "Gain", k_float, 0, 1);
        second = core.add("Name", "Name", k_text, 0, 0, 0, 4, k_statePending);
        core.add("Other", "Other", k_binary, 0, 0, 0, 4);
        core.add("Hidden", "Hidden", k_binary, 0, 0, 0, 4, k_statePending | QV_ParamFlag::k_hidden);
        host.complex[first] = {1, 2, 3, 4, 5, 6, 7, 8};
        core.table[size_t(first)].defaultValue = 0.5f;
    }

    FakeStateCore core;
    FakeStateHost host;
    // Declared after core and host, whose addresses it holds, so it is built after them and
    // destroyed before them.
    QV_PatchState state{&core, &host};
    int32_t first = 0;
    int32_t second = 0;
};

TEST_F(BinaryChunksTest, MarkedParametersBecomeChunksInTableOrder) {
    // 44 bytes for the chunks and 16 more whose filling shows a write past the end.
    std::vector<uint8_t> block(44 + 16, 0xEE);
    LogCapture log;
    state.writeBinaryChunks(block.data());

    QV_BinaryChunkHeader header;
    memcpy(&header, block.data(), 16);
    EXPECT_EQ(0, memcmp(block.data(), "cbVQ", 4));
    EXPECT_EQ(header.length, 8);
    EXPECT_EQ(header.minValue, -1.0f);
    EXPECT_EQ(header.defaultValue, 0.5f);
    // No data for the text: its chunk is still written, as zeros, so chunk 1 stays the text's.
    EXPECT_TRUE(log.contains("dataPtr == NULL"));
    EXPECT_EQ(0, memcmp(block.data() + 24, "cbVQ", 4));
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 40, block.begin() + 44), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(block[44], 0xEE);
    EXPECT_FALSE(core.table[size_t(first)].flags & k_statePending);
    EXPECT_FALSE(core.table[size_t(second)].flags & k_statePending);

    int32_t length = -1;
    EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 0, &length, false, 44), block.data() + 16);
    EXPECT_EQ(length, 8);
    // The first chunk ends at 16 + 8 = 24, where the second header starts, so its data begins at
    // 40.
    EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 1, &length, false, 44), block.data() + 40);
    EXPECT_EQ(length, 4);
}

TEST_F(BinaryChunksTest, MissingChunksAndBadListsYieldNothing) {
    std::vector<uint8_t> block(44);
    state.writeBinaryChunks(block.data());
    int32_t length = -1;
    {
        LogCapture log;
        // The block holds chunks 0 and 1, so the walk reaches the limit of 44 bytes before index
        // 2. The length is set to 0 as well, so no older value is left in it.
        EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 2, &length, false, 44), nullptr);
        EXPECT_EQ(log.text(), "FOUND INVALID BINARY CHUNK #2\n");
        EXPECT_EQ(length, 0);
    }
    {
        LogCapture log;
        // The second chunk claims 4 bytes, but the block ends 1 byte early.
        EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 1, &length, false, 43), nullptr);
        EXPECT_EQ(log.text(), "FOUND INVALID BINARY CHUNK #1\n");
    }
    {
        LogCapture log;
        EXPECT_EQ(QV_PatchState::findBinaryChunk(nullptr, 0, &length, false, 44), nullptr);
        EXPECT_EQ(log.text(), "Binary Chunks are NULL!\n");
        EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), -1, &length, false, 44), nullptr);
        EXPECT_EQ(length, 0);
    }
    {
        LogCapture log;
        // Neither "cbVQ" nor its reverse "QVbc", as the letter case differs, so the tag is valid
        // in neither byte order.
        memcpy(block.data(), "QVBC", 4);
        EXPECT_EQ(QV_PatchState::findBinaryChunk(block.data(), 0, &length, false, 44), nullptr);
        EXPECT_EQ(log.text(), "FOUND INVALID BINARY CHUNK #0\n");
    }
}

TEST_F(BinaryChunksTest, ChunksOfTheOtherByteOrderAreTurnedRoundInPlace) {
    // A chunk as a big-endian machine writes it: six data bytes, so one whole word and a remainder of two.
    auto makeBlock = [] {
        std::vector<uint8_t> block(16 + 6);
        uint32_t words[4] = {bigEndian(QV_BinaryChunkHeader::kTag), bigEndian(6), 0, 0};
        float minimum = -2.0f;
        // The float is swapped through its bits as an integer, because a float with swapped bytes
        // may be a NaN that does not survive copying.
        uint32_t bits;
        memcpy(&bits, &minimum, 4);
        words[2] = bigEndian(bits);
        memcpy(block.data(), words, 16);
        const uint8_t data[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
        memcpy(block.data() + 16, data, 6);
        return block;
    };
    std::vector<uint8_t> block = makeBlock();
    EXPECT_EQ(0, memcmp(block.data(), "QVbc", 4));
    int32_t length = 0;
    uint8_t* data = QV_PatchState::findBinaryChunk(block.data(), 0, &length, false, int32_t(block.size()));
    ASSERT_EQ(data, block.data() + 16);
    EXPECT_EQ(length, 6);
    QV_BinaryChunkHeader header;
    memcpy(&header, block.data(), 16);
    EXPECT_EQ(header.tag, QV_BinaryChunkHeader::kTag);
    EXPECT_EQ(header.minValue, -2.0f);
    // The data is turned in whole four-byte words, so 11 22 33 44 becomes 44 33 22 11, and the two
    // bytes left over keep their order.
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), std::vector<uint8_t>({0x44, 0x33, 0x22, 0x11, 0x55, 0x66}));

    // The first search has changed the block itself, so the second needs a fresh one.
    block = makeBlock();
    // With true the header is still understood, but the data bytes keep their order, as plain
    // bytes or text need.
    data = QV_PatchState::findBinaryChunk(block.data(), 0, &length, true, int32_t(block.size()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), std::vector<uint8_t>({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

}  // namespace

}  // namespace BinaryChunksTests
