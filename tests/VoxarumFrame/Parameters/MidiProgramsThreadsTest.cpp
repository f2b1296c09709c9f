// Program changes on an audio thread while the main thread rebuilds the MIDI banks.
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <optional>
#include <thread>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "tests/VoxarumFrame/Parameters/ParameterAccessSupport.h"
#include "tests/VoxarumFrame/Parameters/PresetFileBytes.h"

namespace {

namespace fs = boost::filesystem;

void declare(ParamCore& core) {
    core.add("Osc", QV_ParameterInfo::make("Vol", "Volume", QV_ParamStyle::k_float, 0, 0, 1, 0.5f));
}

TEST(MidiProgramsThreads, SelectionsReadEitherListWhileBanksAreRebuilt) {
    FreshInstanceRecords records;
    ParamAudioMan man(declare);
    man.engage();
    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, 25, 1, &man.info, 0);
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    int32_t length = 0;
    const char* text = man.getStateInfo(&length, false);
    const std::string state(text, size_t(length));
    for (const char* name : {"a.kfp", "b.kfp", "c.kfp"}) PresetFileBytes::write((*folder / name).string(), state);

    man.createMidiPrograms();
    // The selections only count their snapshots: what races here is the bank list, not the test core's values.
    man.core->applySnapshots = false;
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::atomic<int> reads{0};
    std::thread audio([&] {
        char name[64];
        while (!done.load()) {
            if (man.setMidiProgram(1, name)) ++found;
            ++reads;
        }
    });
    // Each rebuild waits for a read after the one before, however the threads are scheduled: reads and rebuilds
    // overlap on any machine, and the last read comes after the last rebuild.
    auto waitForARead = [&reads] {
        const int before = reads.load();
        while (reads.load() == before) std::this_thread::yield();
    };
    for (int i = 0; i < 20; ++i) {
        waitForARead();
        man.createMidiPrograms();
    }
    waitForARead();
    waitForARead();
    done = true;
    audio.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(found.load(), man.core->snapshotsApplied.load());
    fs::remove_all(*folder);
}

}  // namespace
