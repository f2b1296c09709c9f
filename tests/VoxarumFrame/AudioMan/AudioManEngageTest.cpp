/*
 * Follows the audio manager from construction through engage and disengage to destruction.
 * Construction joins or creates a registry and takes an instance record; engage then numbers the
 * modules, lays out the process block, loads preferences and starts the idle timer. Settings such
 * as the host callback or the stand-alone host are made before engage, so that they are in place
 * when it runs. Records are shared by instances with the same plug-in id and outlive them, which
 * several tests rely on when they read a record after its users are gone.
 */
#include <cstring>

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace AudioManEngageTests {

using AudioManEngage = AudioManFixture;

TEST_F(AudioManEngage, ConstructionWithoutHostMakesItsOwnAndFillsTheDefaults) {
    LogCapture log;
    TestAudioMan man(kTestId);
    ASSERT_NE(man.getOwnRegistry(), nullptr);
    EXPECT_STREQ(man.getOwnRegistry()->getName(), "AudioHost");
    EXPECT_EQ(man.getOwnRegistry()->getCapacity(), 256);
    EXPECT_EQ(man.getOwnRegistry()->entryAt(0).object, &man);
    EXPECT_EQ(man.getOwnRegistry()->entryAt(0).mask, 1);
    EXPECT_TRUE(log.contains("CPU Vendor: '"));
    EXPECT_TRUE(log.contains("Logical/Physical Cores: "));

    float *b1, *b2, *half;
    man.getBuffers(&b1, &b2, &half);
    EXPECT_EQ(b1[0], 1.0f);
    EXPECT_EQ(b1[1], 0.0f);
    EXPECT_EQ(b1[QV_FFT::kWorkBufferFloats - 1], 0.0f);

    const QV_ProcessDescription& info = *man.getPluginInfo();
    EXPECT_STREQ(info.name, "QV_Plugin");
    EXPECT_STREQ(info.manufacturer, "vost");
    EXPECT_STREQ(info.main, "QV_PluginComponent");
    EXPECT_EQ(info.mainInputChannels, 1);
    EXPECT_EQ(info.secondInputCount, 1);
    EXPECT_EQ(info.mainOutputChannels, 2);
    EXPECT_EQ(info.secondOutputCount, 2);
    EXPECT_EQ(info.reportedLatency, 16);
    EXPECT_STREQ(man.getHostName(), "unknown");
    EXPECT_STREQ(man.getPluginAPI(), "unknown");
    EXPECT_TRUE(log.contains("ALERT! No plug-in definition for Plug-In ID 54735431"));
}

TEST_F(AudioManEngage, AWrapperHostIsJoinedWithTheAudioManagerMask) {
    LogCapture log;
    QV_ObjectRegistry host(16);
    {
        // Given a registry, the manager joins it and creates none of its own, nor does it log the
        // CPU lines. The inner scope ends its life early to show that it also takes its entry out
        // again.
        TestAudioMan man(kTestId, "TestSynth", &host);
        EXPECT_EQ(man.getOwnRegistry(), nullptr);
        ASSERT_EQ(host.getCount(), 1);
        EXPECT_EQ(host.entryAt(0).mask, 1);
    }
    EXPECT_FALSE(log.contains("CPU Vendor"));
    EXPECT_EQ(host.getCount(), 0);
}

TEST_F(AudioManEngage, ModulesAreNumberedInRegistrationOrderAndDescribed) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    EXPECT_EQ(man.getEngageState(), 2);

    // main 0, PCore 1, iCom 2 (child of PCore), then the product's modules as they were added.
    const char* expected[] = {"main: Main Output", "PCore: Core", "iCom", "Alpha: Alpha", "Beta: Beta Module",
                              "Gamma: Gamma"};
    ASSERT_EQ(man.getModuleCount(), 6);
    QV_ProcessBlock* pb = man.getProcessBlock();
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->moduleCount, 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pb->moduleTable[i], nullptr);
        EXPECT_STREQ(pb->moduleTable[i]->getName(), expected[i]);
        // A module's id equals its index in the table, so either can be used to look up the other.
        EXPECT_EQ(man.getModuleInfo(i)->moduleId, i);
    }
    EXPECT_EQ(pb->moduleTable[0], static_cast<QV_AudioObject*>(man.getMainCircuit()));
    EXPECT_EQ(pb->moduleTable[1], man.core);
    EXPECT_EQ(pb->moduleTable[2], static_cast<QV_AudioObject*>(man.getInterCom()));

    // Listed children: iCom under PCore, Gamma under Beta; containers list nothing by default.
    const int16_t pcoreList[] = {2, -1};
    const int16_t betaList[] = {5, -1};
    // Comparing the whole array includes the closing -1, so an additional child would fail the
    // test as well as a missing one.
    EXPECT_EQ(std::memcmp(man.getModuleInfo(1)->subModules, pcoreList, sizeof pcoreList), 0);
    EXPECT_EQ(std::memcmp(man.getModuleInfo(4)->subModules, betaList, sizeof betaList), 0);
    EXPECT_EQ(man.getModuleInfo(0)->subModules[0], -1);
    EXPECT_EQ(man.getModuleInfo(3)->subModules[0], -1);

    // Counts in the block, and the layout inside the allocation.
    EXPECT_EQ(pb->channelCount, 2);
    EXPECT_EQ(pb->sourceCount, 1 + 6 + 1);  // counter start + main circuit's six + Alpha's one
    EXPECT_EQ(pb->sectionCount, 1 + 6 + 1);
    EXPECT_EQ(pb->smoothingMode, 1);  // 2 after engage, then the store's "LIGHT"
    EXPECT_EQ(pb->tempo, 120.0);
    EXPECT_EQ(pb->quartersPerBar, 4.0f);
    // The manager itself is the first link of the MIDI event chain, so events starting at the head
    // reach it before other links.
    EXPECT_EQ(pb->midiChainHead, static_cast<QV_MidiEventChain*>(&man));
    // The processor decides these values, so the test accepts a range instead of one number.
    EXPECT_GE(pb->instructionSet, 5);
    EXPECT_LE(pb->instructionSet, 9);
    EXPECT_TRUE(pb->processorFeatures == 3 || pb->processorFeatures == 7);
    const QV_AudioMan::MemoryLayout& layout = man.getMemoryLayout();
    EXPECT_LE(layout.end, layout.total);
    // Layout offsets count bytes from the start of the block. As the block's address and the
    // module area's offset are both multiples of 16, the address of the module area is one too.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pb->modulationBuffer), reinterpret_cast<uint8_t*>(pb) + layout.modulation);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pb) % 16, 0u);
    EXPECT_EQ(layout.moduleArea % 16, 0u);
    EXPECT_EQ(man.getMainCircuit()->getParameterBlock(), reinterpret_cast<uint8_t*>(pb) + layout.moduleArea);

    // The parameter core was handed the block, set up, and its list parameter became a display list.
    EXPECT_EQ(man.core->handedBlock, pb);
    EXPECT_EQ(man.core->setUpsCompleted, 1);
    EXPECT_EQ(man.core->parameters[1].record.unitKind, 11);  // "Mode": integer with value texts
    EXPECT_EQ(man.core->parameters[4].record.unitKind, 0);   // "Kind": integer without
    EXPECT_EQ(man.core->parameters[1].record.moduleID, 3);
    EXPECT_NE(man.getStopWatch(), nullptr);
    EXPECT_STREQ(man.getStopWatch()->getName(), "watch: watch");
    EXPECT_TRUE(man.core->startupCleared);
}

TEST_F(AudioManEngage, TheIdleTimerRunsFromEngageToDisengage) {
    LogCapture log;
    HostCalls calls;
    TestAudioMan man(kTestId);
    man.setHostCallback(HostCalls::record, &calls);
    EXPECT_EQ(loop.timerCount(), 0u);
    man.engage();
    ASSERT_TRUE(man.hasIdleTimer());
    EXPECT_EQ(loop.timerCount(), 1u);
    // The first fire needs no time to pass, so pumping the loop is enough; tick() brings the
    // second. Each one makes a k_idle call to the host, hence two of both.
    loop.pump();  // first fire at once
    tick();
    EXPECT_EQ(man.ticks.size(), 2u);
    EXPECT_EQ(calls.count(QV_HostCode::k_idle), 2);

    man.engage();  // a second engage changes nothing
    EXPECT_TRUE(log.contains("QV_AudioMan::engage called again; ignored"));
    EXPECT_EQ(loop.timerCount(), 1u);

    man.disengage();
    EXPECT_FALSE(man.hasIdleTimer());
    EXPECT_EQ(loop.timerCount(), 0u);
    tick();
    EXPECT_EQ(man.ticks.size(), 2u);
    // Taken after the extra tick, so that the comparison below covers the callHost call alone.
    size_t before = calls.calls.size();
    man.callHost(QV_HostCode::k_latencyChanged, 1);  // the callback is gone as well
    EXPECT_EQ(calls.calls.size(), before);
}

TEST_F(AudioManEngage, TwoInstancesShareOneRecordAndOneStore) {
    LogCapture log;
    // Held by pointers so that each instance can be destroyed at a chosen point while the record
    // is watched.
    auto first = std::make_unique<TestAudioMan>(kTestId);
    first->engage();
    auto second = std::make_unique<TestAudioMan>(kTestId);
    second->engage();
    QV_InstanceRec* record = first->getInstanceRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, second->getInstanceRecord());
    EXPECT_EQ(record->count, 2);
    EXPECT_NE(record->preferences, nullptr);
    EXPECT_EQ(first->store(), second->store());
    // Only the first instance loads the assignments.
    EXPECT_EQ(first->store()->loads, 1);

    log.clear();
    first.reset();
    // Losing one of two users only lowers the count; the closing message must not appear until the
    // second is gone.
    EXPECT_EQ(record->count, 1);
    EXPECT_FALSE(log.contains("QV_InstanceRecs[ i ].preferences == NULL"));
    second.reset();
    // The 0 at the end is the outcome of the null test in the message: the store still exists, as
    // the check on the record below confirms.
    EXPECT_TRUE(log.contains("QV_InstanceRecs[ i ].preferences == NULL: 0"));
    EXPECT_EQ(record->count, 0);
    EXPECT_EQ(record->pluginId, kTestId);       // the id and the store stay for the next instance
    EXPECT_NE(record->preferences, nullptr);
    EXPECT_FALSE(record->publishedParameters);  // released with the last instance
}

TEST_F(AudioManEngage, AnInstanceWithoutRecordRunsWithoutPreferences) {
    LogCapture log;
    std::vector<std::unique_ptr<TestAudioMan>> others;
    // Instances with equal ids would share a record, so each gets its own id by adding i. That
    // uses up every record, and others keeps these instances alive while the next one asks for its
    // own.
    for (uint32_t i = 0; i < QV_InstanceRecs::kMaxRecords; ++i)
        others.push_back(std::make_unique<TestAudioMan>(QV_fourCC("Ot00") + i));
    TestAudioMan man(kTestId);
    EXPECT_EQ(man.getInstanceRecord(), nullptr);
    EXPECT_EQ(man.getInstanceCount(), 0);
    // Missing a record is not fatal: engage logs it, goes on without preferences and still reaches
    // state 2.
    man.engage();
    EXPECT_TRUE(log.contains("AudioMan::engage: No preferences yet?!?"));
    EXPECT_TRUE(log.contains("NO INSTANCE REC"));
    EXPECT_EQ(man.getEngageState(), 2);
}

TEST_F(AudioManEngage, AStandAloneHostGetsItsParameterModule) {
    LogCapture log;
    int hostObject = 0;
    TestAudioMan man(kTestId);
    // Has to come before engage, which numbers the modules. The stand-alone module then takes id
    // 3, otherwise Alpha's, and the total rises from 6 to 7.
    man.setStandAloneHost(&hostObject);
    man.engage();
    EXPECT_STREQ(man.getProcessBlock()->moduleTable[3]->getName(), "StdAlne: StandAloneParams");
    EXPECT_EQ(man.getModuleCount(), 7);
}

}  // namespace AudioManEngageTests
