// The process procedures: channel maps, MIDI through, transport and bypass, seen from the engine.
#include <cmath>

#include "AAXFixture.h"
#include "AAXHostContext.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_AAX/QV_AAX_StemFormats.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

// The product engine, remembering what the block held when render was entered.
class CaptureEngine : public Pindra3_AudioMan {
public:
    // Brings the engine to a playable state without an effect around it. The rate fields of the
    // block are filled before setSampleRateAll, which takes the block, and the bypass delays are
    // created for the test that runs the dry path.
    CaptureEngine() : Pindra3_AudioMan(kProductCode) {
        engage();
        QV_ProcessBlock* pb = getProcessBlock();
        pb->sampleRate = 48000.0f;
        pb->samplePeriod = 1.0f / 48000.0f;
        pb->sampleRateDouble = 48000.0;
        pb->secondsPerSample = 1.0 / 48000.0;
        pb->sampleRateInteger = 48000;
        getMainCircuit()->setSampleRateAll(pb);
        createBypassDelays();
    }
    ~CaptureEngine() override { disengage(); }

    void render() override {
        ++renders;
        // A copy, because the engine's own block can change after this call. Its channel pointers
        // still refer to the host's buffers, so they can be compared with the context.
        seen = *getProcessBlock();
        // With renderForReal off the product's render is skipped: nothing is synthesised and a
        // test sees only what the procedure prepared.
        if (renderForReal) Pindra3_AudioMan::render();
    }
    // Notes the message, then lets the product handle it as usual. Three bytes are read whatever
    // the message length, so a one-byte clock message is stored with the two bytes that follow it.
    int32_t receiveMidiBytes(const uint8_t* bytes, int32_t timestamp) override {
        midi.push_back({bytes[0], bytes[1], bytes[2], timestamp});
        return Pindra3_AudioMan::receiveMidiBytes(bytes, timestamp);
    }

    struct Midi {
        int status, data1, data2, timestamp;
    };
    int renders = 0;
    bool renderForReal = false;
    QV_ProcessBlock seen{};
    std::vector<Midi> midi;
};

class AAXProcess : public AAXFixture {};

TEST_F(AAXProcess, ChannelMapsPutHostChannelsIntoEngineSlots) {
    CaptureEngine engine;
    {
        // Mono: the one host channel feeds and receives both engine slots.
        AAXHostContext host(1, 64);
        host.engine = &engine;
        host.process(AlgorithmProcess_Mono);
        ASSERT_EQ(engine.renders, 1);
        EXPECT_EQ(engine.seen.mainInputs[0], host.inputPointers[0]);
        EXPECT_EQ(engine.seen.mainInputs[1], host.inputPointers[0]);
        EXPECT_EQ(engine.seen.outputs[0], host.outputPointers[0]);
        EXPECT_EQ(engine.seen.outputs[1], host.outputPointers[0]);
        // Slots beyond the format must be null, not left over from an earlier, wider call.
        EXPECT_EQ(engine.seen.outputs[2], nullptr);
        EXPECT_EQ(engine.seen.blockLength, 64u);
    }
    {
        // 5.1: L C R Ls Rs LFE on the host; L R C LFE Ls Rs in the engine.
        AAXHostContext host(6, 32);
        host.engine = &engine;
        host.process(AlgorithmProcess_5_1);
        // Indexed by host channel: the centre is host channel 1 and goes to slot 2, the LFE is
        // host channel 5 and goes to slot 3.
        const int slotOfHost[] = {0, 2, 1, 4, 5, 3};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(engine.seen.outputs[slotOfHost[i]], host.outputPointers[size_t(i)]) << i;
            EXPECT_EQ(engine.seen.mainInputs[slotOfHost[i]], host.inputPointers[size_t(i)]) << i;
        }
        EXPECT_EQ(engine.seen.outputs[6], nullptr);
        // Without a second input bus a side-chain index is ignored.
        host.sideChain = 6;
        // Index 6 does name a real buffer here, the extra input, so the null below shows that the
        // index was ignored.
        host.process(AlgorithmProcess_5_1);
        EXPECT_EQ(engine.seen.sideInputs[0], nullptr);
    }
    {
        AAXHostContext host(8, 16);
        host.engine = &engine;
        host.process(AlgorithmProcess_7_1_DTS);
        // The LFE comes last on the host, as channel 7, and again lands in slot 3; host channels 3
        // to 6 each move up by one.
        const int slotOfHost[] = {0, 2, 1, 4, 5, 6, 7, 3};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(engine.seen.outputs[slotOfHost[i]], host.outputPointers[size_t(i)]) << i;
    }
}

TEST_F(AAXProcess, TransportFillsTheBlockWithDefaultsForBadValues) {
    CaptureEngine engine;
    AAXHostContext host(2, 64);
    host.engine = &engine;
    host.transport.ticksPerQuarter = 0;  // taken as 192
    // 1728 ticks at 192 per quarter put the song position at 9 quarters.
    host.transport.tickPosition = 192 * 9;
    host.transport.tempo = 5.0;  // below 10: 120
    host.transport.numerator = 3;
    host.transport.denominator = 0;  // taken as 1
    host.transport.bars = 3;
    host.transport.beats = 2;  // one beat into the bar: 4 quarters at denominator 1
    host.transport.displayTicks = 96;
    host.transport.looping = true;
    // Loop points count 960 ticks per quarter whatever ticksPerQuarter says: 3840 / 960 = 4 and
    // 7680 / 960 = 8.
    host.transport.loopStart = 960 * 4;
    host.transport.loopEnd = 960 * 8;
    host.process(AlgorithmProcess_Stereo);

    EXPECT_EQ(engine.seen.tempo, 120.0);
    // Three beats of 4 / 1 quarters each make 12.
    EXPECT_EQ(engine.seen.quartersPerBar, 12.0f);
    EXPECT_EQ(engine.seen.hostPosition, 9.0);
    // Half a quarter from the 96 display ticks and 4 quarters for the one full beat lie behind the
    // position, so the bar began at 4.5.
    EXPECT_DOUBLE_EQ(engine.seen.barStart, 9.0 - (0.5 + 4.0));
    EXPECT_EQ(engine.seen.loopStart, 4.0);
    EXPECT_EQ(engine.seen.loopEnd, 8.0);
    EXPECT_EQ(engine.seen.loopActive, 1);
    EXPECT_EQ(engine.seen.playing, 0);

    // No transport interface: 120 BPM, four quarters, position 0.
    host.transportNode.transport = nullptr;
    host.process(AlgorithmProcess_Stereo);
    EXPECT_EQ(engine.seen.tempo, 120.0);
    EXPECT_EQ(engine.seen.quartersPerBar, 4.0f);
    EXPECT_EQ(engine.seen.hostPosition, 0.0);
}

TEST_F(AAXProcess, MidiPassesThroughAndBypassRendersTheDryPath) {
    CaptureEngine engine;
    AAXHostContext host(2, 64);
    host.engine = &engine;
    const AAX_CMidiPacket packets[] = {{3, 3, {0x90, 60, 100, 0}, false}, {10, 1, {0xF8, 0, 0, 0}, false},
                                       {20, 3, {0x80, 60, 0, 0}, false}};
    host.midiIn.setInput(packets, 3);
    // The outputs start at 7 so that the zeros expected below can only come from the dry path.
    for (auto& out : host.outputs) std::fill(out.begin(), out.end(), 7.0f);
    host.bypass = 1;
    host.process(AlgorithmProcess_Stereo);

    // Bypass replaces render entirely, yet the MIDI still reaches both the output node and the
    // engine, so notes are not left hanging when bypass ends.
    EXPECT_EQ(engine.renders, 0);
    ASSERT_EQ(host.midiOut.postedCount, 3u);
    EXPECT_EQ(host.midiOut.posted[2].mData[0], 0x80);
    EXPECT_EQ(host.midiOut.stream.mBufferSize, 1u);  // what was still to pass before the last post
    ASSERT_EQ(engine.midi.size(), 3u);
    EXPECT_EQ(engine.midi[0].status, 0x90);
    EXPECT_EQ(engine.midi[0].timestamp, 3);
    EXPECT_EQ(engine.midi[2].timestamp, 20);
    // The dry path wrote the (silent, delayed) input over the host's outputs.
    EXPECT_EQ(host.outputs[0][0], 0.0f);
    EXPECT_EQ(host.outputs[1][63], 0.0f);

    host.bypass = 0;
    host.midiIn.setInput(packets, 0);
    host.process(AlgorithmProcess_Stereo);
    EXPECT_EQ(engine.renders, 1);
}

TEST_F(AAXProcess, WithoutEngineTheBlockIsSilent) {
    AAXHostContext host(2, 16);
    // Filled with a non-zero value first, so that the procedure itself has to write the silence.
    for (auto& out : host.outputs) std::fill(out.begin(), out.end(), 3.0f);
    host.process(AlgorithmProcess_Stereo);
    EXPECT_EQ(host.outputs[0][15], 0.0f);
    EXPECT_EQ(host.outputs[1][0], 0.0f);
}

TEST_F(AAXProcess, EffectPlaysANoteThroughTheStereoProcedure) {
    AAX_CControllerRecorder controller;
    auto effect = makeEffect(&controller);
    AAXHostContext host(2, 256);
    host.engine = resetPrivateData(*effect);
    // Confirms that the slot filled by the private-data reset holds the very engine the effect
    // owns.
    ASSERT_EQ(host.engine, effect->audioMan());
    const AAX_CMidiPacket noteOn{0, 3, {0x90, 69, 120, 0}, false};
    host.midiIn.setInput(&noteOn, 1);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block) {
        host.process(AlgorithmProcess_Stereo);
        // Empties the input after the first block, otherwise the same note-on would arrive in
        // every one of the 40 blocks.
        host.midiIn.setInput(nullptr, 0);
        for (float v : host.outputs[0]) peak = std::max(peak, std::fabs(v));
    }
    // The bounds are wide on purpose: they tell sound from silence and catch a level that runs
    // away, without fixing the exact tone.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 4.0f);
}

}  // namespace
