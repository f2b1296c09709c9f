// Writers on several threads queue events while the render thread swaps, sorts and delivers them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"

namespace {

constexpr int32_t kWriters = 2;
constexpr int32_t kEventsPerWriter = 1500;
constexpr int32_t kBlock = 512;

// Records what the render thread delivers; it only ever runs on that thread.
class DeliveryLog : public QV_MidiEventChain {
public:
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override {
        deliveries.push_back({block, chunkStart + timestamp, event.id, int32_t(event.field1)});
        return true;
    }
    struct Delivery {
        int32_t block, position, writer, sequence;
    };
    std::vector<Delivery> deliveries;
    int32_t block = 0;
    int32_t chunkStart = 0;
};

TEST(EventQueueThreads, EveryEventIsDeliveredOnceInOrder) {
    OwnedProcessBlock processBlock;
    DeliveryLog log;
    EventsAudioMan audioMan;
    audioMan.processBlock = processBlock.block;
    audioMan.nextEventLink = &log;

    std::atomic<bool> go{false};
    std::atomic<int32_t> writersDone{0};
    std::vector<std::thread> writers;
    for (int32_t w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            while (!go.load()) std::this_thread::yield();
            // Stamps stay inside one block (with the offset of 7), so no event is carried over.
            for (int32_t i = 0; i < kEventsPerWriter; ++i) {
                audioMan.queueEvent(QVET_Controller, w, (i * 97) % 400, float(i), 0.5f);
                if (i % 64 == 0) std::this_thread::yield();
            }
            writersDone.fetch_add(1);
        });
    }
    std::thread render([&] {
        go = true;
        bool last = false;
        while (!last) {
            last = writersDone.load() == kWriters;  // one more block after the writers finished
            audioMan.handOverEvents();
            for (int32_t start = 0; start < kBlock; start += 64) {
                processBlock->advanceChunk(64);
                log.chunkStart = start;
                audioMan.deliverEvents(uint32_t(start), uint32_t(start + 64));
                processBlock->endChunk();
            }
            audioMan.requeueEvents(kBlock);
            ++log.block;
        }
    });
    for (std::thread& writer : writers) writer.join();
    render.join();

    std::vector<std::vector<int32_t>> seen(kWriters, std::vector<int32_t>(kEventsPerWriter, 0));
    for (size_t k = 0; k < log.deliveries.size(); ++k) {
        const DeliveryLog::Delivery& d = log.deliveries[k];
        ASSERT_GE(d.writer, 0);
        ASSERT_LT(d.writer, kWriters);
        ++seen[d.writer][d.sequence];
        ASSERT_EQ(d.position, (d.sequence * 97) % 400 + QV_AudioManEvents::kEventOffset);
        if (k == 0 || log.deliveries[k - 1].block != d.block) continue;
        const DeliveryLog::Delivery& before = log.deliveries[k - 1];
        ASSERT_LE(before.position, d.position);
        // Equal stamps keep queue order; one writer's events are queued in sequence.
        if (before.position == d.position && before.writer == d.writer) {
            ASSERT_LT(before.sequence, d.sequence);
        }
    }
    for (int32_t w = 0; w < kWriters; ++w)
        for (int32_t i = 0; i < kEventsPerWriter; ++i) ASSERT_EQ(seen[w][i], 1) << w << " " << i;
}

}  // namespace
