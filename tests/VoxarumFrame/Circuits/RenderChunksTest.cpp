/*
 * Checks the chunked render by the ranges it asks of the event queue, the units it runs and the
 * host input each output sample equals. Each test builds its own manager, sets a host block and
 * renders it either aligned, where output belongs to the same block, or buffered, where it comes
 * 16 samples late. Buffered rendering keeps leftover input and output between blocks, so those
 * tests run several blocks on one manager and follow the held amounts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <xmmintrin.h>

#include "tests/VoxarumFrame/Circuits/RenderChunksFake.h"
#include "support/LogCapture.h"

namespace RenderChunksTests {

namespace {

using Ranges = std::vector<EventRange>;

// The value the fake's host inputs carry at a position counted over all blocks.
float inputAt(int32_t channel, int32_t position) { return float(channel * 1000 + position); }

// The gain moves in one straight line over the whole block, not chunk by chunk: from 0.2 to 0.8 in
// 512 steps, with sample 0 already one step up.
TEST(RenderChunks, AlignedBlockRampsToTheLevel) {
    RenderingAudioMan audioMan(2, 2);
    audioMan.previousOutputGain = 0.2f;
    audioMan.circuit->outputLevel = 80.0f;
    audioMan.setHostBlock(512, 2);
    // The SSE control register belongs to the calling thread, so any rounding or denormal mode
    // changed during the render has to be back in place when it returns.
    const unsigned mode = _mm_getcsr();
    audioMan.renderChunks(true);
    EXPECT_EQ(_mm_getcsr(), mode);

    Ranges expected;
    for (uint32_t start = 0; start < 512; start += 64) expected.push_back({start, start + 64});
    // After the last chunk comes one more call that starts at the block's end and has 0 as its own
    // end.
    expected.push_back({512, 0});
    EXPECT_EQ(audioMan.chunks.ranges, expected);
    // 512 samples make eight chunks of 64, each four units of 16.
    EXPECT_EQ(audioMan.probe->units, std::vector<int32_t>(8, 4));
    EXPECT_EQ(audioMan.probe->layoutCodes, std::vector<int32_t>(8, 2));

    const float target = 80.0f * 0.01f;
    const float step = (target - 0.2f) / 512;
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 511; ++i)
            ASSERT_FLOAT_EQ(audioMan.hostOutputs[c][i], inputAt(c, i) * (0.2f + (i + 1) * step)) << c << " " << i;
    // The last sample is compared exactly: the ramp must land on the target itself, so that no
    // rounding error is carried into the next block's starting gain.
    EXPECT_EQ(audioMan.hostOutputs[1][511], inputAt(1, 511) * target);
    EXPECT_EQ(audioMan.getPreviousOutputGain(), target);

    EXPECT_EQ(audioMan.watchModes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(audioMan.loads, (std::vector<float>{12.5f}));
    EXPECT_EQ(audioMan.blockEnds, (std::vector<uint32_t>{512}));
    EXPECT_EQ(audioMan.meters, (std::vector<RenderingAudioMan::MeterCall>{{0, 2, 512}, {1, 2, 512}}));
    EXPECT_EQ(audioMan.getRenderedSamples(), 512);
    EXPECT_EQ(audioMan.processBlock->unitCounter, 32);
}

TEST(RenderChunks, BufferedBlocksHoldSixteenSamples) {
    // In place, the host reads its input from the buffer the output goes to.
    for (bool inPlace : {false, true}) {
        RenderingAudioMan audioMan(6, 12);
        audioMan.processBlock->channelLayout = QV_ChannelRouting::kMultichannel;
        audioMan.setHostBlock(100, 6, inPlace);
        audioMan.renderChunks(false);
        // Nothing is held as output yet, so 100 samples are needed and rounded up to 7 units, 112
        // samples. That leaves 112 - 100 = 12 output samples, and of the 16 + 100 input samples 4
        // remain. Held input and held output add up to 16 after each block.
        EXPECT_EQ(audioMan.chunks.ranges, (Ranges{{0, 64}, {64, 112}, {112, 0}}));
        EXPECT_EQ(audioMan.getOutputPending(), 12);
        EXPECT_EQ(audioMan.getInputPending(), 4);
        EXPECT_EQ(audioMan.probe->layoutCodes, (std::vector<int32_t>{6, 6}));
        // A copy is needed because the next setHostBlock overwrites the host buffers.
        std::vector<std::vector<float>> first = audioMan.hostOutputs;

        audioMan.chunks.ranges.clear();
        audioMan.setHostBlock(100, 6, inPlace);
        audioMan.renderChunks(false);
        // The 12 held samples cover the start, so 88 are needed and rounded up to 96, which leaves
        // 12 + 96 - 100 = 8.
        EXPECT_EQ(audioMan.chunks.ranges, (Ranges{{0, 64}, {64, 96}, {96, 0}}));
        EXPECT_EQ(audioMan.getOutputPending(), 8);

        // Every output sample is its input 16 samples earlier (silence before the first input).
        for (int32_t c = 0; c < 6; ++c)
            for (int32_t h = 0; h < 200; ++h) {
                const float out = h < 100 ? first[c][h] : audioMan.hostOutputs[c][h - 100];
                ASSERT_EQ(out, h < 16 ? 0.0f : inputAt(c, h - 16)) << inPlace << " " << c << " " << h;
            }
    }
}

TEST(RenderChunks, ShortBufferedBlocksSendHeldSamplesOnly) {
    RenderingAudioMan audioMan(6, 12);
    audioMan.processBlock->channelLayout = QV_ChannelRouting::kMultichannel;
    audioMan.setHostBlock(100, 6);
    audioMan.renderChunks(false);
    // From 12 held samples the lengths leave 4, 0, 12, 9, 12 and 10. The blocks of 8, 4 and 3 are
    // served from the hold alone, and the odd lengths 3 and 13 run in place.
    for (int32_t length : {8, 4, 20, 3, 13, 50}) {
        audioMan.chunks.ranges.clear();
        const int32_t pending = audioMan.getOutputPending();
        const int32_t start = audioMan.nextInput;
        audioMan.setHostBlock(length, 6, length % 2 != 0);
        audioMan.renderChunks(false);
        if (length <= pending) {
            // Even without a chunk the event queue is called once, with an empty range at 0.
            EXPECT_EQ(audioMan.chunks.ranges, (Ranges{{0, 0}}));
            EXPECT_EQ(audioMan.getOutputPending(), pending - length);
        }
        for (int32_t h = 0; h < length; ++h) ASSERT_EQ(audioMan.hostOutputs[2][h], inputAt(2, start + h - 16));
    }
}

TEST(RenderChunks, PassThroughChannelsMatchTheLatency) {
    for (bool aligned : {true, false}) {
        RenderingAudioMan audioMan(6, 12);
        audioMan.processBlock->channelLayout = QV_ChannelRouting::kStereo12;
        // 96 is whole units but not whole chunks, so the aligned case ends in a chunk of 32. The
        // buffered blocks of 100 hold 12, 8 and 4 samples in turn, so the delay is checked at
        // different offsets.
        const int32_t length = aligned ? 96 : 100;
        const int32_t latency = aligned ? 0 : 16;
        for (int32_t block = 0; block < 3; ++block) {
            const int32_t start = audioMan.nextInput;
            audioMan.setHostBlock(length, 6);
            audioMan.renderChunks(aligned);
            for (int32_t c = 0; c < 6; ++c)
                for (int32_t h = 0; h < length; ++h) {
                    const int32_t source = start + h - latency;
                    ASSERT_EQ(audioMan.hostOutputs[c][h], source < 0 ? 0.0f : inputAt(c, source))
                        << aligned << " " << c << " " << h;
                }
        }
    }
}

TEST(RenderChunks, InvalidEngineOutputLeavesAsPositiveZero) {
    RenderingAudioMan audioMan(2, 2);
    audioMan.setHostBlock(64, 2);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), -0.0f};
    // Written after setHostBlock, which would overwrite them; the process block already points at
    // this memory.
    for (size_t i = 0; i < std::size(bad); ++i) audioMan.hostInputs[0][i] = bad[i];
    audioMan.renderChunks(true);
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(audioMan.hostOutputs[0][i], 0.0f) << i;
        // The sign needs its own check because -0.0f compares equal to 0.0f.
        EXPECT_FALSE(std::signbit(audioMan.hostOutputs[0][i])) << i;
    }
}

TEST(RenderChunks, FadeStagesAndIncompleteChunks) {
    RenderingAudioMan audioMan(2, 2);
    audioMan.setPresetFadeStage(0);
    audioMan.setHostBlock(128, 2);
    audioMan.renderChunks(true);
    // At stage 0 the circuit does not run at all, while the queue still gets {0, 64}, {64, 128}
    // and {128, 0}.
    EXPECT_TRUE(audioMan.probe->units.empty());
    EXPECT_EQ(audioMan.chunks.ranges.size(), 3u);  // events and outputs still run

    audioMan.setPresetFadeStage(2);
    audioMan.renderChunks(true);
    // At stage 2 each 64-sample chunk runs a single unit instead of four.
    EXPECT_EQ(audioMan.probe->units, (std::vector<int32_t>{1, 1}));

    LogCapture log;
    audioMan.probe->units.clear();
    audioMan.setPresetFadeStage(QV_AudioManRender::presetFade_FadeIn);
    audioMan.setHostBlock(40, 2);
    audioMan.renderChunks(true);
    EXPECT_TRUE(log.contains("ALERT! - Rendering incomplete chunk"));
    // 40 samples hold two whole units and 8 samples over; only the whole units are run.
    EXPECT_EQ(audioMan.probe->units, (std::vector<int32_t>{2}));
}

TEST(RenderChunks, EventsArriveAtTheirChunkOffsets) {
    RenderingAudioMan audioMan(2, 2);
    audioMan.options[QV_AudioManEvents::kOptionNoEventOffset] = 1;
    audioMan.queueEvent(QVET_Controller, 0, 70, 1, 0);
    audioMan.queueEvent(QVET_Controller, 0, 130, 2, 0);
    audioMan.setHostBlock(128, 2);
    audioMan.handOverEvents();
    audioMan.renderChunks(true);
    ASSERT_EQ(audioMan.link.events.size(), 1u);
    // Timestamps count from the start of the chunk: 70 lies in the chunk that starts at 64, so 6
    // is left.
    EXPECT_EQ(audioMan.link.events[0].timestamp, 6);
    audioMan.handOverEvents();
    audioMan.renderChunks(true);
    ASSERT_EQ(audioMan.link.events.size(), 2u);
    // 130 lies past the first block of 128, so the event waits and arrives at 130 - 128 = 2 in the
    // next one. Events have to be handed over before each render.
    EXPECT_EQ(audioMan.link.events[1].timestamp, 2);
}

}  // namespace

}  // namespace RenderChunksTests
