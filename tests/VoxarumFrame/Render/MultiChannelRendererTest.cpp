/*
 * Checks how blocks of any length are cut into chunks of at most 64 samples, made of whole units
 * of sixteen, and how the remainder is held for the next block. Rig feeds the renderer slices of a
 * source signal through a process function that changes nothing, so the output is the input
 * delayed by sixteen samples. The renderer keeps its holds and its last gain between calls, so
 * successive runs on one Rig form a continuous stream, while a new Rig starts afresh. The last
 * test drives the same renderer through the audio manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Render/QV_MultiChannelRenderer.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "support/LogCapture.h"

namespace MultiChannelRendererTests {

namespace {

// One entry per chunk, counted in units of sixteen samples, so a full chunk of 64 adds a 4. The
// list is shared by all tests; the Rig constructor clears it, so a Rig must be made before the run
// whose chunks are checked.
std::vector<int32_t> chunkUnits;

// Leaves the chunk rows as they are, so the output is the input as the engine heard it.
void passThrough(int32_t*, int32_t* length, CircuitModule*, QV_ProcessBlock*) { chunkUnits.push_back(*length); }

struct Rig {
    Rig() : man(nullptr, 2, 0) {
        chunkUnits.clear();
        block.chunkBuffers = chunks.data();
        block.channelCount = 2;
        block.sampleRate = 48000;
        block.sampleRateDouble = 48000.0;
        renderer.processFunction = passThrough;
    }

    // Feeds `n` samples of both channels from `source` (starting at `at`), returns the rendered end. In place,
    // each channel's input buffer is also its output buffer, as some hosts hand them.
    int32_t run(const std::vector<float>& source, size_t at, int32_t n, std::vector<float>& sink, float gain = -1,
                bool inPlace = false) {
        // These buffers live for one call only, so whatever passes from one block to the next must
        // come from the renderer's own holds.
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(source.begin() + long(at), source.begin() + long(at) + n);
            // The value -9 is not in any source, so a sample that the renderer fails to write
            // shows up in the sink.
            out[c].assign(size_t(n), -9.0f);
            if (inPlace) out[c] = in[c];
            block.mainInputs[c] = inPlace ? out[c].data() : in[c].data();
            block.outputs[c] = out[c].data();
        }
        block.blockLength = uint32_t(n);
        int32_t rendered = renderer.render(man, block, gain);
        // Only the second channel is collected; both channels got the same input.
        sink.insert(sink.end(), out[1].begin(), out[1].end());
        return rendered;
    }

    QV_AudioMan man;
    QV_ProcessBlock block{};
    std::vector<float> chunks = std::vector<float>(16 * 64);
    QV_MultiChannelRenderer renderer;
};

std::vector<float> ramp(size_t n) {
    std::vector<float> v(n);
    // Counting from 1 keeps every sample distinct and non-zero, so neither a shift nor held
    // silence can pass for signal.
    for (size_t i = 0; i < n; ++i) v[i] = float(i + 1);
    return v;
}

}  // namespace

TEST(MultiChannelRenderer, ChunksAndHeldSamplesFollowTheBlockLength) {
    struct Case {
        int32_t n;
        std::vector<int32_t> units;
        int32_t rendered, in, out;
    };
    // With 100 samples there are six whole units, 96 samples, cut into chunks of 64 and 32, which
    // gives units 4 and 2. Four input samples wait for the next block. The output hold starts with
    // 16 samples, gains 96 and gives out 100, which leaves 12. In each row the two holds add up to
    // 16.
    const Case cases[] = {
        {512, {4, 4, 4, 4, 4, 4, 4, 4}, 512, 0, 16},
        {100, {4, 2}, 96, 4, 12},
        {16, {1}, 16, 0, 16},
        {32, {2}, 32, 0, 16},
        {8, {}, 0, 8, 8},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Rig rig;
        std::vector<float> sink;
        EXPECT_EQ(rig.run(ramp(size_t(c.n)), 0, c.n, sink), c.rendered) << c.n;
        EXPECT_EQ(chunkUnits, c.units) << c.n;
        EXPECT_EQ(rig.renderer.getInputLatency(), c.in) << c.n;
        EXPECT_EQ(rig.renderer.getOutputLatency(), c.out) << c.n;
        EXPECT_FALSE(log.contains("ALERT!")) << c.n;
    }
}

TEST(MultiChannelRenderer, EveryInputSampleComesOutExactlySixteenSamplesLaterAlsoInPlace) {
    for (bool inPlace : {false, true}) {
        Rig rig;
        const std::vector<float> source = ramp(4096);
        std::vector<float> sink;
        size_t at = 0;
        // The lengths lie below, at and above both the unit of 16 and the chunk of 64, in mixed
        // order, so the holds pass through many fill levels.
        for (int32_t n : {100, 8, 16, 32, 7, 64, 1, 512, 33, 250}) {
            rig.run(source, at, n, sink, -1, inPlace);
            at += size_t(n);
        }
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(sink[i], 0.0f) << i;
        // ASSERT stops at the first wrong sample, since one slip would otherwise report every
        // sample after it.
        for (size_t i = 16; i < sink.size(); ++i) ASSERT_EQ(sink[i], source[i - 16]) << inPlace << " " << i;
    }
}

TEST(MultiChannelRenderer, OnlyTheFirstNineteenCallsOfTheProcessLog) {
    // The countdown belongs to the class and not to one renderer, so earlier tests may have used
    // it up.
    QV_MultiChannelRenderer::resetDebugCountdown();
    LogCapture log;
    Rig rig;
    std::vector<float> sink;
    const std::vector<float> source = ramp(64 * 25);
    for (int i = 0; i < 25; ++i) rig.run(source, size_t(i) * 64, 64, sink);
    EXPECT_EQ(log.count("QV_MultiChannelRenderer::render 64"), 19u);
    EXPECT_EQ(log.count("chunkSize 64"), 19u);
}

TEST(MultiChannelRenderer, TheOutputGainRampsFromTheLastBlocksLevel) {
    Rig rig;
    std::vector<float> ones(64 * 3, 1.0f), sink;
    rig.run(ones, 0, 64, sink, 0.5f);
    rig.run(ones, 64, 64, sink, 1.0f);
    // The first sixteen samples are the silence of the empty hold, so index 20 is already signal.
    EXPECT_FLOAT_EQ(sink[20], 0.5f);                         // the first block starts at its target
    // Index 31 of the second block has taken 32 of its 64 steps from 0.5 to 1, which gives 0.75.
    // The last sample, index 127, lands on the target.
    EXPECT_FLOAT_EQ(sink[64 + 31], 0.5f + 0.5f * 32 / 64);  // then moves by a step per sample
    EXPECT_FLOAT_EQ(sink[127], 1.0f);
}

TEST(MultiChannelRenderer, TheAudioManagerWrapsItAndAResetEmptiesTheHolds) {
    struct Man : QV_AudioMan {
        Man() : QV_AudioMan(nullptr, 2, 0) { processBlock = &block; }
        // The block is a member and is gone before the base destructor runs, so the pointer is
        // cleared while the block still exists.
        ~Man() override { processBlock = nullptr; }
        QV_ProcessBlock block{};
    } man;
    std::vector<float> chunks(16 * 64), in(100, 1.0f), out(100);
    man.block.chunkBuffers = chunks.data();
    man.block.channelCount = 2;
    man.block.blockLength = 100;
    man.block.mainInputs[0] = in.data();
    man.block.outputs[0] = out.data();
    man.renderMultiChannel();
    EXPECT_EQ(man.getMultiChannelRenderer().getInputLatency(), 4);
    EXPECT_EQ(man.getMultiChannelRenderer().getOutputLatency(), 12);
    man.resetMidiControllers();
    // A reset brings back the starting state: no input waiting and sixteen samples in the output
    // hold.
    EXPECT_EQ(man.getMultiChannelRenderer().getInputLatency(), 0);
    EXPECT_EQ(man.getMultiChannelRenderer().getOutputLatency(), 16);
}

}  // namespace MultiChannelRendererTests
