// The parameter core's own parameters: counts, names, host-dependent records, value texts and data blocks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LogCapture.h"
#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"

namespace ParaManRecordsTests {

namespace {

// Checks the parameters that the core publishes for itself, by building cores over a fake host and
// reading back records, value texts and data blocks. The constructor arguments and the host's
// fields shape the result, so each case fills in the host before it builds the core. With no XY
// axes and no matrix rows, two usage words come first and the fixed entries follow, which is why
// fixed entries are addressed as 2 plus their constant.
std::string shortOf(QV_ParaMan& core, int32_t index) { return core.getParameterInfo(index)->shortName; }
std::string longOf(QV_ParaMan& core, int32_t index) { return core.getParameterInfo(index)->longName; }

TEST(ParaManRecords, CountsAndNamesOfOwnParameters) {
    FakeCoreHost host;
    LogCapture log;
    QV_ParaMan plain(&host, 0, 0, 0);
    EXPECT_TRUE(log.contains("Starting REVISION 20354"));
    // Two usage words plus 59 fixed entries.
    EXPECT_EQ(plain.getOwnParameterCount(), 61);
    EXPECT_EQ(shortOf(plain, 0), "ModU1");
    EXPECT_EQ(shortOf(plain, 2), "SBase");
    EXPECT_EQ(shortOf(plain, 60), "CtrlD");
    EXPECT_EQ(plain.getParameterInfo(61), nullptr);
    EXPECT_STREQ(plain.getPatchFileName(), "initialize.kfp");
    EXPECT_EQ(plain.getLoadedRevision(), 6001);

    QV_ParaMan full(&host, 8, 4, 6);
    // 8 axes, 8 * 4 * 3 = 96 target entries, 2 usage words, 6 matrix rows of 5 and 59 fixed
    // entries make 195.
    EXPECT_EQ(full.getOwnParameterCount(), 195);
    EXPECT_EQ(shortOf(full, 0), "X_1");
    EXPECT_EQ(shortOf(full, 7), "Y_4");
    EXPECT_EQ(shortOf(full, 8), "MT11");
    EXPECT_EQ(longOf(full, 8), "XY1 TargetX1");
    // Axis 4 (index 3), slot 2, kind "up".
    int32_t up42 = 8 + 3 * (3 * 4 + 1) + 1;
    // The index is 8 + 3 * 13 + 1 = 48. The short name counts axes, while the long name counts
    // pads of two axes, so axis 4 belongs to XY2.
    EXPECT_EQ(shortOf(full, up42), "ML42");
    EXPECT_EQ(longOf(full, up42), "XY2 Up2");
    EXPECT_EQ(longOf(full, up42 + 1), "XY2 Down2");
    int32_t firstMatrix = 8 + 96 + 2;
    EXPECT_EQ(shortOf(full, firstMatrix), "MMT1");
    QV_ParameterInfo source = *full.getParameterInfo(firstMatrix + 1);
    EXPECT_STREQ(source.shortName, "MMS1");
    // Exactly four characters are compared, so the test does not rely on a terminator after them.
    EXPECT_EQ(std::string(source.shortName2, 4), "MMD1");
    EXPECT_EQ(source.flags, 0x14u);
    // Five entries per row put the last entry of row 6 at offset 6 * 5 - 1 = 29.
    EXPECT_EQ(shortOf(full, firstMatrix + 29), "MMVD6");
    EXPECT_EQ(shortOf(full, 194), "CtrlD");
}

TEST(ParaManRecords, FixedEntriesKeepTheirRanges) {
    FakeCoreHost host;
    QV_ParaMan core(&host, 0, 0, 0);
    struct Expected {
        int32_t fixed;
        const char* shortName;
        int32_t style;
        float minimum, maximum, defaultValue;
        uint32_t flags;
    };
    const Expected cases[] = {
        {QV_ParaMan::kRev, "Rev", 0, 20354, 20354, 20354, 0},
        {QV_ParaMan::kPFile, "PFile", QV_ParamStyle::k_text, 0, 64, 0, 0x8000080},
        {QV_ParaMan::kCtrlA, "CtrlA", 0, 0, 119, 2, 0x1008080},
        {QV_ParaMan::kEditorW, "EditorW", 0, 0, 99999, 2048, 0x100},
        {QV_ParaMan::kEditorH, "EditorH", 0, 0, 99999, 1024, 0x100},
        {QV_ParaMan::kLevels, "Levels", QV_ParamStyle::k_meterBlock, 0, 16, 1, 0x400},
        {QV_ParaMan::kMidiC, "MidiC", 4, 0, 8, 1, 0x1001180},
    };
    for (const Expected& e : cases) {
        const QV_ParameterInfo& r = *core.getParameterInfo(2 + e.fixed);
        EXPECT_STREQ(r.shortName, e.shortName);
        EXPECT_EQ(r.style, e.style) << e.shortName;
        EXPECT_EQ(r.minValue, e.minimum) << e.shortName;
        EXPECT_EQ(r.maxValue, e.maximum) << e.shortName;
        EXPECT_EQ(r.defaultValue, e.defaultValue) << e.shortName;
        EXPECT_EQ(r.flags, e.flags) << e.shortName;
    }
}

TEST(ParaManRecords, HostNameAndChannelsShapeTheLayoutParameters) {
    struct Case {
        const char* hostName;
        uint32_t channels;
        float layoutDefault;
        float layoutMax;
        int32_t layoutTexts;
    };
    // The layout default becomes 2 only in the row with the exact, case-sensitive host name and 8
    // channels; a longer name or other case leaves 0. The maximum depends on the channels alone.
    const Case cases[] = {
        {"Live", 8, 2, 8, 9}, {"Live 11", 8, 0, 8, 9}, {"live", 8, 0, 8, 9}, {"Live", 2, 0, 0, 1}};
    for (const Case& c : cases) {
        FakeCoreHost host;
        host.hostName = c.hostName;
        host.info.channelsPerBusMax = c.channels;
        QV_ParaMan core(&host, 0, 0, 0);
        const QV_ParameterInfo layout = *core.getParameterInfo(2 + QV_ParaMan::kChLay);
        EXPECT_EQ(layout.defaultValue, c.layoutDefault) << c.hostName << " " << c.channels;
        EXPECT_EQ(layout.maxValue, c.layoutMax) << c.hostName << " " << c.channels;
        EXPECT_EQ(core.getParameterInfo(2 + QV_ParaMan::kSurrO)->maxValue, c.channels <= 2 ? 0.0f : 2.0f);
        const QV_ValueName* list = nullptr;
        // The number of texts is the maximum plus one, so every value has a text: 9 for 0 to 8,
        // and 1 when the range is just 0.
        EXPECT_EQ(core.getValueStringList(2 + QV_ParaMan::kChLay, &list), c.layoutTexts);
        EXPECT_EQ(core.getValueStringList(2 + QV_ParaMan::kSurrO, &list), c.channels <= 2 ? 1 : 3);
    }
}

TEST(ParaManRecords, ValueTextsOfOwnLists) {
    struct Case {
        const char* api;
        const char* shown;
    };
    // "AU" followed by a space and more text is shortened to "AU". "AU*" begins with the same
    // letters but is shown unchanged, so the two letters alone are not enough.
    const Case cases[] = {{"AU MusicDevice", "AU"}, {"AU MIDIEffect", "AU"}, {"AU*", "AU*"}, {"VST3", "VST3"}};
    for (const Case& c : cases) {
        FakeCoreHost host;
        host.pluginApi = c.api;
        QV_ParaMan core(&host, 0, 0, 0);
        const QV_ValueName* list = nullptr;
        ASSERT_EQ(core.getValueStringList(2 + QV_ParaMan::kAPI, &list), 1);
        EXPECT_STREQ(list[0], c.shown);
    }
    FakeCoreHost host;
    QV_ParaMan core(&host, 0, 0, 0);
    const QV_ValueName* list = nullptr;
    ASSERT_EQ(core.getValueStringList(2 + QV_ParaMan::kSBase, &list), 24);
    EXPECT_STREQ(list[23], "8/1");
    EXPECT_EQ(core.getValueStringList(2 + QV_ParaMan::kPForm, &list), 3);
    EXPECT_EQ(core.getValueStringList(2 + QV_ParaMan::kPComp, &list), 2);
    ASSERT_EQ(core.getValueStringList(2 + QV_ParaMan::kMidiL, &list), 8);
    EXPECT_STREQ(list[7], "fineSelected");
    ASSERT_EQ(core.getValueStringList(2 + QV_ParaMan::kArch, &list), 1);
    EXPECT_STREQ(list[0], "Linux x64");
    // 120 texts cover controller values 0 to 119, with "None" for 0.
    ASSERT_EQ(core.getValueStringList(2 + QV_ParaMan::kCtrlC, &list), 120);
    EXPECT_STREQ(list[0], "None");
    EXPECT_EQ(core.getValueStringList(2 + QV_ParaMan::kSwing, &list), 0);
    // A parameter without texts also clears the caller's pointer, which still held the previous
    // list.
    EXPECT_EQ(list, nullptr);
}

TEST(ParaManRecords, LevelsPackBothMeterBanksIntoNibbles) {
    FakeCoreHost host;
    // A level of -1 packs to nibble 0, which differs from the 1 of a silent channel. Every channel
    // not set below stays at -1.
    for (int i = 0; i < 16; ++i) host.metersA[i] = host.metersB[i] = -1.0f;
    host.metersA[0] = 0.5f;   // int(0.5 * 13) + 2 = 8
    host.metersA[1] = 0.0f;   // silent: 1
    host.metersB[1] = 2.0f;   // limited to 1: 15
    host.metersB[2] = 0.0005f;
    QV_ParaMan core(&host, 0, 0, 0);
    auto* bytes = static_cast<const uint8_t*>(core.getParameterData(2 + QV_ParaMan::kLevels));
    ASSERT_NE(bytes, nullptr);
    // Bank A fills the high nibble and bank B the low one: 8 and 0 give 0x80.
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[1], 0x1F);
    // The formula would give int(0.0005 * 13) + 2 = 2, but so small a level counts as silent and
    // packs to 1.
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0x00);

    LogCapture log;
    EXPECT_EQ(core.getParameterData(2 + QV_ParaMan::kSwing), nullptr);
    EXPECT_TRUE(log.contains("QV_ParaMan::getParameterData ( int id ) wrong id!!!|n"));
}

TEST(ParaManRecords, UpdateQueueHandsOutEachIdOnce) {
    FakeCoreHost host;
    QV_ParaMan core(&host, 0, 0, 0);
    core.queueComplexUpdate(12);
    core.queueComplexUpdate(12);
    core.queueComplexUpdate(40);
    // Reading has a side effect here: each read takes the oldest id off the queue.
    auto take = [&] { return *static_cast<int32_t*>(core.getParameterData(2 + QV_ParaMan::kUpdCplx)); };
    EXPECT_EQ(take(), 12);
    EXPECT_EQ(take(), 40);
    // Zero means that the queue is empty. The second 12 was merged with the one still waiting, so
    // two reads drained it.
    EXPECT_EQ(take(), 0);
}

TEST(ParaManRecords, MoreThanEightXYAxesAreRefused) {
    FakeCoreHost host;
    LogCapture log;
    // The exception is a plain character pointer, so a handler for std::exception would not catch
    // it.
    EXPECT_THROW(QV_ParaMan(&host, 9, 1, 0), const char*);
    EXPECT_TRUE(log.contains("XY count exceeds the eight XY templates"));
}

}  // namespace

}  // namespace ParaManRecordsTests
