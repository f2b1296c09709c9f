/*
 * Checks the complete state text that getStateInfo builds: an optional first line, the patch text,
 * padding and a packed section with the binary data. The tests take the patch text from
 * createSetting, work out from its size where the other parts must lie, then unpack the section
 * with expandBinaryText and find the data in it by chunk number. Further tests cover a block that
 * hardly compresses, a dump of the state into a file in debug builds, and the conversion of old
 * text with a size limit.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "support/LogCapture.h"

namespace StateTextTests {

namespace {

using namespace QV_ParamStyle;

// The size of the unpacked block follows directly after the four dollar signs.
const std::string kHeader = "\n\n// Section for ugly compressed binary Data\n// DON'T TOUCH THIS\n\n$$$$";

void collectText(QV_PatchStateCore*, const char* text, void* user) { *static_cast<std::string*>(user) += text; }

// The two binary parameters, Curve with 40 bytes and Name with 12, become chunks 0 and 1 in the
// order of their ids.
class StateTextTest : public testing::Test {
protected:
    StateTextTest() {
        host.addModule("main", "Main Output");
        host.addModule("OSC1", "Oscillator 1");
        core.add("CcOp", "Control Op", k_float, 0, 100);
        curve = core.add("Curve", "Curve", k_binary, 1, 0, 0, 40);
        core.add("Pitch", "Pitch", k_integer, 1, 7);
        name = core.add("Name", "Name", k_text, 1, 0, 0, 12);
        // The largest value is 39 * 5 = 195, so none wraps around in a byte.
        for (int i = 0; i < 40; ++i) host.complex[curve].push_back(uint8_t(i * 5));
        host.complex[name] = {'S', 'a', 'w', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }

    std::string patchText() {
        std::string text;
        state.createSetting(collectText, &text);
        return text;
    }

    FakeStateCore core;
    FakeStateHost host;
    QV_PatchState state{&core, &host};
    int32_t curve = 0;
    int32_t name = 0;
};

// Multiples of 4 stay as they are: 8 gives 8, and 9 gives 12 / 4 * 4 = 12.
int64_t roundUp4(int64_t value) { return (value + 3) / 4 * 4; }

TEST_F(StateTextTest, FirstLinePatchTextAndPackedSectionFollowEachOther) {
    std::string text = patchText();
    int32_t length = 0;
    const char* buffer = state.getStateInfo(&length, 1, "#pgm=Init");
    ASSERT_NE(buffer, nullptr);

    // The 1 is for the terminating zero and the 10 for "#pgm=Init" with its line feed.
    int64_t b = roundUp4(int64_t(text.size()) + 1 + 10);
    std::string expectedStart = "#pgm=Init\n" + text;
    ASSERT_EQ(std::string(buffer, expectedStart.size()), expectedStart);
    EXPECT_EQ(std::string(buffer, 22), "#pgm=Init\n#QV=Pindra3\n");
    // The zero gap before the header turns into line feeds.
    for (int64_t k = int64_t(expectedStart.size()); k < b - 1; ++k) EXPECT_EQ(buffer[k], '\n');
    // The block holds both chunks with 16 extra bytes each: 56 + 28 = 84.
    std::string header = kHeader + "84\n";
    // The header starts on the last byte of the rounded size, so no zero is left before it and the
    // whole state reads as one string.
    ASSERT_EQ(std::string(buffer + b - 1, header.size()), header);
    const char* packed = buffer + b - 1 + header.size();
    // The packed text ends with a line feed, so n is the index of that line feed.
    int n = int(strlen(packed)) - 1;
    EXPECT_EQ(packed[n], '\n');
    // The string ends at b + header + n, where its zero stands; the length counts that zero and
    // one byte more.
    EXPECT_EQ(length, b + int64_t(header.size()) + n + 2);

    std::vector<uint8_t> block(84);
    // The pointer given here is behind the header line; other tests pass the position of the
    // dollar signs, and both unpack.
    ASSERT_TRUE(expandBinaryText(block.data(), packed, 84));
    int32_t chunkLength = 0;
    uint8_t* data = QV_PatchState::findBinaryChunk(block.data(), 0, &chunkLength, false, 84);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data, data + chunkLength), host.complex[curve]);
    data = QV_PatchState::findBinaryChunk(block.data(), 1, &chunkLength, false, 84);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "Saw");

    ASSERT_EQ(core.messages.size(), 2u);
    EXPECT_EQ(core.messages[0].type, 89u);
    EXPECT_EQ(core.messages[0].argument, 0);
    // The messages carry 0 and 1, which follow the chunks and not the parameter ids 1 and 3.
    EXPECT_EQ(core.messages[1].argument, 1);
    // The pending mark that createSetting sets is gone once the data has been packed.
    EXPECT_FALSE(core.table[size_t(curve)].flags & QV_ParamFlag::k_statePending);
}

TEST_F(StateTextTest, WithoutBinaryDataTheEstimateIsStored) {
    // Hidden parameters are not written, so no binary data remains and the packed section is left
    // out.
    core.table[size_t(curve)].flags |= QV_ParamFlag::k_hidden;
    core.table[size_t(name)].flags |= QV_ParamFlag::k_hidden;
    std::string text = patchText();
    for (int32_t format : {0, 1, -1}) {
        core.format = format;
        int32_t length = 0;
        const char* buffer = state.getStateInfo(&length, 0, nullptr);
        int64_t b = int64_t(text.size()) + 1;
        // The size is rounded up to a multiple of 4 for formats 0 and 1, but not for -1.
        if (format >= 0) b = roundUp4(b);
        EXPECT_EQ(length, b) << format;
        EXPECT_EQ(std::string(buffer), text);
        // With no header after it, the gap keeps its zeros instead of turning into line feeds.
        for (int64_t k = int64_t(text.size()); k < length; ++k) EXPECT_EQ(buffer[k], 0);
    }
}

TEST_F(StateTextTest, LargeIncompressibleBlocksStayInsideTheBuffer) {
    // A small text and a big random block: the packed text is twice the block, whatever the estimate says.
    core.format = 0;
    int32_t big = core.add("Big", "Big", k_binary, 1, 0, 0, 60000);
    uint32_t seed = 1;
    for (int i = 0; i < 60000; ++i) {
        // The fixed seed gives the same bytes in each run. The upper bits are used because the low
        // bits of such a generator repeat after a short period and would compress.
        seed = seed * 1103515245u + 12345u;
        host.complex[big].push_back(uint8_t(seed >> 16));
    }
    int32_t length = 0;
    const char* buffer = state.getStateInfo(&length, 0, "#pgm=Big");
    ASSERT_NE(buffer, nullptr);
    // The same rule as for small states: the length is the string's plus 2, so the zero is at
    // length - 2 and the final line feed just before it.
    EXPECT_EQ(buffer[length - 2], 0);
    EXPECT_EQ(buffer[length - 3], '\n');
    const char* section = strstr(buffer, "$$$$");
    ASSERT_NE(section, nullptr);
    int32_t blockSize = atoi(section + 4);
    EXPECT_EQ(blockSize, 56 + 28 + 60016);
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    ASSERT_TRUE(expandBinaryText(block.data(), section, blockSize));
    int32_t chunkLength = 0;
    // Curve and Name are chunks 0 and 1, so the new parameter is number 2.
    uint8_t* data = QV_PatchState::findBinaryChunk(block.data(), 2, &chunkLength, false, blockSize);
    ASSERT_EQ(chunkLength, 60000);
    EXPECT_EQ(0, memcmp(data, host.complex[big].data(), 60000));
}

#ifndef NDEBUG
TEST_F(StateTextTest, BinaryStateDumpWritesTheBytesIntoTheMakersFolder) {
    strcpy(host.info.manufacturer, "Maker");
    strcpy(host.info.main, "Pindra");
    strcpy(host.info.sub, "Pindra3");
    // The version appears in the file name as hexadecimal digits, 10A03.
    host.info.Version = 0x10A03;
    host.printBinaryState = 1;
    LogCapture log;
    int32_t length = 0;
    const char* buffer = state.getStateInfo(&length, 0, nullptr);
    EXPECT_TRUE(log.contains("kQV_Override_PrintBinaryState"));
    EXPECT_TRUE(log.contains("\n\nBINARY STATE\n\n"));

    std::optional<boost::filesystem::path> folder;
    ASSERT_TRUE(QV_getProductDirectory(folder, 8, 0, &host.info, 0));
    std::ifstream file((*folder / "Pindra3.10A03.state.h").string());
    ASSERT_TRUE(file.good());
    std::stringstream content;
    content << file.rdbuf();
    std::string expected = "int initStateSize = " + std::to_string(length) + ";\n\nchar init_state[] = {\n";
    for (int32_t i = 0; i < length; ++i) {
        if (i % 32 == 0) expected += "\n";
        // The bytes are written as signed numbers, so C3 would appear as -61. A comma follows the
        // last value too, and a new line starts before each group of 32.
        expected += std::to_string(int(static_cast<signed char>(buffer[i]))) + ",";
    }
    expected += "\n};\n\n";
    EXPECT_EQ(content.str(), expected);
}
#endif

TEST(LegacyText, ConvertsAndCutsBelowTheLimit) {
    char text[32] = "Caf\x8e au lait";  // Mac OS Roman e-acute
    QV_PatchState::convertLegacyText(text, 32, 1);
    EXPECT_STREQ(text, "Caf\xc3\xa9 au lait");
    // Each letter grows from one byte to two. Four would need 8 bytes plus the zero, which exceeds
    // the limit of 8, so three remain and no letter is cut in half.
    char cut[32] = "\x8e\x8e\x8e\x8e";
    QV_PatchState::convertLegacyText(cut, 8, 1);
    EXPECT_STREQ(cut, "\xc3\xa9\xc3\xa9\xc3\xa9");
}

}  // namespace

}  // namespace StateTextTests
