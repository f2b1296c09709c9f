// Notes played through an engaged audio manager: its 10-channel main circuit runs the voice circuit (16 voices,
// 10 + 2 channels), whose voices run a stub sound module and the simple voice mixer (for the source tests after
// two stub modulation sources); the mixer's sum of the voices reaches the host outputs through the chunked render.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "VoxarumFrame/Voices/QV_SimpleVoiceMixer.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Parameters/QV_EngineParameterCore.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Voices/QV_VoiceCircuit.h"
#include "support/HeapCounter.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kMainChannels = 10;
constexpr int32_t kBlock = 256;

// The stub sound, which a test can make rest for whole calls, and which counts the calls it planned, the ends of
// its plans and the runs made while a plan was open.
class RestingSound : public TestModule {
public:
    using TestModule::TestModule;
    bool restsForCall(CircuitModule*, QV_ProcessBlock*) override {
        ++asked;
        return resting;
    }
    bool beginCall(CircuitModule*, QV_ProcessBlock*, int32_t start, int32_t length) override {
        ++begun;
        planned = plans;
        plannedRange = {start, length};
        return plans;
    }
    void endCall() override {
        ++ended;
        planned = false;
    }
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* pb) override {
        if (planned) ++runsInPlan;
        TestModule::process(start, length, entry, pb);
    }
    bool resting = false;
    int asked = 0;
    bool plans = true;
    bool planned = false;
    int begun = 0, ended = 0, runsInPlan = 0;
    std::pair<int32_t, int32_t> plannedRange{-1, -1};
};

// A per-voice modulation source writing what the test chooses; the marked source writes the value that stands for
// a section its module did not write.
class VoiceSource : public TestModule {
public:
    using TestModule::TestModule;
    void process(int32_t start, int32_t length, CircuitModule*, QV_ProcessBlock* pb) override {
        ++runs;
        for (int32_t s = 0; s < numModSources; ++s) {
            float* section = pb->modulationBuffer + (firstBufferSection + s) * QV_ProcessBlock::kSectionFloats;
            const float value = s == marked ? QV_CircuitObject::kSectionMismatchMarker : sourceValue + float(s);
            for (int32_t k = start * 4; k < (start + length) * 4; ++k) section[k] = value;
        }
    }
    int32_t marked = -1;
};

// The product's shape: the voice circuit declares its 10 inputs to the 10-channel main circuit.
class VoiceAudioMan : public QV_AudioMan {
public:
    explicit VoiceAudioMan(bool withSources = false) : QV_AudioMan(nullptr, kMainChannels, 0), withSources(withSources) {
        selectPluginDefinition(kTestId);
    }

    void createModules() override {
        static const QV_ValueName modes[] = {"poly", "mono", "legato"};
        voices = new QV_VoiceCircuit(this, "VCC: Voices", 16, 1, kMainChannels, 2);
        voices->useFullParameterSet();
        voices->useConstantSource(false);
        voices->useVoiceCountList(true);
        voices->setModeList(modes, 3);
        addModule(voices);
        if (withSources) {
            oneSource = new VoiceSource(this, "Src1: Source 1", 0, 1);
            voices->add(oneSource);
            twoSources = new VoiceSource(this, "Src2: Source 2", 0, 2);
            voices->add(twoSources);
        }
        // Adds its first parameter (default 1.0) to both of its channels: a constant "tone".
        sound = new RestingSound(this, "Snd: Sound", 1, 0, 2);
        voices->add(sound);
        mixer = new QV_SimpleVoiceMixer(this, "Mix1: Mix 1", 2, 0);
        voices->add(mixer);
    }
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        return new QV_EngineParameterCore(*this, 0, 0, 0);
    }
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created) override {
        *created = true;
        return new FakeStore();
    }

    const bool withSources;
    QV_VoiceCircuit* voices = nullptr;
    VoiceSource* oneSource = nullptr;
    VoiceSource* twoSources = nullptr;
    RestingSound* sound = nullptr;
    QV_SimpleVoiceMixer* mixer = nullptr;
};

class VoiceChain : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        man = std::make_unique<VoiceAudioMan>(withSources);
        man->engage();
        pb = man->getProcessBlock();
        ASSERT_NE(pb, nullptr);
        man->getMainCircuit()->setOutputLevelOverride(true);
        man->setPresetFadeStage(QV_AudioManRender::presetFade_FadeIn);
        pb->outputs[0] = left.data();
        pb->outputs[1] = right.data();
        pb->outputCount = 2;
        pb->blockLength = kBlock;
        // The mixer's amplifier is the voice's Gate source.
        const int32_t gate = man->voices->settings()->firstBufferSection;
        int32_t vca = -1;
        for (int32_t k = 0; k < pb->vcaSourceCount; ++k)
            if (pb->vcaSources[k] == gate) vca = k;
        ASSERT_GE(vca, 0);
        man->mixer->parameters()->vca = vca;
    }

    void block(std::initializer_list<std::pair<int32_t, int32_t>> notes = {}) {
        for (auto [key, at] : notes) {
            const uint8_t bytes[] = {0x90, uint8_t(key < 0 ? -key : key), uint8_t(key < 0 ? 0 : 100)};
            man->receiveMidiBytes(bytes, at);
        }
        man->handOverEvents();
        man->renderChunks(true);
    }

    bool withSources = false;
    std::unique_ptr<VoiceAudioMan> man;
    QV_ProcessBlock* pb = nullptr;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
};

TEST(VoiceChainLayout, TheProductsVoiceCircuitFitsItsMainCircuit) {
    LogCapture log;
    FakeAudioMan audioMan;
    QV_MainLoopCircuit main(&audioMan, kMainChannels, 0);
    auto* voices = new QV_VoiceCircuit(&audioMan, "VCC: Voices", 16, 1, 10, 2);
    main.add(voices);
    EXPECT_EQ(main.getModuleCount(), 1);
    EXPECT_EQ(voices->getNumChannels(), 10);
    // The children work behind the two output channels of the chunk buffer.
    EXPECT_EQ(voices->getChannelOffsetBase(), 2);
    EXPECT_EQ(voices->getVoiceBufferStride(), 2048);
    EXPECT_EQ(log.text().find("CIRCUIT ERROR"), std::string::npos);
}

TEST_F(VoiceChain, ANoteSoundsFromItsUnitAndFadesOutAfterItsRelease) {
    // The note arrives at sample 112: unit 3 of the second chunk.
    block({{60, 112}});
    for (int k = 0; k < 112; ++k) ASSERT_EQ(left[k], 0.0f) << k;
    for (int k = 112; k < kBlock; ++k) {
        ASSERT_GT(left[k], 0.0f) << k;
        ASSERT_GT(right[k], 0.0f) << k;
    }
    // Steady: the sound (1.0) at volume 30 and centre pan on both sides; the children's channels are left empty.
    block();
    const float expected = 0.3f * std::sqrt(0.5f);
    for (int k = 0; k < kBlock; ++k) {
        ASSERT_NEAR(left[k], expected, 1e-5) << k;
        ASSERT_NEAR(right[k], expected, 1e-5) << k;
    }
    for (int32_t channel = 4; channel < 2 + kMainChannels; ++channel)
        for (int k = 0; k < 64; ++k) ASSERT_EQ(pb->chunkBuffers[64 * channel + k], 0.0f) << channel;
    for (int k = 0; k < 64; ++k) ASSERT_EQ(pb->chunkBuffers[64 * 2 + k], 0.0f) << "mixer input left in use";

    // After the release the Gate fades over 111 units, stops running, and the mixer ends the voice.
    HostCalls calls;
    man->setHostCallback(HostCalls::record, &calls);
    block({{-60, 0}});
    int blocks = 0;
    while (man->voices->countSoundingVoices(-1, -1) > 0 && blocks < 20) {
        block();
        ++blocks;
    }
    EXPECT_EQ(blocks, 111 / 16);  // 111 units of which 16 fell into the release block
    block();
    for (int k = 0; k < kBlock; ++k) ASSERT_EQ(left[k], 0.0f) << k;
    // The audio manager counted the note for the voice circuit, which reported its end to the host once.
    EXPECT_EQ(calls.count(QV_HostCode::k_noteCounts), 1);
}

// A child that would change nothing for any voice is asked once per call and then left out of it: it runs for
// no voice, and for every sounding voice again from the call after it stops resting.
TEST_F(VoiceChain, AChildRestingForTheCallRunsForNoVoice) {
    block({{60, 0}, {64, 0}});
    block();
    const float expected = 2.0f * 0.3f * std::sqrt(0.5f);
    ASSERT_NEAR(left[0], expected, 1e-5);
    man->sound->runs = 0;
    man->sound->asked = 0;
    man->sound->resting = true;
    block();
    EXPECT_EQ(man->sound->runs, 0);
    EXPECT_EQ(man->sound->asked, kBlock / 64);
    for (int k = 0; k < kBlock; ++k) ASSERT_EQ(left[k], 0.0f) << k;

    man->sound->resting = false;
    block();
    EXPECT_EQ(man->sound->runs, 2 * kBlock / 64);
    for (int k = 0; k < kBlock; ++k) ASSERT_NEAR(left[k], expected, 1e-5) << k;
}

// A running child is offered each call's plan before its voices run; one that took it hears the end after the
// last voice, so that every run of the call falls inside the plan. A resting child is offered none.
TEST_F(VoiceChain, AChildPlansEachCallAroundAllItsVoices) {
    block({{60, 0}, {64, 0}});
    const struct {
        bool plans, resting;
        int begun, ended, runs, runsInPlan;
    } cases[] = {
        {true, false, kBlock / 64, kBlock / 64, 2 * kBlock / 64, 2 * kBlock / 64},
        {false, false, kBlock / 64, 0, 2 * kBlock / 64, 0},
        {true, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        RestingSound& sound = *man->sound;
        sound.plans = c.plans;
        sound.resting = c.resting;
        sound.begun = sound.ended = sound.runs = sound.runsInPlan = 0;
        block();
        EXPECT_EQ(sound.begun, c.begun) << c.plans << c.resting;
        EXPECT_EQ(sound.ended, c.ended) << c.plans << c.resting;
        EXPECT_EQ(sound.runs, c.runs) << c.plans << c.resting;
        EXPECT_EQ(sound.runsInPlan, c.runsInPlan) << c.plans << c.resting;
        EXPECT_FALSE(sound.planned);
        if (c.begun > 0) {
            EXPECT_EQ(sound.plannedRange, std::make_pair(0, 4));
        }
    }
}

class VoiceSources : public VoiceChain {
protected:
    VoiceSources() { withSources = true; }
};

// Every voice publishes the last values of its per-voice sources as it runs. A section that holds the marker
// instead reads 0, in the current values and in the buffer, and is reported: for a module of one source and for
// one of several, whose other sources are still published.
TEST_F(VoiceSources, PerVoiceSourcesPublishTheirLastValuesAndReportAMarker) {
    block({{60, 0}, {64, 0}});
    VoiceSource& one = *man->oneSource;
    VoiceSource& two = *man->twoSources;
    const int32_t last = QV_lastValueIndex(0, 4);
    const struct {
        int32_t markedOne, markedTwo;
    } cases[] = {{-1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.markedOne << " " << c.markedTwo);
        LogCapture log;
        one.marked = c.markedOne;
        two.marked = c.markedTwo;
        one.sourceValue = 0.25f;
        two.sourceValue = 0.5f;
        one.runs = two.runs = 0;
        block();
        EXPECT_EQ(one.runs, 2 * kBlock / 64);
        EXPECT_EQ(two.runs, 2 * kBlock / 64);
        const struct {
            VoiceSource* module;
            int32_t source, marked;
            float value;
        } sources[] = {{&one, 0, c.markedOne, 0.25f}, {&two, 0, c.markedTwo, 0.5f}, {&two, 1, c.markedTwo, 1.5f}};
        for (const auto& s : sources) {
            const bool marked = s.source == s.marked;
            const int32_t section = s.module->firstBufferSection + s.source;
            EXPECT_EQ(pb->currentValues[s.module->firstModSource + s.source], marked ? 0.0f : s.value) << section;
            EXPECT_EQ(pb->modulationBuffer[section * QV_ProcessBlock::kSectionFloats + last], marked ? 0.0f : s.value)
                << section;
            const std::string alert = "ALERT! ModSource value <-> buffer section mismatch " +
                                      std::string(s.module->getName()) + " " +
                                      std::to_string(s.module->firstModSource + s.source);
            EXPECT_EQ(log.contains(alert), marked) << alert;
        }
    }
}

// A source module that runs only while one of its sources is in use runs for no voice while none is; it runs
// again for every sounding voice once its source is used, or while something modulates its parameters.
TEST_F(VoiceSources, ASourceThatRunsOnlyWhileUsedRestsWhileNothingUsesIt) {
    VoiceSource& one = *man->oneSource;
    VoiceSource& two = *man->twoSources;
    one.flags |= QV_ModuleFlag::k_activeWhileSourceUsed;
    const int32_t source = one.firstModSource;
    ASSERT_GT(source, 0);
    ASSERT_LT(source, 24);
    uint32_t& word = pb->usageWords[0];
    const uint32_t bit = 1u << (source - 1);
    block({{60, 0}, {64, 0}});
    const struct {
        bool used, modulated;
        int runs;
    } cases[] = {{false, false, 0}, {true, false, 2 * kBlock / 64}, {false, true, 2 * kBlock / 64},
                 {false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.used << " " << c.modulated);
        word = c.used ? word | bit : word & ~bit;
        if (c.modulated) one.addUser(true);
        one.runs = two.runs = 0;
        block();
        EXPECT_EQ(one.runs, c.runs);
        EXPECT_EQ(one.isActive(), c.used);
        // Its neighbour, which runs whatever uses it, is not held back.
        EXPECT_EQ(two.runs, 2 * kBlock / 64);
        if (c.modulated) one.addUser(false);
    }
}

TEST_F(VoiceChain, TheAudioManagerServesTheVoiceCircuit) {
    EXPECT_EQ(man->getNoteStateTable(), &man->voices->getNoteCounter());
    // No source is named "ModWheel": the voice circuit falls back to section 1, the main circuit's "ModWhl".
    EXPECT_EQ(man->findModSource("ModWheel"), 0);
    EXPECT_EQ(man->voices->settings()->modWheelSection, man->findModSource("ModWhl"));
    auto* services = dynamic_cast<QV_VoiceCircuitServices*>(static_cast<QV_AudioManServices*>(man.get()));
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->findModSource("Gate"), man->voices->settings()->firstBufferSection);
    EXPECT_FALSE(man->isPresetChangeReset());
}

TEST_F(VoiceChain, SteadyRenderingAllocatesNothing) {
    block({{48, 0}});
    const long before = gHeapAllocations.load();
    for (int32_t n = 0; n < 64; ++n) {
        const int32_t key = 48 + n % 12;
        if (n % 4 == 0) block({{key, 16 * (n % 16)}, {key + 7, 40}});
        else if (n % 4 == 2) block({{-key, 0}, {-(key + 7), 200}});
        else block();
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}

}  // namespace
