/*
 * Checks what the audio manager does on its timer tick: it reports latency to the host, watches
 * for overlong renders, calls the idle callback and looks for changed module latencies. The
 * latency tests build an engaged manager, change one thing, move the fixture's clock with tick()
 * and count the calls the recorder received. The latency in the plug-in info and the host call
 * that announces it are checked apart, because the first can change some ticks before the second.
 * The report mode, chosen by host name or stored directly, decides how long that gap lasts.
 */
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace AudioManIdleTests {

namespace {

// The recorder is declared before the manager and so is destroyed after it; the pointer given to
// setHostCallback stays valid for the manager's whole life. The host name has to be set before
// engage, as a host would do it.
struct Engaged {
    explicit Engaged(const char* hostName = nullptr) : man(kTestId) {
        if (hostName) man.setHostName(hostName);
        man.setHostCallback(HostCalls::record, &calls);
        man.engage();
        man.applyPreferenceFlag(1, 1);  // the 16-sample base latency
        // Drops a report still pending from engage or from the flag above; otherwise the first
        // tick of a test could send it and spoil the counts.
        man.latencyChanged.store(false);
        calls.calls.clear();
    }
    HostCalls calls;
    TestAudioMan man;
};

}  // namespace

using AudioManIdle = AudioManFixture;

TEST_F(AudioManIdle, ALatencyChangeIsReportedOnceAtTheNextTick) {
    LogCapture log;
    Engaged e;
    e.man.setLatency(100);
    // The plug-in info changes at once, 100 + 16 = 116, while the host hears nothing until the
    // timer runs.
    EXPECT_EQ(e.man.getPluginInfo()->reportedLatency, 116);
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 0);
    loop.pump();
    tick();
    tick();
    ASSERT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 1);
    EXPECT_EQ(e.calls.calls[0].code, 3u);
    EXPECT_EQ(e.calls.calls[0].value, 116u);
    // Without the flag the same latency is reported as it is.
    e.man.applyPreferenceFlag(1, 0);
    tick();
    // The idle code is the last call of the pass, so the latency report goes out ahead of it in
    // the same tick.
    EXPECT_EQ(e.calls.calls.back().code, uint32_t(QV_HostCode::k_idle));
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 2);
    EXPECT_EQ(e.man.getPluginInfo()->reportedLatency, 100);
}

TEST_F(AudioManIdle, SafeReportingWaitsForAControllerResetOrATransportChange) {
    LogCapture log;
    for (int trigger = 0; trigger < 2; ++trigger) {
        SCOPED_TRACE(trigger);
        Engaged e("Nuendo");
        EXPECT_TRUE(log.contains("Cubase/Nuendo safe reporting activated"));
        EXPECT_EQ(e.man.reportMode.load(), 24u);
        e.man.setLatency(100);
        // 30 ticks of 50 ms make 1500 ms, so a manager reporting once a second would have called
        // by now.
        for (int i = 0; i < 30; ++i) tick();  // also past the once-a-second countdown
        EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 0);
        if (trigger == 0)
            e.man.resetMidiControllers();
        else
            e.man.notifyTransportChanged();
        tick();
        EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 1);
        e.man.disengage();
    }
}

TEST_F(AudioManIdle, HostNamesSwitchOnlyOnExactMatches) {
    LogCapture log;
    struct Case {
        const char* name;
        uint32_t mode;
    };
    for (Case c : {Case{"Cubase", 24}, Case{"Nuendo", 24}, Case{"Nuendo X", 1}, Case{"cubase", 1}}) {
        TestAudioMan man(kTestId);
        man.setHostName(c.name);
        EXPECT_EQ(man.reportMode.load(), c.mode) << c.name;
        EXPECT_STREQ(man.getHostName(), c.name);
    }
    EXPECT_TRUE(log.contains("Hostname: 'Nuendo X'"));
    TestAudioMan bitwig(kTestId);
    EXPECT_EQ(bitwig.getAlwaysActiveSourcesUsed(), 1);
    bitwig.setHostName("Bitwig Studio");
    EXPECT_EQ(bitwig.getAlwaysActiveSourcesUsed(), 0);
    TestAudioMan man(kTestId);
    // A name of 300 characters is cut to 127 instead of being refused.
    man.setHostName(std::string(300, 'h').c_str());
    EXPECT_EQ(std::strlen(man.getHostName()), 127u);
}

TEST_F(AudioManIdle, NoCallbackBeforeEngageExceptAssignmentChanges) {
    LogCapture log;
    HostCalls calls;
    TestAudioMan man(kTestId);
    man.setHostCallback(HostCalls::record, &calls);
    man.callHost(QV_HostCode::k_parameterChanged, 7);
    man.callHost(QV_HostCode::k_latencyChanged, 16);
    EXPECT_TRUE(calls.calls.empty());
    // Code 8 reaches the host although the manager is not engaged, unlike the two codes dropped
    // above.
    man.receiveMessage(nullptr, QV_Message_MidiAssignChanged, 0, nullptr);
    ASSERT_EQ(calls.calls.size(), 1u);
    EXPECT_EQ(calls.calls[0].code, 8u);
    man.engage();
    man.callHost(QV_HostCode::k_parameterChanged, 7);
    EXPECT_EQ(calls.count(QV_HostCode::k_parameterChanged), 1);
}

TEST_F(AudioManIdle, TheRenderWatchdogSpeaksOncePerProcess) {
    LogCapture log;
    TestAudioMan first(kTestId), second(kTestId);
    first.engage();
    second.engage();
    // Both meters look as if they had been running since long before the limit, yet three timer
    // passes over two managers may log the alert just once.
    const uint64_t longAgo = QV_STD::absoluteTime() - 3000000000ull;
    first.getStopWatch()->meter.start(longAgo);
    second.getStopWatch()->meter.start(longAgo);
    loop.pump();
    tick();
    tick();
    size_t at = log.text().find("ALERT: Render longer than 2 sec. Crash?");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.text().find("ALERT: Render longer than 2 sec. Crash?", at + 1), std::string::npos);
}

TEST_F(AudioManIdle, TheIdleTickPassesElapsedTimeAndCallsTheIdleCallback) {
    LogCapture log;
    int idles = 0;
    TestAudioMan man(kTestId);
    man.setIdleCallback([](void* counter) { ++*static_cast<int*>(counter); }, &idles);
    man.engage();
    loop.pump();
    tick();
    // One call comes from the pump with an unmoved clock and one from the tick 50 ms later.
    EXPECT_EQ(idles, 2);
    ASSERT_EQ(man.ticks.size(), 2u);
    EXPECT_GE(man.ticks[1], 0.0f);
    EXPECT_LT(man.ticks[1], 10000.0f);  // host-clock milliseconds since the previous tick
}

TEST_F(AudioManIdle, OnceASecondReportsWaitForTheCountdown) {
    LogCapture log;
    Engaged e;
    e.man.reportMode.store(QV_AudioMan::kReportEverySecond);
    e.man.setLatency(100);
    // The countdown is 20 ticks of 50 ms, or 1000 ms: nothing after 19, the report on the 20th.
    for (int i = 0; i < 19; ++i) tick();
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 0);
    tick();
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 1);
}

TEST_F(AudioManIdle, AModuleLatencyChangeIsPickedUpByTheTick) {
    LogCapture log;
    Engaged e;
    // The field is written directly, without setLatency, so only the tick's own look at the
    // modules can notice it: 32 + 16 = 48.
    e.man.findModuleByName("Alpha")->latency = 32;
    tick();
    EXPECT_EQ(e.man.getPluginInfo()->reportedLatency, 48);  // with the 16-sample base latency
    // The tick reports before it looks at the modules: the change reaches the host one tick later, once.
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 0);
    tick();
    tick();
    EXPECT_EQ(e.calls.count(QV_HostCode::k_latencyChanged), 1);
}

TEST_F(AudioManIdle, AModuleJoiningOrLeavingTheTreeChangesTheLatencyAtTheNextTick) {
    LogCapture log;
    Engaged e;
    tick();
    auto* late = new TestModule(&e.man, "Late: Late");
    late->latency = 8;
    e.man.addModule(late);
    tick();
    EXPECT_EQ(e.man.getPluginInfo()->reportedLatency, 24);  // with the 16-sample base latency
    // Unlinked before it is freed, so the next tick does not walk into a deleted module; the
    // latency falls from 8 + 16 back to 16.
    QV_Tree::unlink(late);
    delete late;
    tick();
    EXPECT_EQ(e.man.getPluginInfo()->reportedLatency, 16);
}

}  // namespace AudioManIdleTests
