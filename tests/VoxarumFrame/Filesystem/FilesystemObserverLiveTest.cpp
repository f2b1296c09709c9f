/*
 * Runs the observer on the real file system through the main run loop, with no fake back end in
 * between. The test writes into a watched folder and pumps the loop until the listener has
 * recorded the end of a batch. It then stops the observer and checks that the loop holds no
 * descriptor or timer any more and that later writes go unreported.
 */
#include <gtest/gtest.h>

#include "Platform/CoreFoundation/RunLoop.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/VoxarumFrame/Filesystem/ObserverFixtures.h"
#include "support/TempFolder.h"

namespace FilesystemObserverLiveTests {

namespace fs = boost::filesystem;
using ObserverFixtures::RecordingListener;

namespace {

// Pumps the main loop until the listener has seen a call ending the batch, or the time is up.
bool pumpUntilBatch(RecordingListener& listener, double seconds) {
    auto& loop = Platform::CoreFoundation::RunLoop::main();
    auto deadline = loop.now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
    while (loop.now() < deadline) {
        loop.runFor(0.01);
        // The prefix check accepts both "end" and "end rescan" as the close of a batch.
        if (!listener.calls.empty() && listener.calls.back().rfind("end", 0) == 0) return true;
    }
    return false;
}

TEST(ObserverLive, ANewFileInAWatchedFolderReachesTheListener) {
    TempFolder temp;
    fs::path root = fs::canonical(temp.path());
    const double latency = 0.2;
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> observer(
        QV_FilesystemObserver::FSEventObserver::create(false, latency));
    RecordingListener listener;
    observer->addListener(&listener);
    ASSERT_TRUE(observer->observe(root));
    EXPECT_EQ(Platform::CoreFoundation::RunLoop::main().descriptorCount(), 1u);

    FileFixtures::writeFile(root / "sub" / "preset.kfp", "data");
    ASSERT_TRUE(pumpUntilBatch(listener, latency + 0.5));
    EXPECT_NE(std::find(listener.calls.begin(), listener.calls.end(),
                        "created file " + (root / "sub" / "preset.kfp").string()),
              listener.calls.end());

    observer->stop();
    EXPECT_EQ(Platform::CoreFoundation::RunLoop::main().descriptorCount(), 0u);
    EXPECT_EQ(Platform::CoreFoundation::RunLoop::main().timerCount(), 0u);
    // The recorded "end" has to go, or the pump below would return true at once without any new
    // batch.
    listener.calls.clear();
    FileFixtures::writeFile(root / "later.kfp", "data");
    EXPECT_FALSE(pumpUntilBatch(listener, 0.3));
}

}  // namespace

}  // namespace FilesystemObserverLiveTests
