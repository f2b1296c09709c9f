// The audio thread reads current preference values while the main thread changes them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/VoxarumFrame/Preferences/PreferencesAudioStore.h"
#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"

namespace {

TEST(PreferencesAudioThreads, ReadersSeeOneOfTheValueObjects) {
    ScopedStore store(makeDescription("Threads"));
    ASSERT_NE(store.get(), nullptr);
    AudioPrefEnum* yes = ShortModuleName::value("YES");
    AudioPrefEnum* no = ShortModuleName::value("NO");
    // Fill the sibling lists before the reader starts: filling is the main thread's first-use work.
    ASSERT_EQ(store->setPreferenceValue("ShortModuleName", "YES"), yes);
    size_t index = 0;
    while (store->getItems()[index].load()->getKey() != "ShortModuleName") ++index;

    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    long seen[2] = {};
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            AudioPrefEnum* value = store->getItems()[index].load(std::memory_order_acquire);
            if (value == yes || value == no) ++seen[value->number];
            else ADD_FAILURE() << "unexpected value object";
            reads.fetch_add(1, std::memory_order_release);
        }
    });
    // Every thousand changes wait for a read, so reads and changes overlap however the threads are scheduled.
    for (int i = 0; i < 20000; ++i) {
        if (i % 1000 == 0)
            for (const long before = reads.load(std::memory_order_acquire);
                 reads.load(std::memory_order_acquire) == before;)
                std::this_thread::yield();
        store->setPreferenceValue("ShortModuleName", i % 2 ? "YES" : "NO");
    }
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_GT(seen[0] + seen[1], 0);
    EXPECT_EQ(store->findItem("ShortModuleName"), yes);
}

}  // namespace
