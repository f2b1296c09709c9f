// The paint worker's own thread: it renders a queued job into the input's image while the GUI thread reads the
// busy flag, and closing the editor stops it. Run under the thread sanitizer.
#include <gtest/gtest.h>

#include <thread>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Cables/WireFixtures.h"

namespace WireFixtures {

TEST(WireWorkerThread, RendersOffTheGuiThreadAndStopsWithTheEditor) {
    SharedScope scope;
    QV_WireStyle::current().weight = QV_WireStyle::kNatural;
    LogCapture log;
    {
        WireEditor editor;
        editor.output("LFO1", 10, 10);
        QV_View_WireIn* boss = editor.input(kSlot4, 300, 300, true);
        QV_View_WireIn* a = editor.input(kSlot1, 200, 200);
        editor.initialize();
        editor.engineSets(kSlot1, 1);
        a->requestCacheUpdate();
        EXPECT_TRUE(QV_WirePaintWorker::isWorkerRunning());
        // Waits for the job without a deadline: the test's own timeout is the only limit.
        while (a->isCacheBusy() || QV_WirePaintWorker::getSizeOfPaintWireJobQueue() > 0) std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(a->cacheMutex());
            EXPECT_TRUE(a->cachedImage().isCompressed());
            a->cachedImage().clear();
        }
        // The worker sleeps on its empty queue until a job comes: the new job wakes it (the wait has no end of its
        // own, so a job that failed to wake it would never be rendered).
        a->requestCacheUpdate();
        while (a->isCacheBusy() || QV_WirePaintWorker::getSizeOfPaintWireJobQueue() > 0) std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(a->cacheMutex());
            EXPECT_TRUE(a->cachedImage().isCompressed());
        }
        boss->timer();
        editor.root->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kViewDetached, 0, nullptr);
        EXPECT_FALSE(QV_WirePaintWorker::isWorkerRunning());
        a->requestCacheUpdate();
        EXPECT_TRUE(QV_WirePaintWorker::isWorkerRunning()) << "the next request starts a new worker";
    }
    EXPECT_FALSE(QV_WirePaintWorker::isWorkerRunning()) << "destroying the inputs stopped it";
    EXPECT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 0u);
    EXPECT_TRUE(log.contains("start new WireCacheUpdater thread"));
    EXPECT_TRUE(log.contains("killing wirePaintWorker thread"));
    EXPECT_TRUE(log.contains("WireCacheUpdater interrupted"));
    EXPECT_TRUE(log.contains("WirePaintWorker killed"));
}

}  // namespace WireFixtures
