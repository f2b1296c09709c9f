/*
 * Drives the bypass delay lines of QV_AudioMan and compares their output with the input sample by
 * sample. A test sets the reported latency, points the process block at float buffers with
 * connect(), then calls renderBypassed(), which feeds the lines and plays them back late, or
 * writeBypassDelays(), which only feeds them. A reported latency of n delays by n + 1 samples, up
 * to the limit of the line. The block holds bare pointers, so the Channels buffers must stay alive
 * while a block is rendered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "support/LogCapture.h"

namespace BypassDelaysTests {

namespace {

class BypassMan : public QV_AudioMan {
public:
    explicit BypassMan(int32_t outputs) : QV_AudioMan(nullptr, outputs, 0) {
        info.mainOutputChannels = outputs;
        processBlock = &block;
        createBypassDelays();
    }
    // `block` is a member of this class and is gone before the base destructor runs, so the base
    // must not be left pointing at it.
    ~BypassMan() override { processBlock = nullptr; }
    void setReported(int32_t samples) { info.reportedLatency = samples; }
    QV_SampleDelay& line(int32_t c) { return *bypassDelays[c]; }

    QV_ProcessBlock block{};
};

// Input channels count 1, 2, 3... from `first`, so any sample tells where it came from.
struct Channels {
    Channels(int32_t count, int32_t n) : data(count, std::vector<float>(size_t(n))) {}
    // The count runs on from one channel to the next: with two channels of 64 and first = 1,
    // channel 0 holds 1 to 64 and channel 1 starts at 65.
    void ramp(float first) {
        for (auto& channel : data)
            for (float& x : channel) x = first++;
    }
    std::vector<std::vector<float>> data;
};

// Starts from a fresh block so that no pointer of an earlier call survives. A null `in` or `out`
// leaves that side unconnected.
void connect(QV_ProcessBlock& block, Channels* in, Channels* out, int32_t n) {
    block = QV_ProcessBlock{};
    block.blockLength = uint32_t(n);
    for (size_t c = 0; in && c < in->data.size(); ++c) block.mainInputs[c] = in->data[c].data();
    for (size_t c = 0; out && c < out->data.size(); ++c) block.outputs[c] = out->data[c].data();
}

}  // namespace

TEST(BypassDelays, FirstBypassedBlockGivesSeventeenZerosThenTheInput) {
    BypassMan man(2);
    man.setReported(16);
    Channels in(2, 64), out(2, 64);
    in.ramp(1.0f);
    connect(man.block, &in, &out, 64);
    man.renderBypassed();
    for (int c = 0; c < 2; ++c) {
        for (int j = 0; j < 17; ++j) EXPECT_EQ(out.data[c][j], 0.0f) << c << " " << j;
        for (int j = 17; j < 64; ++j) EXPECT_EQ(out.data[c][j], in.data[c][j - 17]) << c << " " << j;
    }
}

// Two channels of 32 use 64 ramp values per block, hence the step of `next`. Output sample 0 of
// the third block is history[47], written by the second normal block; from sample 17 on the
// bypassed block's own input appears.
TEST(BypassDelays, ABypassedBlockContinuesFromWhatNormalBlocksWrote) {
    BypassMan man(2);
    man.setReported(16);
    Channels in(2, 32), out(2, 32);
    std::vector<float> history[2];
    float next = 1.0f;
    for (int block = 0; block < 3; ++block) {
        in.ramp(next);
        next += 64.0f;
        for (int c = 0; c < 2; ++c) history[c].insert(history[c].end(), in.data[c].begin(), in.data[c].end());
        connect(man.block, &in, &out, 32);
        if (block < 2) {
            man.writeBypassDelays();
        } else {
            man.renderBypassed();
        }
    }
    // The bypassed block starts 64 samples in; every output sample is the input 17 samples earlier.
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 32; ++j) EXPECT_EQ(out.data[c][j], history[c][size_t(64 + j - 17)]);
}

// The length is cut to 4095, which delays by 4096 samples, or four blocks of 1024, so the fifth
// block begins with the very first input sample. The message comes once per channel and block: 2 *
// 5 = 10.
TEST(BypassDelays, ATooLongLatencyIsClampedAndReportedPerChannelAndBlock) {
    LogCapture log;
    BypassMan man(2);
    man.setReported(5000);
    Channels in(2, 1024), out(2, 1024);
    std::vector<float> first;
    for (int block = 0; block < 5; ++block) {
        in.ramp(float(1 + block * 4096));
        if (block == 0) first = in.data[0];
        connect(man.block, &in, &out, 1024);
        man.renderBypassed();
    }
    // 4096 samples after the first block began, its first sample comes out.
    EXPECT_EQ(out.data[0][0], first[0]);
    EXPECT_EQ(man.line(0).length, 4095);
    EXPECT_EQ(log.count("ALERT! sampleDelay::set(): inLen (5000) >= mask (4095)"), 10u);
}

TEST(BypassDelays, MissingChannelsKeepTheirOutputAndShowUnusedMeters) {
    BypassMan man(4);
    man.setReported(0);
    Channels in(2, 16), out(4, 16);
    in.ramp(1.0f);
    for (auto& channel : out.data) std::fill(channel.begin(), channel.end(), 7.0f);
    connect(man.block, &in, &out, 16);
    man.renderBypassed();
    EXPECT_EQ(out.data[0][0], 0.0f);  // delay 0 still delays by one sample
    EXPECT_EQ(out.data[1][1], in.data[1][0]);
    for (int c = 2; c < 4; ++c)
        for (float x : out.data[c]) EXPECT_EQ(x, 7.0f);
    // Entries 0 to 15 are levels and 16 to 31 are peaks. Only the level of an absent channel is
    // marked with -1; its peak stays 0.
    for (int c = 0; c < 16; ++c) {
        const float level = c < 2 ? 0.0f : -1.0f;
        EXPECT_EQ(man.getLevelMeterA(c), level) << c;
        EXPECT_EQ(man.getLevelMeterB(c), level) << c;
        EXPECT_EQ(man.getLevelMeterA(16 + c), 0.0f) << c;
        EXPECT_EQ(man.getLevelMeterB(16 + c), 0.0f) << c;
    }
}

TEST(BypassDelays, WritingSkipsAMissingInputButNotTheLaterOnes) {
    BypassMan man(2);
    man.setReported(0);
    Channels in(2, 8), out(2, 8);
    in.ramp(1.0f);
    connect(man.block, &in, nullptr, 8);
    man.block.mainInputs[0] = nullptr;
    man.writeBypassDelays();
    EXPECT_EQ(man.line(0).writePosition, 0);
    EXPECT_EQ(man.line(1).writePosition, 8);
    EXPECT_EQ(man.line(1).tap(0), in.data[1][7]);
}

}  // namespace BypassDelaysTests
