#include <atomic>
#include <mutex>
#include <thread>

#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "tests/Projects/Talvin3/Product/LockedLogCapture.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

using AudioManThreads = AudioManFixture;

// A render thread measures itself, posts to the editor and flags controller resets while the main thread
// ticks, changes the latency and polls the message ring, as host and editor do.
TEST_F(AudioManThreads, RenderThreadAgainstIdleTicksAndTheEditorPoll) {
    LockedLogCapture log;
    HostCalls calls;
    TestAudioMan man(kTestId);
    man.setHostName("Cubase");
    man.setHostCallback(HostCalls::record, &calls);
    man.engage();
    QV_StopWatch* watch = man.getStopWatch();
    QV_InterComObject* iCom = man.getInterCom();

    std::atomic<bool> done{false};
    std::thread render([&] {
        for (int block = 0; block < 3000; ++block) {
            QV_StopWatch::startStop(watch, QV_StopWatch::kStart, 0, 48000.0);
            QV_StopWatch::startStop(watch, QV_StopWatch::kStop, 64, 48000.0);
            if (block % 10 == 0) man.messageToInterCom("ViewMan", "COM_LATENCY_EMERGENCY", "reset");
            if (block % 7 == 0) man.resetMidiControllers();
            man.callHost(QV_HostCode::k_parameterChanged, uint32_t(block));
        }
        done = true;
    });

    int taken = 0;
    for (int i = 0; !done.load() || i < 3; ++i) {
        man.setLatency(i % 2 ? 64 : 0);
        tick();
        std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
        while (iCom->getParameterData(1)) ++taken;
    }
    render.join();
    // The render thread may post everything and finish between the last poll and the loop's check; the editor's
    // next poll still finds those messages.
    {
        std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
        while (iCom->getParameterData(1)) ++taken;
    }
    EXPECT_GT(taken, 0);
    EXPECT_FALSE(watch->isRunning());
    EXPECT_FALSE(log.contains("ALERT: Render longer than 2 sec"));
}
