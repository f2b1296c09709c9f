// The simple voice mixer alone: panning, expressions, attack smoothing and the steal fade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "VoxarumFrame/Voices/QV_SimpleVoiceMixer.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Voices/QV_GateEvent.h"
#include "VoxarumFrame/Midi/QV_MidiEvent.h"
#include "support/HeapCounter.h"

namespace {

// Section of the modulation buffer that acts as the amplifier. The mixer reaches it through the
// source table: parameter vca is 1, and entry 1 of vcaTable holds this section.
constexpr int32_t kVcaSection = 1;
constexpr int32_t kInput = 2;  // stereo input on chunk channels 2 and 3, output on 0 and 1

// Sets up one mixer with a single voice to play, wired by hand the way a voice circuit would call
// it. Parameters are filled in before memoryAssigned() and setSampleRate(), and the process
// function is fetched last.
struct MixerFixture {
    explicit MixerFixture(int32_t attackSmooth = 0) {
        mixer = new QV_SimpleVoiceMixer(&engine.audioMan, "Mix1: Mix 1", 2, 0);
        engine.engage(mixer, 4);
        engine.pb->vcaSources = vcaTable;
        engine.pb->vcaSourceCount = 2;
        QV_SimpleVoiceMixer::Parameters* p = mixer->parameters();
        p->vol = 100.0f;
        p->vca = 1;
        p->attackSmooth = attackSmooth;
        mixer->memoryAssigned(engine.pb);
        mixer->setSampleRate(engine.pb);
        record.module = mixer;
        // The record points at the mixer's own parameters, so a test can change pan or a source
        // after construction and the next render uses it.
        record.parameters = p;
        record.instanceState = mixer->getStateForCopy(0);
        record.processFunction = mixer->getProcessFunction(engine.pb);
        record.inputOffset = kInput;
    }

    // One full chunk with the input and the amplifier at 1.
    void run() {
        // The input has to be written again for each chunk because rendering leaves it at zero.
        // The outputs are cleared so that what a test reads comes from this call alone.
        for (int k = 0; k < 64; ++k) {
            engine.channel(kInput)[k] = 1.0f;
            engine.channel(kInput + 1)[k] = 1.0f;
            engine.channel(0)[k] = 0.0f;
            engine.channel(1)[k] = 0.0f;
        }
        float* vca = engine.pb->modulationBuffer + kVcaSection * QV_ProcessBlock::kSectionFloats;
        // Sixteen values cover the 64 samples of a chunk, one for every four samples.
        for (int k = 0; k < 16; ++k) vca[k] = 1.0f;
        int32_t start = 0, length = 4;
        record.processFunction(&start, &length, &record, engine.pb);
        // Time is counted in units of 16 samples, so a chunk of 64 moves the counter on by 4.
        // Fades that span several chunks need this step.
        engine.pb->unitCounter += 4;
    }

    // In these tests state 1 starts voice 0 and state 2 begins its fade.
    void gate(int32_t state, int32_t note = 60, int32_t noteId = -1) {
        QV_GateEvent g;
        g.voice = 0;
        g.state = state;
        g.note = note;
        g.noteId = noteId;
        mixer->handleGate(g, engine.pb);
    }

    // Left at -1, note, channel and noteId don't narrow the match, so the expression reaches the
    // playing voice. The mixer is expected to claim it.
    void expression(int32_t type, double value, int32_t note = -1, int32_t channel = -1, int32_t noteId = -1) {
        QV_MidiEvent e(type, 0, 0, 0, 0);
        e.note = note;
        e.channel = channel;
        e.noteId = noteId;
        e.value = value;
        int32_t stamp = 0;
        EXPECT_TRUE(mixer->handleEvent(e, stamp));
    }

    bool finished() const { return record.flags.load() & QV_SimpleVoiceMixer::kFinished; }
    float left(int k) { return engine.channel(0)[k]; }
    float right(int k) { return engine.channel(1)[k]; }

    TestEngine engine{4};
    QV_SimpleVoiceMixer* mixer = nullptr;
    CircuitModule record;
    int32_t vcaTable[2] = {0, kVcaSection};
};

TEST(SimpleVoiceMixer, DescribesItsParameters) {
    MixerFixture f;
    EXPECT_EQ(f.mixer->getParameterInfo(9), nullptr);
    EXPECT_EQ(f.mixer->flags & QV_SimpleVoiceMixer::kFlags, QV_SimpleVoiceMixer::kFlags);
    // The parameter block has 13 four-byte fields, yet index 9 has neither info nor pointer, so
    // the size can't be used as the number of described parameters.
    EXPECT_EQ(f.mixer->getParameterSize(), 13 * 4);
    const QV_ValueName* list = nullptr;
    ASSERT_EQ(f.mixer->getValueStringList(8, &list), 2);
    EXPECT_STREQ(list[1], "on");
    EXPECT_EQ(f.mixer->getParameterPointer(8), &f.mixer->parameters()->attackSmooth);
    EXPECT_EQ(f.mixer->getParameterPointer(9), nullptr);
}

TEST(SimpleVoiceMixer, PansWithEqualPowerAndPanExpressions) {
    // The gains keep left² + right² = 1, so the centre gives the square root of 0.5, about 0.707,
    // on both sides.
    const struct {
        float pan;
        // An expression from 0 to 1 replaces the pan parameter instead of adding to it: 0 gives
        // full left even with pan at 60, and 0.5 is the centre.
        double expression;  // negative: none
        float left, right;
    } rows[] = {
        {-100, -1, 1.0f, 0.0f},
        {0, -1, std::sqrt(0.5f), std::sqrt(0.5f)},
        {100, -1, 0.0f, 1.0f},
        {60, 0.0, 1.0f, 0.0f},  // expression 0 forces full left
        {-60, 1.0, 0.0f, 1.0f},
        {0, 0.5, std::sqrt(0.5f), std::sqrt(0.5f)},
    };
    for (const auto& r : rows) {
        // A fresh fixture for each row keeps an expression from carrying over into the next one.
        MixerFixture f;
        f.mixer->parameters()->pan = r.pan;
        f.gate(1);
        if (r.expression >= 0) f.expression(QVET_NoteExpression_Pan, r.expression);
        f.run();
        EXPECT_NEAR(f.left(0), r.left, 1e-5) << r.pan;
        EXPECT_NEAR(f.right(63), r.right, 1e-5) << r.pan;
        // The mixer empties its input channels as it renders, so they can't be read again after
        // the call.
        EXPECT_EQ(f.engine.channel(kInput)[10], 0.0f);
    }
}

TEST(SimpleVoiceMixer, VolumeExpressionFollowsTheNoteId) {
    MixerFixture f;
    f.mixer->parameters()->pan = -100;
    f.gate(1, 60, 7);
    // Note 60 matches, but id 8 differs from the voice's id 7, so the level stays at 1.
    f.expression(QVET_NoteExpression_Volume, 0.25, 60, 0, 8);  // another voice's id on the same note
    f.run();
    EXPECT_NEAR(f.left(0), 1.0f, 1e-6);
    f.expression(QVET_NoteExpression_Volume, 0.25, 60, 0, 7);
    // Starting the same id again makes the new level apply from the first sample, and it shows
    // that the expression outlasts a repeated start.
    f.gate(1, 60, 7);
    f.run();
    EXPECT_NEAR(f.left(0), 0.25f, 1e-6);
}

TEST(SimpleVoiceMixer, AttackSmoothRisesOver64Samples) {
    MixerFixture off(0), on(1);
    for (MixerFixture* f : {&off, &on}) {
        f->mixer->parameters()->pan = -100;
        f->gate(1);
        f->run();
    }
    EXPECT_NEAR(off.left(0), 1.0f, 1e-6);
    // Without smoothing the first sample is already at full level; with it the gain begins near 0,
    // doesn't fall at any sample and reaches 1 at the end of the chunk.
    EXPECT_LT(on.left(0), 0.01f);
    for (int k = 1; k < 64; ++k) EXPECT_GE(on.left(k), on.left(k - 1));
    EXPECT_NEAR(on.left(63), 1.0f, 1e-5);
}

TEST(SimpleVoiceMixer, StolenVoiceFadesOver28UnitsThenFinishes) {
    MixerFixture f;
    f.mixer->parameters()->pan = -100;
    f.gate(1);
    f.run();
    f.gate(2);
    for (int chunk = 0; chunk < 7; ++chunk) {
        f.run();
        // The fade runs over 28 units, or seven chunks of 4, and the gain is the square of the
        // part left. After the first chunk 1 - 4/28 = 0.857 is left, which gives about 0.735.
        const float remaining = 1.0f - float(4 * (chunk + 1)) / 28.0f;
        EXPECT_NEAR(f.left(63), remaining * remaining, 2e-3) << chunk;
        // The flag may appear only in the chunk where the fade reaches zero; set earlier, the
        // voice could be dropped while still audible.
        EXPECT_EQ(f.finished(), chunk == 6) << chunk;
    }
    // A new start clears the flag.
    f.gate(1);
    f.run();
    EXPECT_FALSE(f.finished());
}

TEST(SimpleVoiceMixer, QuietAmplifierFinishesTheVoiceAndFarVoicesAreIgnored) {
    MixerFixture f;
    // Entry 1 is the amplifier's section. Marked inactive, it finishes the voice in the first
    // chunk, although run() fills that section with ones.
    int32_t active[4] = {1, 0, 1, 1};
    f.engine.pb->sectionActive = active;
    f.gate(1);
    f.run();
    EXPECT_TRUE(f.finished());

    QV_GateEvent far;
    far.voice = 40;
    far.state = 1;
    // The event still counts as handled although no such voice is set up.
    EXPECT_TRUE(f.mixer->handleGate(far, f.engine.pb));
}

// Two alike mixers, one rendering with the call plan a voice circuit asks for, one without: every render must match
// bit for bit (the sources as each voice leaves them after the plan was made, a voice whose slice is not the call's
// range, note expressions arriving while a pan without source keeps the planned gains), and an ended plan must not
// serve a render with other sources and depth.
TEST(SimpleVoiceMixer, CallPlansRenderAsTheGeneralPath) {
    constexpr int32_t kPanSection = 2, kModSection = 3;
    MixerFixture plain(1), planned(1);
    MixerFixture* both[] = {&plain, &planned};
    for (MixerFixture* f : both) {
        // A pan depth other than zero is needed for the pan source to change the output at all.
        f->mixer->parameters()->panDpt = 40.0f;
        f->gate(1);
    }
    // Gives both mixers identical modulation and input and clears their outputs. The seed changes
    // before each comparison, so values kept from an earlier render would show up as a difference.
    auto fill = [&](float seed) {
        for (MixerFixture* f : both) {
            float* buffer = f->engine.pb->modulationBuffer;
            for (int k = 0; k < 16; ++k) {
                buffer[kVcaSection * QV_ProcessBlock::kSectionFloats + k] = 0.5f + 0.02f * float(k) + seed;
                buffer[kPanSection * QV_ProcessBlock::kSectionFloats + k] = 0.3f - 0.05f * float(k) * seed;
                buffer[kModSection * QV_ProcessBlock::kSectionFloats + k] = -0.2f + 0.04f * float(k);
            }
            for (int k = 0; k < 64; ++k) {
                f->engine.channel(kInput)[k] = std::sin(0.1f * float(k) + seed);
                f->engine.channel(kInput + 1)[k] = std::cos(0.07f * float(k) - seed);
                f->engine.channel(0)[k] = 0.0f;
                f->engine.channel(1)[k] = 0.0f;
            }
        }
    };
    auto render = [](MixerFixture& f, int32_t start, int32_t length) {
        f.record.processFunction(&start, &length, &f.record, f.engine.pb);
        // Both output channels are returned in full, 128 samples, so a write outside the requested
        // range would also break the comparison.
        std::vector<float> out(f.engine.channel(0), f.engine.channel(0) + 64);
        out.insert(out.end(), f.engine.channel(1), f.engine.channel(1) + 64);
        return out;
    };
    auto configure = [&](int32_t panSrc, int32_t modSrc, float modDpt) {
        for (MixerFixture* f : both) {
            f->mixer->parameters()->panSrc = panSrc;
            f->mixer->parameters()->modSrc = modSrc;
            f->mixer->parameters()->modDpt = modDpt;
        }
    };
    // The rows mix full and partial ranges with both sources, one source or none. The last two add
    // an expression when there is no source at all.
    const struct {
        int32_t start, length, panSrc, modSrc;
        float modDpt;
        int32_t expression;  // a note expression of this type arrives before the call; 0 none
    } calls[] = {{0, 4, kPanSection, kModSection, 50.0f, 0},
                 {0, 2, kPanSection, 0, -30.0f, 0},
                 {2, 2, 0, kModSection, 80.0f, 0},
                 {1, 3, kPanSection, kModSection, 20.0f, 0},
                 {0, 4, 0, 0, 10.0f, 0},
                 {0, 4, 0, 0, 10.0f, QVET_NoteExpression_Pan},
                 {0, 4, 0, 0, 10.0f, QVET_NoteExpression_Volume}};
    float seed = 0.0f;
    for (const auto& call : calls) {
        configure(call.panSrc, call.modSrc, call.modDpt);
        // The value becomes 0.2 or 0.3 depending on whether the type number is even or odd. Both
        // mixers get the same one, before the plan is made.
        if (call.expression != 0)
            for (MixerFixture* f : both) f->expression(call.expression, 0.2 + 0.1 * double(call.expression & 1), 60);
        // Comes after configure(), since the plan is made for the sources and depth set at that
        // moment. It must succeed, otherwise the comparison would pit the general path against
        // itself.
        ASSERT_TRUE(planned.mixer->beginCall(&planned.record, planned.engine.pb, call.start, call.length));
        for (bool split : {false, true}) {
            fill(seed += 0.1f);
            // The second pass starts one unit late and ends at the same place: a call of 0 and 4
            // becomes a slice of 1 and 3. The plan must find its values by position, not by
            // counting from the slice's start.
            const int32_t start = split && call.length > 1 ? call.start + 1 : call.start;
            const int32_t length = split && call.length > 1 ? call.length - 1 : call.length;
            EXPECT_EQ(render(planned, start, length), render(plain, start, length))
                << "call at " << call.start << ", slice at " << start;
        }
        planned.mixer->endCall();
        // Each source is switched to the opposite, off to on and on to off, and the depth drops by
        // 45, such as 50 to 5. A plan still in use after endCall() would render with the old
        // settings and differ.
        configure(call.panSrc == 0 ? kPanSection : 0, call.modSrc == 0 ? kModSection : 0, call.modDpt - 45.0f);
        fill(seed += 0.1f);
        EXPECT_EQ(render(planned, call.start, call.length), render(plain, call.start, call.length))
            << "after the call at " << call.start;
        // The clocks move once per row and by the same amount, so time-dependent gains stay equal
        // in both mixers.
        for (MixerFixture* f : both) f->engine.pb->unitCounter += 4;
    }
}

TEST(SimpleVoiceMixer, RendersWithoutHeapUse) {
    MixerFixture f;
    f.gate(1);
    f.run();
    // Read after the first start and render, so allocations made during setup don't count.
    // Incoming expressions are part of the measured stretch, along with the rendering.
    const long before = gHeapAllocations.load();
    for (int k = 0; k < 8; ++k) {
        f.expression(QVET_NoteExpression_Pan, 0.3, 60, 0, -1);
        f.run();
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}

}  // namespace
