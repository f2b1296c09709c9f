// The audio thread reads assignments through snapshots while the main thread re-reads and edits the map: every
// snapshot must show one whole state, never a mix of two.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "support/LogCapture.h"

using namespace PreferenceFixtures;

namespace {

// count lines that all use one controller number.
std::string linesFor(int controller, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "1:" + std::to_string(controller) + "=OSC1:Pitch, normal, " + std::to_string(i % 100) +
                ", Continuous7bit, No\n";
    return text;
}

constexpr int kLearnedController = 99;

// Whole: the records of one text, in order, followed only by learned records.
bool isWhole(const MidiAssignMap::Snapshot& snapshot) {
    const int count = snapshot.numberOfAssigns();
    if (count == 0) return true;
    const int controller = snapshot.assigns()[0].controller;
    const int expected = controller == 10 ? 300 : controller == 20 ? 700 : -1;
    if (count < expected) return false;
    for (int i = 0; i < count; ++i) {
        const MidiAssignRecord& record = snapshot.assigns()[i];
        const bool fits = i < expected ? record.controller == controller && record.page == i % 100
                                       : record.controller == kLearnedController;
        if (!fits) return false;
    }
    return true;
}

}  // namespace

TEST(MidiAssignSnapshot, ReadersSeeWholeStatesWhileTheMainThreadRereads) {
    LogCapture quiet;
    FakeParameterProvider provider = makeSynthProvider();
    MidiAssignMap map;
    const std::string first = linesFor(10, 300);
    const std::string second = linesFor(20, 700);
    map.parseText(first.c_str(), &provider);

    std::atomic<bool> done{false};
    std::atomic<int> broken{0};
    std::atomic<int> reads{0};
    std::atomic<int> learned{0};
    std::thread audio([&] {
        while (!done.load()) {
            {
                MidiAssignMap::Snapshot snapshot(map);
                if (!isWhole(snapshot)) broken.fetch_add(1);
                reads.fetch_add(1);
            }
            // Learning never blocks: without the lock it is simply tried again later.
            MidiAssignMap::Edit edit(map, std::try_to_lock);
            if (edit.ownsLock() && map.getNumberOfMIDIassigns() < 1000) {
                map.addAssign({1, kLearnedController, 0, 1, 0, 2, 0, 0});
                learned.fetch_add(1);
            }
        }
    });
    for (int round = 0; round < 200 || reads.load() < 200; ++round) {
        map.parseText((round % 2 ? first : second).c_str(), &provider);
        map.removeAssign(-5);
    }
    // With the main thread's edits over, the next try to learn takes the lock, however the threads ran before.
    while (learned.load() == 0) std::this_thread::yield();
    done.store(true);
    audio.join();

    EXPECT_EQ(broken.load(), 0);
    EXPECT_GT(learned.load(), 0);
    MidiAssignMap::Snapshot last(map);
    EXPECT_EQ(last.numberOfAssigns(), map.getNumberOfMIDIassigns());
}

TEST(MidiAssignSnapshot, APublicationThatWouldDisturbAReaderWaitsForALaterOne) {
    MidiAssignMap map;
    std::optional<MidiAssignMap::Snapshot> held;
    held.emplace(map);  // a reader still on the first copy
    {
        MidiAssignMap::Edit edit(map);
        map.addAssign({1, 1, 0});
    }
    std::thread audio([&] {
        MidiAssignMap::Edit edit(map, std::try_to_lock);
        ASSERT_TRUE(edit.ownsLock());
        // Publishing would overwrite the copy `held` reads, so the edit ends without publishing or waiting.
        map.addAssign({1, 2, 0});
    });
    audio.join();
    EXPECT_EQ(held->numberOfAssigns(), 0);
    EXPECT_EQ(MidiAssignMap::Snapshot(map).numberOfAssigns(), 1);
    held.reset();
    EXPECT_EQ(MidiAssignMap::Snapshot(map).numberOfAssigns(), 2) << "published by the next reader";
}
