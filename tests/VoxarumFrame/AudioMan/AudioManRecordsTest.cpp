/*
 * Checks the process-wide plug-in definitions, the manager's random numbers and render mode, the
 * processor level, the names given to plug-in interfaces, and the stop watch and stand-alone
 * modules. Definitions are looked up when a manager is constructed, so tests add them first; the
 * synth flags follow only at engage. Modules are reached through their slot in the process block's
 * table, which ties some tests to the order in which the test manager creates them.
 */
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Circuits/QV_ProcessorLevel.h"
#include "VoxarumFrame/Product/QV_StandAloneParams.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace AudioManRecordsTests {

namespace {

// The four channel values all differ, so a mix-up between the fields copied from them would show.
QV_PluginDefinition testDefinition(uint32_t id, const char* product, int32_t isEffect) {
    QV_PluginDefinition d;
    d.isEffect = isEffect;
    d.pluginId = id;
    d.productName = product;
    d.channelA = 0;
    d.channelB = 6;
    d.channelC = 3;
    d.channelD = 1;
    return d;
}

// Renders of this module report every render mode change they see.
class ModeListener : public TestModule {
public:
    using TestModule::TestModule;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_Message_RenderModeChanged) modes.push_back(argument);
        TestModule::receiveMessage(sender, type, argument, data);
    }
    std::vector<int32_t> modes;
};

}  // namespace

using AudioManRecords = AudioManFixture;

TEST_F(AudioManRecords, DefinitionsGiveChannelValuesAndTheInstrumentFlags) {
    LogCapture log;
    ASSERT_TRUE(QV_PluginDefinitions::add(testDefinition(kTestId, "TestSynth", 0)));
    ASSERT_TRUE(QV_PluginDefinitions::add(testDefinition(QV_fourCC("TsFx"), "TestFx", 1)));
    EXPECT_EQ(findPluginDefinitionByName("TestFx")->pluginId, QV_fourCC("TsFx"));
    EXPECT_EQ(findPluginDefinitionById(QV_fourCC("None")), nullptr);

    TestAudioMan man(kTestId);
    EXPECT_FALSE(log.contains("ALERT! No plug-in definition"));
    // A reference, not a copy, so the checks after engage see the flags that engage sets.
    const QV_ProcessDescription& info = *man.getPluginInfo();
    EXPECT_EQ(info.mainInputChannels, 0);
    EXPECT_EQ(info.mainOutputChannels, 6);
    EXPECT_EQ(info.secondOutputCount, 3);
    EXPECT_EQ(info.secondInputCount, 1);
    EXPECT_FALSE(info.isSynth);
    man.engage();
    EXPECT_TRUE(info.isSynth);
    EXPECT_TRUE(info.isInstrument);

    TestAudioMan effect(QV_fourCC("TsFx"), "TestFx");
    effect.engage();
    EXPECT_FALSE(effect.getPluginInfo()->isSynth);

    // Starts at 2 because two definitions are already in. Adding i to the id keeps the ids
    // distinct, and the table is then exactly full, so the next add is refused and logged.
    for (int i = 2; i < QV_PluginDefinitions::kMaxRecords; ++i)
        ASSERT_TRUE(QV_PluginDefinitions::add(testDefinition(QV_fourCC("Fi00") + i, "Filler", 1)));
    EXPECT_FALSE(QV_PluginDefinitions::add(testDefinition(QV_fourCC("Over"), "Over", 1)));
    EXPECT_TRUE(log.contains("no room for Plug-In ID"));
}

TEST_F(AudioManRecords, TheFirstRandomNumberIsTheSameInEveryRun) {
    TestAudioMan man(kTestId);
    EXPECT_EQ(man.getRandomInRange(0.0f, 1.0f), 0.8536875247955322f);
    EXPECT_EQ(man.getRandomInRange(0.0f, 1.0f), 0.8993842601776123f);
    // Each manager starts the same sequence from its beginning, so this one repeats the first
    // number, scaled to the range: -2 + 4 * 0.85369 is about 1.4148.
    TestAudioMan other(kTestId);
    float value = other.getRandomInRange(-2.0f, 2.0f);
    EXPECT_FLOAT_EQ(value, -2.0f + 4.0f * 0.8536875247955322f);
    for (int i = 0; i < 1000; ++i) {
        float r = other.getRandomInRange(0.0f, 1.0f);
        ASSERT_GE(r, 0.0f);
        // The upper bound itself is never returned, so a result can be scaled to an index without
        // running past the end.
        ASSERT_LT(r, 1.0f);
    }
}

TEST_F(AudioManRecords, ProcessorLevelsFromTheIdentification) {
    using QV_ProcessorLevel::Identification;
    const uint32_t base = 1u | 1u << 15 | 1u << 23 | 1u << 24 | 1u << 25;  // FPU CMOV MMX FXSR SSE
    const uint32_t sse42 = 1u | 1u << 9 | 1u << 19 | 1u << 20 | 1u << 23;
    const uint32_t avx = sse42 | 1u << 27 | 1u << 28;
    struct Case {
        Identification id;
        int level;
    };
    // The rows climb by adding features, and a higher level needs the lower ones' conditions as
    // well. With the first field at 1, the leaf 7 bits are ignored and the result is 7; with 7
    // there the same bits give 8. The last row differs from the one above only in 0x20 for 0x60,
    // and that drops it from 10 to 8, past 9 too.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0},
        {{1, 0, base, 0, 0, 0}, 1},
        {{1, 0, base | 1u << 26, 0, 0, 0}, 2},
        {{1, 1u, base | 1u << 26, 0, 0, 0}, 3},
        {{1, sse42, base | 1u << 26, 0, 0, 0}, 6},
        {{1, avx, base | 1u << 26, 0, 0, 2}, 6},  // the system does not save the YMM state
        {{1, avx, base | 1u << 26, 1u << 5, 0, 6}, 7},  // AVX2 needs leaf 7
        {{7, avx, base | 1u << 26, 1u << 5, 0, 6}, 8},
        {{7, avx, base | 1u << 26, 1u << 5 | 1u << 16, 0x60, 0xE6}, 9},
        {{7, avx, base | 1u << 26, 1u << 5 | 1u << 16 | 1u << 17 | 1u << 30 | 1u << 31, 0x60, 0xE6}, 10},
        {{7, avx, base | 1u << 26, 1u << 5 | 1u << 16 | 1u << 17 | 1u << 30 | 1u << 31, 0x20, 0xE6}, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_ProcessorLevel::fromIdentification(c.id), c.level);
    EXPECT_GE(QV_ProcessorLevel::current(), 6);  // every x86-64 machine this builds on has SSE4.2
}

TEST_F(AudioManRecords, RenderModeChannelMapsAndTheInterfaceName) {
    LogCapture log;
    struct Probe : TestAudioMan {
        using TestAudioMan::TestAudioMan;
        // The base version is not called, so the listener is the only module this override adds.
        void createModules() override {
            listener = new ModeListener(this, "Mode: Mode");
            addModule(listener);
        }
        ModeListener* listener = nullptr;
    } man(kTestId);
    man.engage();
    man.setRenderMode(1);
    // Setting the mode it already has sends nothing, so the listener sees a single 1.
    man.setRenderMode(1);
    EXPECT_EQ(man.listener->modes, std::vector<int32_t>{1});
    EXPECT_TRUE(log.contains("QV_Message_RenderModeChanged! 1"));
    EXPECT_EQ(man.getRenderMode(), 1);

    man.addPluginInterfaceChannelMap(&man, 3);
    EXPECT_TRUE(log.contains("QV_AudioMan::addPluginInterfaceChannelMap: Bus Type 3 unimplemented!"));
    man.addPluginInterfaceChannelMap(&man, 258);
    EXPECT_TRUE(log.contains("Bus Type 2 unimplemented!"));  // the low byte is what is shown

    man.setPluginAPI("CLAP");
    EXPECT_TRUE(log.contains("Plugin API: 'CLAP'"));
    EXPECT_STREQ(man.getPluginAPI(), "CLAP");
}

TEST_F(AudioManRecords, ParameterNamesForTheInterfaces) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    EXPECT_EQ(man.findModuleByName("Beta Module"), man.getProcessBlock()->moduleTable[4]);
    EXPECT_EQ(man.findModuleByName("Beta"), man.getProcessBlock()->moduleTable[4]);
    // Long and short names both match, but only in full; a prefix finds nothing.
    EXPECT_EQ(man.findModuleByName("Bet"), nullptr);

    EXPECT_EQ(man.getParamStr8("Beta Module", "Cut"), "Cutoff");
    // The long name, Resonance Amount, does not fit, so the short name is returned and a warning
    // is logged.
    EXPECT_EQ(man.getParamStr8("Beta Module", "Rez"), "Rez");
    EXPECT_TRUE(log.contains("WARNING: QV_AudioMan::getParamStr8 -> orig param name too long Resonance Amount"));
    // With no such module the short name comes back unchanged, so the caller still has something
    // to show.
    EXPECT_EQ(man.getParamStr8("Nowhere", "Cut"), "Cut");
    EXPECT_TRUE(log.contains("ERROR: QV_AudioMan::getParamStr8 -> module not found for long name Nowhere"));

    auto groups = man.getParameterGroups();
    EXPECT_EQ(groups.size(), 6u);
    EXPECT_TRUE(groups.count("Beta Module"));
    EXPECT_TRUE(man.getParamStr8Overrides().empty());
}

TEST_F(AudioManRecords, StopWatchAndStandAloneModules) {
    LogCapture log;
    {
        TestAudioMan man(kTestId);
        man.engage();
        QV_StopWatch* watch = man.getStopWatch();
        QV_StopWatch::startStop(watch, QV_StopWatch::kStop, 64, 48000.0);
        EXPECT_TRUE(log.contains("StopWatch watch: watch stopped while idle"));
        QV_StopWatch::startStop(watch, QV_StopWatch::kStart, 0, 48000.0);
        QV_StopWatch::startStop(watch, QV_StopWatch::kStart, 0, 48000.0);
        EXPECT_TRUE(log.contains("StopWatch watch: watch started while running"));
        QV_StopWatch::startStop(watch, QV_StopWatch::kStop, 64, 48000.0);
        // The stray stop and the second start left no entry; only the completed start and stop
        // moved the ring on.
        EXPECT_EQ(watch->meter.ringIndex, 1);
        // Cleared so that the line checked below can come only from the manager's destruction.
        log.clear();
    }
    EXPECT_TRUE(log.contains("max CPU @ watch: watch: "));

    // A pair in a circuit: the second stops what the first started.
    QV_StopWatch first(nullptr, "W1: First", QV_StopWatch::kStart, nullptr);
    // The second watch holds a pointer to the first and works on its meter, which is why it counts
    // as running once the first has started. The first has to outlive it.
    QV_StopWatch second(nullptr, "W2: Second", QV_StopWatch::kStop, &first);
    QV_ProcessBlock block{};
    block.sampleRateDouble = 48000.0;
    CircuitModule record;
    first.process(0, 4, &record, &block);
    EXPECT_TRUE(second.isRunning());
    second.process(0, 4, &record, &block);
    EXPECT_FALSE(first.isRunning());
    EXPECT_EQ(first.meter.ringIndex, 1);
    // The pass over 4 units is counted as 64 samples, 16 for each. The ring moves on before it
    // stores, so the first entry is at index 1.
    EXPECT_EQ(first.meter.sampleCounts[1], 64);
    QV_StopWatch made;
    EXPECT_TRUE(made.isRunning());
    EXPECT_STREQ(made.getName(), "StopWatch");

    int hostObject = 0;
    TestAudioMan man(kTestId);
    // Handed over before engage; afterwards the stand-alone module returns the same pointer.
    man.setStandAloneHost(&hostObject);
    man.engage();
    // The cast trusts slot 3 to hold this module. Changing the order in which modules are created
    // would make it the wrong type without any compile error.
    auto* params = static_cast<QV_StandAloneParams*>(man.getProcessBlock()->moduleTable[3]);
    EXPECT_EQ(params->getStandAloneHost(), &hostObject);
    EXPECT_STREQ(static_cast<const char*>(params->getParameterData(1)), "comma separated,list");
    EXPECT_EQ(params->getParameterData(0), nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(params->getParameterPointer(1)),
              static_cast<uint8_t*>(params->getParameterPointer(0)) + 4);
    EXPECT_EQ(params->getParameterPointer(2), nullptr);
    EXPECT_STREQ(params->getParameterInfo(0)->shortName, "IF");
    EXPECT_EQ(params->getParameterInfo(1)->style, 1540);
    EXPECT_EQ(params->getParameterInfo(1)->maxValue, 2048.0f);
    EXPECT_EQ(params->getParameterInfo(2), nullptr);
}

}  // namespace AudioManRecordsTests
