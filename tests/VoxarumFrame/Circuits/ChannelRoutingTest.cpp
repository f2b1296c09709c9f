/*
 * Checks how QV_ChannelRouting turns host channel counts, a layout and a surround option into maps
 * between host channels and engine channels. Each test calls route(), which fills the process
 * block and runs update(), then compares the leading entries of the resulting arrays. inputMap is
 * indexed by engine channel and gives the host input it takes; outputMap is indexed by host output
 * and gives the engine channel it plays, or -1 for none. One routing object and one block serve
 * every route() call of a test, so update() has to overwrite what the previous layout left.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "VoxarumFrame/Circuits/QV_ChannelRouting.h"
#include "support/LogCapture.h"

namespace ChannelRoutingTests {

namespace {

class ChannelRouting : public ::testing::Test {
protected:
    // `inputs` and `outputs` host channels, each its own buffer.
    void route(int32_t inputs, int32_t outputs, int32_t layout, int32_t option) {
        // Pointers past the given counts stay null. Neither count may exceed 16, the size of these
        // arrays and of the buffer sets.
        float* in[16] = {};
        float* out[16] = {};
        for (int32_t i = 0; i < inputs; ++i) in[i] = inputBuffers[i];
        for (int32_t i = 0; i < outputs; ++i) out[i] = outputBuffers[i];
        block->mainInputCount = inputs;
        block->outputCount = outputs;
        block->channelLayout = layout;
        block->surroundOptions = option;
        routing.update(in, out, block.block);
    }
    // These helpers copy the first `count` entries; a count above the number of host channels also
    // shows what the unused tail holds.
    std::vector<int32_t> speakers(int count) const { return {routing.speakerMap, routing.speakerMap + count}; }
    std::vector<float> positions(int count) const { return {routing.positions, routing.positions + count}; }
    std::vector<int32_t> outputMap(int count) const { return {routing.outputMap, routing.outputMap + count}; }
    std::vector<int32_t> inputMap(int count) const { return {routing.inputMap, routing.inputMap + count}; }
    std::vector<int32_t> passThrough(int count) const { return {routing.passThrough, routing.passThrough + count}; }

    OwnedProcessBlock block;
    QV_ChannelRouting routing;
    float inputBuffers[16][4] = {};
    float outputBuffers[16][4] = {};
};

TEST_F(ChannelRouting, AutoSurroundWithDryCentreAndLfe) {
    route(6, 6, QV_ChannelRouting::kAutoSurround, QV_ChannelRouting::kDryCentreLfe);
    EXPECT_EQ(speakers(4), (std::vector<int32_t>{0, 1, 4, 5}));
    EXPECT_EQ(positions(4), (std::vector<float>{-0.5f, 0.5f, -1.5f, 1.5f}));
    EXPECT_EQ(passThrough(6), (std::vector<int32_t>{0, 0, 1, 1, 0, 0}));
    // Host outputs 2 and 3 pass through, so the engine's channels close up: engine channel 2 takes
    // host input 4, and host output 4 plays engine channel 2.
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, -1, -1, 2, 3}));
    EXPECT_EQ(inputMap(4), (std::vector<int32_t>{0, 1, 4, 5}));
    EXPECT_EQ(block->layoutResult[0], 1);  // LFE
    EXPECT_EQ(block->layoutResult[1], 1);  // centre
    // The block receives the address of the routing object's array, not a copy, so the positions
    // can be read only while that object lives.
    EXPECT_EQ(block->channelPositions, routing.positions);
}

TEST_F(ChannelRouting, AutoSurroundAllChannelsWithoutLfe) {
    route(5, 5, QV_ChannelRouting::kAutoSurround, QV_ChannelRouting::kAllChannels);
    EXPECT_EQ(speakers(6), (std::vector<int32_t>{0, 1, 2, 4, 5, 8}));
    EXPECT_EQ(positions(7), (std::vector<float>{-1, 1, 0, -2, 2, -3, 3}));
    EXPECT_EQ(outputMap(5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(block->layoutResult[0], 0);
}

TEST_F(ChannelRouting, AutoSurroundNoLfeFeedsTheCentreToTheLfeChannel) {
    route(6, 6, QV_ChannelRouting::kAutoSurround, QV_ChannelRouting::kNoLfe);
    // Engine channel 3 takes host input 2 a second time, while host output 3 plays no engine
    // channel and passes through instead.
    EXPECT_EQ(inputMap(4), (std::vector<int32_t>{0, 1, 2, 2}));
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, 2, -1, 4, 5}));
    EXPECT_EQ(passThrough(6), (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
}

TEST_F(ChannelRouting, StereoPairsAndSmallOutputs) {
    route(6, 6, QV_ChannelRouting::kStereo12, 0);
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, -1, -1, -1, -1}));
    EXPECT_EQ(passThrough(6), (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(speakers(2), (std::vector<int32_t>{8, 8}));

    route(6, 6, QV_ChannelRouting::kStereo56, 0);
    EXPECT_EQ(inputMap(3), (std::vector<int32_t>{4, 5, -1}));
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{-1, -1, -1, -1, 0, 1}));
    EXPECT_EQ(passThrough(6), (std::vector<int32_t>{1, 1, 1, 1, 0, 0}));

    // A pair beyond the host's channels keeps the defaults of the engine's pair and silences the outputs.
    route(2, 4, QV_ChannelRouting::kStereo78, 0);
    EXPECT_EQ(inputMap(2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(outputMap(4), (std::vector<int32_t>{-1, -1, -1, -1}));

    route(2, 2, QV_ChannelRouting::kMultichannel, 0);
    EXPECT_EQ(passThrough(2), (std::vector<int32_t>{0, 0}));
    // The third entry lies past the two host outputs and must read -1, not a channel left by the
    // six-output layouts above.
    EXPECT_EQ(outputMap(3), (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(block->monoOutput, 0);

    route(1, 1, QV_ChannelRouting::kMultichannel, 0);
    EXPECT_EQ(block->monoOutput, 1);
    EXPECT_EQ(block->monoInput, 1);
    EXPECT_EQ(positions(2), (std::vector<float>{0, 0}));
}

TEST_F(ChannelRouting, SurroundLayoutsAndBadValues) {
    route(2, 6, QV_ChannelRouting::kStereoSurround, QV_ChannelRouting::kDryCentreLfe);
    // The stereo pair repeats over the six engine channels, so channel 4 takes host input 0 again.
    EXPECT_EQ(inputMap(6), (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, -1, 3, 4, 5}));
    EXPECT_EQ(passThrough(4), (std::vector<int32_t>{0, 0, 1, 0}));

    route(6, 6, QV_ChannelRouting::kMonoSurround, QV_ChannelRouting::kNoLfe);
    EXPECT_EQ(inputMap(6), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, 2, -1, 4, 5}));
    EXPECT_EQ(positions(6), (std::vector<float>{-1, 1, 0, 0, -2, 2}));

    LogCapture log;
    route(6, 6, QV_ChannelRouting::kAutoSurround, 7);
    EXPECT_TRUE(log.contains("QV_AudioMan::handleMultichannelSettings:: Unhandled case!"));
    // An unknown option is logged and leaves each host output on the engine channel of the same
    // number.
    EXPECT_EQ(outputMap(6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    route(10, 10, QV_ChannelRouting::kAutoSurround, QV_ChannelRouting::kAllChannels);
    EXPECT_TRUE(log.contains("Unhandled speaker type!"));
    // The first seven channels get distinct speakers; the three after them fall back to 8.
    EXPECT_EQ(speakers(10), (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7, 8, 8, 8}));
}

}  // namespace

}  // namespace ChannelRoutingTests
