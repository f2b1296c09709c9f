// Layer requests from other threads against the real view manager's GUI-thread check: threads only queue, the
// timer (on the thread that made the editor) applies them in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/QV_View/Controls/Panes/PaneFixture.h"

using PaneEditor = PaneFixture::Editor;

namespace {

// Records every layer the pane switches to, through its layer-changed broadcasts.
struct LayerLog : QV_View_Pane {
    using QV_View_Pane::QV_View_Pane;
    // The layer is noted before the base class forwards the broadcast, so the log keeps the order
    // in which the pane sent them.
    int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kLayerChanged) shown.push_back(argument);
        return QV_View_Pane::sendToRegistry(mask, type, argument, data);
    }
    std::vector<int> shown;
};

}  // namespace

// The producer is joined before the first tick, so nothing drains the queue while it fills: values
// 0 to 31 go in twice, and the last request (i = 64, layer 0) finds all 64 cells taken.
TEST(PaneRequestRing, RequestsBetweenTwoTicksAreAppliedInOrderAndTheSixtyFifthIsDropped) {
    PaneEditor editor;
    LayerLog pane(&editor.host, {0, 0, 100, 100});
    for (int layer = 1; layer < 32; ++layer) pane.setProperty("layer", layer, "x");
    std::thread producer([&] {
        for (int i = 0; i < 65; ++i) {
            const float value = float(i % 32);
            pane.setParameterValue(0, &value);
        }
    });
    producer.join();
    EXPECT_TRUE(pane.shown.empty());
    pane.timer();
    ASSERT_EQ(pane.shown.size(), 64u);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(pane.shown[size_t(i)], i % 32) << i;
    pane.shown.clear();
    // A second tick must find nothing, which proves the first one took the requests out rather
    // than replaying them.
    pane.timer();
    EXPECT_TRUE(pane.shown.empty());
}

TEST(PaneRequestRing, FourProducersInterleavedWithTicksLoseNothingWhileTheRingHasRoom) {
    PaneEditor editor;
    LayerLog pane(&editor.host, {0, 0, 100, 100});
    for (int layer = 1; layer < 32; ++layer) pane.setProperty("layer", layer, "x");
    constexpr int kProducers = 4;
    constexpr int kEach = 1000;
    // Each producer waits until its previous request was taken, so the ring (64 cells) never fills.
    std::atomic<int> taken{0};
    std::atomic<int> sent{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                while (sent.load() - taken.load() >= 8 * kProducers) std::this_thread::yield();
                // Each producer owns eight layers, so the layer alone tells who sent it and at
                // which step. Producer 2 at i = 11 sends 2 * 8 + 3 = 19, read back as 19 / 8 = 2
                // and 19 % 8 = 3.
                const float value = float(p * 8 + (i % 8));
                pane.setParameterValue(0, &value);
                sent.fetch_add(1);
            }
        });
    std::vector<int> perProducer(kProducers, 0);
    // Starting at -1 makes step 0 the first one expected from each producer.
    std::vector<int> lastSeen(kProducers, -1);
    bool inOrder = true;
    while (taken.load() < kProducers * kEach) {
        pane.shown.clear();
        pane.timer();
        for (int layer : pane.shown) {
            const int p = layer / 8;
            const int step = layer % 8;
            if (step != (lastSeen[size_t(p)] + 1) % 8) inOrder = false;
            lastSeen[size_t(p)] = step;
            ++perProducer[size_t(p)];
        }
        // Counted only after the tick has emptied the cells; this is what lets waiting producers
        // go on.
        taken.fetch_add(int(pane.shown.size()));
        if (pane.shown.empty()) std::this_thread::yield();
    }
    for (std::thread& producer : producers) producer.join();
    EXPECT_TRUE(inOrder);
    for (int count : perProducer) EXPECT_EQ(count, kEach);
}
