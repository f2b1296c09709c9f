// The background painter of shaded cables, over the real view manager: the queue keeps one job per input, a
// finished image is brought to the screen by the boss's tick, a destroyed input leaves no job, and closing the
// editor stops the worker. Jobs are drained on the test's thread here; WireWorkerThreadTest runs the thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Cables/WireFixtures.h"

namespace WireFixtures {

namespace WireWorkerTests {

namespace {

struct NaturalCable {
    NaturalCable() {
        QV_WirePaintWorker::setManualForTests(true);
        QV_WireStyle::current().weight = QV_WireStyle::kNatural;
        editor.output("LFO1", 10, 10);
        boss = editor.input(kSlot4, 300, 300, true);
        a = editor.input(kSlot1, 200, 200);
        editor.initialize();
        editor.engineSets(kSlot1, 1);
        QV_WirePaintWorker::drainForTests();
        editor.host.invalidated.clear();
    }
    ~NaturalCable() {
        QV_WirePaintWorker::drainForTests();
        QV_WirePaintWorker::setManualForTests(false);
    }
    bool invalidatedCable() {
        QV_Rect r;
        a->getPaintBounds(&r);
        auto& list = editor.host.invalidated;
        return std::any_of(list.begin(), list.end(), [&](const QV_Rect& i) {
            return i.x == r.x && i.y == r.y && i.w == r.w && i.h == r.h;
        });
    }
    SharedScope scope;
    WireEditor editor;
    QV_View_WireIn* boss = nullptr;
    QV_View_WireIn* a = nullptr;
};

}  // namespace

TEST(WireWorker, OneJobPerInputAndTheImageIsShownAfterTheNextTick) {
    NaturalCable c;
    ASSERT_TRUE(c.a->isSequenced());
    c.boss->timer();
    c.editor.host.invalidated.clear();
    c.a->requestCacheUpdate();
    c.a->requestCacheUpdate();
    EXPECT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 1u);
    EXPECT_TRUE(c.a->isCacheBusy());
    c.boss->timer();
    EXPECT_FALSE(c.invalidatedCable()) << "nothing to show while the job is queued";

    QV_WirePaintWorker::drainForTests();
    EXPECT_FALSE(c.a->isCacheBusy());
    EXPECT_TRUE(c.a->cachedImage().isCompressed());
    EXPECT_FALSE(c.a->cachedImage().getRuns().empty());
    c.boss->timer();
    EXPECT_TRUE(c.invalidatedCable());

    // The redraw paints the stored runs; later ticks leave the cable alone.
    SoftwareContext screen;
    screen.setSize(800, 600);
    c.a->drawAsOverlay(&screen);
    EXPECT_TRUE(c.a->cachedImage().isPainted());
    EXPECT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 0u) << "a valid image asks for no job";
    EXPECT_GT(screen.countNonZero(), 0);
    c.editor.host.invalidated.clear();
    c.boss->timer();
    EXPECT_FALSE(c.invalidatedCable());
}

// The image is rendered in device pixels and drawn at its size in points: four times the pixels at scale 2.
TEST(WireWorker, ImagesFollowTheEditorsScale) {
    int covered[3] = {};
    for (int scale : {1, 2}) {
        NaturalCable c;
        c.editor.host.setGUIScale(float(scale));
        c.a->requestCacheUpdate();
        QV_WirePaintWorker::drainForTests();
        SoftwareContext screen;
        screen.setScale(float(scale), 800.0f * float(scale), 600.0f * float(scale));
        screen.setSize(800 * scale, 600 * scale);
        c.a->drawAsOverlay(&screen);
        EXPECT_TRUE(c.a->cachedImage().isPainted()) << scale;
        covered[scale] = screen.countNonZero();
    }
    ASSERT_GT(covered[1], 0);
    EXPECT_NEAR(double(covered[2]) / double(covered[1]), 4.0, 0.4);
}

TEST(WireWorker, NoContextDropsTheJobAndClearsBusy) {
    NaturalCable c;
    c.editor.host.refuseContexts = true;
    c.a->cachedImage().clear();
    c.a->requestCacheUpdate();
    QV_WirePaintWorker::drainForTests();
    EXPECT_FALSE(c.a->isCacheBusy());
    EXPECT_FALSE(c.a->cachedImage().isCompressed());
}

TEST(WireWorker, ColourMapChangeDropsQueuedJobsAndClearsBusy) {
    NaturalCable c;
    c.a->requestCacheUpdate();
    c.editor.engineSetsText(kColourMap, std::string(c.a->getWireId()) + ">2");
    EXPECT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 0u);
    EXPECT_FALSE(c.a->isCacheBusy());
}

TEST(WireWorker, DestroyedInputLeavesNoJobAndEmptyPopsAreReported) {
    NaturalCable c;
    auto* lone = c.editor.input(kSlot2, 100, 100);
    c.editor.engineSets(kSlot2, 1);
    lone->requestCacheUpdate();
    c.a->requestCacheUpdate();
    ASSERT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 2u);
    delete lone;
    EXPECT_EQ(QV_WirePaintWorker::getSizeOfPaintWireJobQueue(), 1u);
    QV_WirePaintWorker::drainForTests();
    LogCapture log;
    const QV_WirePaintWorker::PaintWireJob empty = QV_WirePaintWorker::popPaintWireJob();
    EXPECT_EQ(empty.input, nullptr);
    EXPECT_TRUE(log.contains("Error! the queue is empty. please check this using getSizeOfPaintWireJobQueue"));
}

}  // namespace WireWorkerTests

}  // namespace WireFixtures
