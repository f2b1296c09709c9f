// Damaged patches and preset files: refused as a whole, and the sound plays on as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "tests/Projects/Talvin3/Product/DamagedPatchSupport.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"

namespace {

class DamagedPatch : public ProductFixture {
protected:
    std::string state() {
        int32_t length = 0;
        const char* text = host->engine().getStateInfo(&length, false);
        return std::string(text, size_t(length));
    }
    bool load(const std::string& text) {
        return host->engine().setStateInfo(text.data(), int32_t(text.size()), 0);
    }
};

// A guide chunk that the curve set refuses (a foreign magic with 100,000 points, or cut to 40 bytes) must not
// reach any of the six guides, nor any later save.
TEST_F(DamagedPatch, RefusedGuideChunksLeaveEveryGuideAsItWas) {
    LogCapture log;
    host->loadDefaultPatch();
    const std::string before = state();
    const std::string text = defaultPatchText();
    std::vector<int> guides;
    for (const char* section : {"O1Geo1", "M1Geo1"})
        for (const char* name : {"Guide1", "Guide2", "Guide3"}) guides.push_back(chunkNumberOf(text, section, name));
    ASSERT_EQ(guides.size(), 6u);

    PackedPatch foreign = PackedPatch::of(text);
    for (int k : guides) {
        const size_t payload = foreign.chunkOffset(k) + sizeof(QV_BinaryChunkHeader);
        UnoSpline::Array curve;
        std::memcpy(&curve, foreign.block.data() + payload, sizeof curve);
        curve.magic = 0x0BADF00D;
        curve.count = 100000;
        std::memcpy(foreign.block.data() + payload, &curve, sizeof curve);
    }
    PackedPatch cut = PackedPatch::of(text);
    for (auto k = guides.rbegin(); k != guides.rend(); ++k) {
        const size_t offset = cut.chunkOffset(*k);
        QV_BinaryChunkHeader header = cut.header(offset);
        const auto payload = cut.block.begin() + std::ptrdiff_t(offset + sizeof header);
        cut.block.erase(payload + 40, payload + header.length);
        header.length = 40;
        std::memcpy(cut.block.data() + offset, &header, sizeof header);
    }
    for (const PackedPatch* damaged : {&foreign, &cut}) {
        EXPECT_TRUE(load(damaged->text()));
        EXPECT_EQ(state(), before);
    }
    EXPECT_TRUE(log.contains("QV_UnorderedSpline_Geometry: curve refused, magic BADF00D"));
    EXPECT_TRUE(log.contains("QV_UnorderedSpline_Geometry: curve refused, 40 bytes instead of 9328"));
}

class DamagedState : public DamagedPatch {
protected:
    void SetUp() override {
        DamagedPatch::SetUp();
        // The sound before the damaged loads differs from the default patch in a line and in a curve, so that a
        // damaged default patch that got through would show.
        PackedPatch other = PackedPatch::of(defaultPatchText());
        const size_t at = other.lines.find("\nViaDpt=100.00\n");
        ASSERT_NE(at, std::string::npos);
        other.lines.replace(at, 15, "\nViaDpt=37.00\n");
        const size_t curve = other.chunkOffset(chunkNumberOf(defaultPatchText(), "O1Geo1", "Curve2"));
        UnoSpline::Array shape;
        std::memcpy(&shape, other.block.data() + curve + sizeof(QV_BinaryChunkHeader), sizeof shape);
        shape.Points[1].XY.y = 0.25f;
        std::memcpy(other.block.data() + curve + sizeof(QV_BinaryChunkHeader), &shape, sizeof shape);
        ASSERT_TRUE(load(other.text()));
        previous = state();
    }

    std::string previous;
};

TEST_F(DamagedState, CutAndFlippedStatesAreRefusedAndTheSoundStays) {
    const auto cases = damagedDefaultPatches();
    ASSERT_GT(cases.size(), 150u);
    for (const auto& [what, text] : cases) {
        LogCapture log;
        EXPECT_FALSE(load(text)) << what;
        EXPECT_TRUE(log.contains("ERROR: setStateInfo refused a damaged state - ")) << what << "\n" << log.text();
        ASSERT_EQ(state(), previous) << what;
    }
    // The checksum failure is in the log with the refusal.
    LogCapture log;
    std::string text = defaultPatchText();
    const size_t data = text.find('!', text.find("$$$$")) + 1;
    text[data] = text[data] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(load(text));
    EXPECT_TRUE(log.contains("Checksum mismatch: "));
    EXPECT_TRUE(log.contains("refused a damaged state - its packed section does not expand"));
}

TEST_F(DamagedState, TextsThatLeaveValuesOutStillLoad) {
    LogCapture log;
    std::string text = defaultPatchText();
    const size_t line = text.find("\nViaDpt=100.00\n");
    text.erase(line, 14);
    EXPECT_TRUE(load(text));
    EXPECT_NE(state(), previous);
    EXPECT_TRUE(load("#cm=Delay\nMix=10.00\n"));
    // A program name line before the patch, as the VST2 interface stores it.
    EXPECT_TRUE(load("#pgm=Lead\n" + defaultPatchText()));
    EXPECT_FALSE(log.contains("refused"));
}

TEST_F(DamagedState, OversizedStatesAreRefusedUnread) {
    LogCapture log;
    std::vector<char> huge(QV_AudioMan::kMaxStateSize + 1, 'x');
    EXPECT_FALSE(host->engine().setStateInfo(huge.data(), int32_t(huge.size()), 1));
    EXPECT_TRUE(log.contains("ERROR: setStateInfo refused a state of 67108865 bytes, more than 67108864"));
    EXPECT_EQ(state(), previous);
}

// The three damaged NKS files of the bug report: refused at once, and the note plays on sample for sample as
// if nothing had been tried.
TEST_F(DamagedPatch, DamagedNksFilesAreRefusedAndThePatchPlaysOn) {
    auto play = [&](bool tryFiles) {
        LogCapture log;
        host = std::make_unique<OfflineHost>(kRate, kBlock);
        host->loadDefaultPatch();
        host->noteOn(60, 100);
        left.clear();
        right.clear();
        render(20);
        if (tryFiles) {
            for (const char* name : {"slow-1.nksf", "slow-2.nksf", "slow-3.nksf"}) {
                const std::string path = std::string(VOXARUM_TEST_FIXTURES) + "/damaged-nksf/" + name;
                EXPECT_FALSE(host->loadPatchFile(path.c_str())) << name;
                EXPECT_TRUE(log.contains("ERROR: Could not load preset at '" + path +
                                         "' - NKS file is no readable RIFF file: the RIFF form declares "))
                    << log.text();
            }
        }
        render(40);
        return std::make_pair(left, right);
    };
    const auto untouched = play(false);
    const auto tried = play(true);
    ASSERT_EQ(untouched.first.size(), tried.first.size());
    EXPECT_TRUE(untouched.first == tried.first);
    EXPECT_TRUE(untouched.second == tried.second);
}

}  // namespace
