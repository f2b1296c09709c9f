#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/DesktopFolder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/TempFolder.h"

namespace {
std::atomic<int> gPieces{0};
void countPiece(void*, const char*) { gPieces.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

TEST(LogThreads, CapAndSetUpHoldUnderConcurrentLogging) {
    TempFolder desktop;
    std::filesystem::create_directory(desktop.file("vost-log"));
    Platform::Foundation::setDesktopFolderForTesting(desktop.path().c_str());
    QV_STD::resetLogForTesting();
    QV_STD::setLogSink(&countPiece, nullptr);

    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 15000; ++i) QV_STD::printMessage("m %d\n", i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::string err = testing::internal::GetCapturedStderr();

    QV_STD::setLogSink(nullptr, nullptr);
    QV_STD::resetLogForTesting();
    Platform::Foundation::setDesktopFolderForTesting(nullptr);

    EXPECT_EQ(gPieces.load(), 100001);
    EXPECT_EQ(err.find("no deskTopFile found"), err.rfind("no deskTopFile found"));
    EXPECT_NE(err.find("no deskTopFile found"), std::string::npos);
}
