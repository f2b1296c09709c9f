// The RIFF container walker and writer, and the NKS file built on them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "VoxarumFrame/PresetFiles/QV_RiffContainer.h"
#include "support/TempFolder.h"

namespace RiffContainerTests {

namespace {

using QV_Riff::fourCC;

std::string le32(uint32_t value) { return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)}; }

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string textOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(RiffContainer, ReadsTopLevelChunksAndToleratesWhatWritersLeaveOut) {
    // A nested list, an odd chunk with its pad byte, an odd last chunk without one, and bytes after the form.
    const std::string chunks = "LIST" + le32(4 + 9 + 1) + "INFO" + "NAME" + le32(1) + "x" + std::string(1, '\0') +
                               "ODD1" + le32(3) + "abc" + std::string(1, '\0') + "LAST" + le32(1) + "z";
    const std::string file = "RIFF" + le32(uint32_t(4 + chunks.size())) + "NIKS" + chunks + "trailing";
    const QV_Riff::Form form = QV_Riff::read(bytesOf(file));
    EXPECT_EQ(form.type, fourCC("NIKS"));
    ASSERT_EQ(form.chunks.size(), 3u);
    EXPECT_EQ(textOf(form.find(fourCC("ODD1"))->body), "abc");
    EXPECT_EQ(textOf(form.find(fourCC("LAST"))->body), "z");
    EXPECT_EQ(form.find(fourCC("NAME")), nullptr);  // inside the list, not at the top
    EXPECT_EQ(QV_Riff::idText(fourCC("PCHK")), "PCHK");
    EXPECT_EQ(QV_Riff::idText(0x01414243u), "CBA?");
}

TEST(RiffContainer, ListsNestedTooDeepAreRefused) {
    std::string inner = "LEAF" + le32(0);
    for (int depth = 0; depth < QV_Riff::kMaxListDepth + 1; ++depth)
        inner = "LIST" + le32(uint32_t(4 + inner.size())) + "DEEP" + inner;
    const std::string file = "RIFF" + le32(uint32_t(4 + inner.size())) + "NIKS" + inner;
    try {
        QV_Riff::read(bytesOf(file));
        FAIL() << "deep lists were read";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("lists nested deeper than 8"), std::string::npos) << failure.what();
    }
}

TEST(RiffContainer, WriterPadsOddChunksAndCountsThePadsInTheFormSize) {
    const std::string odd = "abc", even = "wxyz";
    const std::vector<uint8_t> bytes = QV_Riff::write(fourCC("NIKS"), {{fourCC("ODD1"), bytesOf(odd)},
                                                                       {fourCC("EVEN"), bytesOf(even)}});
    const std::string expected = "RIFF" + le32(4 + 12 + 12) + "NIKS" + "ODD1" + le32(3) + "abc" +
                                 std::string(1, '\0') + "EVEN" + le32(4) + "wxyz";
    EXPECT_EQ(textOf(bytes), expected);
}

// What the system writes it reads back unchanged, down to the byte: an odd state (padded), a sound-info map with
// a string and a nested map, and the plug-in id set before writing and again before reading, as loading does.
TEST(NKSFile, WrittenFilesRoundTripByteForByte) {
    TempFolder folder;
    const PluginInfoChunk::KeyDefinition kVendor{"vendor"};
    const std::string map = "\x82\xa4name\xa4Lead\xa4tags\x81\xa1k\x01";
    const std::string soundInfo = le32(1) + map;
    NKS_Data data;
    data.soundInfo.read("NISI", reinterpret_cast<const uint8_t*>(soundInfo.data()), soundInfo.size());
    data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, 0x54335041);
    data.pluginInfo.setNumberValue(kVendor, -7);
    const std::string state = "#pgm=Lead\n#QV=Pindra3\nodd";
    data.preset.assign(state.begin(), state.end());
    const std::string path = folder.file("Lead.nksf");
    NKS_File(data).write(path);
    const std::vector<uint8_t> first = NKS_File(data).toBytes();

    NKS_Data back;
    back.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, 0x54335041);
    NKS_File(back).read(path);
    EXPECT_EQ(std::string(back.preset.begin(), back.preset.end()), state);
    EXPECT_EQ(back.pluginInfo.getNumberValue(kVendor, 0), -7);
    EXPECT_TRUE(NKS_File(back).toBytes() == first);
    // The sound-info map went out as it came in.
    const std::vector<uint8_t> packed = back.soundInfo.pack();
    EXPECT_EQ(std::string(packed.begin(), packed.end()), soundInfo);
}

}  // namespace

}  // namespace RiffContainerTests
