/*
 * Runs the log from many threads at once and then checks totals that hold however the threads
 * interleave. One test counts what reaches a sink, one has two open files rotate on a single path,
 * and one drains audio threads' messages while they are still being logged. Each joins its threads
 * before it reads any result. The log's state, the sink and the environment are process-wide, so
 * the tests that change them reset the log once the new set-up is in place, and again when they
 * finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/DesktopFolder.h"
#include "VoxarumFrame/Base/QV_LogAudioThread.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_LogFile.h"
#include "support/TempFolder.h"

namespace {
// Several threads add to this at once. Relaxed order is enough, since only the total matters and
// it is read after the joins.
std::atomic<int> gPieces{0};
void countPiece(void*, const char*) { gPieces.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

TEST(LogThreads, CapAndSetUpHoldUnderConcurrentLogging) {
    // The set-up reports its steps on the standard error only when the log is asked for there.
    setenv("PINDRA3_LOG_TO_STDERR", "1", 1);
    TempFolder desktop;
    // With the marker folder present but no desktop file, the set-up reports "no deskTopFile
    // found", the line counted below.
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
    unsetenv("PINDRA3_LOG_TO_STDERR");

    // 8 threads log 15000 messages each, 120000 in all, so the cap must hold back the rest, and a
    // racy count would miss this exact number.
    EXPECT_EQ(gPieces.load(), 100001);
    // First and last match agree when the report stands once, but also when it is absent, so the
    // next check is needed too. Two threads both doing the set-up would report twice.
    EXPECT_EQ(err.find("no deskTopFile found"), err.rfind("no deskTopFile found"));
    EXPECT_NE(err.find("no deskTopFile found"), std::string::npos);
}

namespace LogThreadsTests {

namespace {
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

// Threads of two processes (two files open on one path) write lines past the limit again and again: every line
// reaches a file whole, the files stay bounded, and the rotation keeps one older file.
TEST(LogThreads, ARotatingFileStaysBoundedAndKeepsItsLinesWhole) {
    TempFolder folder;
    const std::string path = folder.file("Pindra3.log");
    constexpr uint64_t kLimit = 4096;
    QV_STD::logging::LogFile first, second;
    ASSERT_TRUE(first.openAppending(path.c_str(), kLimit));
    ASSERT_TRUE(second.openAppending(path.c_str(), kLimit));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Odd threads share one file object and even threads the other, so writes compete both
            // within an object and between the two.
            QV_STD::logging::LogFile& file = t % 2 ? first : second;
            for (int i = 0; i < 2000; ++i) {
                const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
                file.write(line.data(), line.size());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::regex whole("thread [0-7] line [0-9]+");
    for (const std::string& name : {path, path + ".1"}) {
        SCOPED_TRACE(name);
        const std::string text = fileText(name);
        // The threads write about 295000 bytes, some 72 times the limit, so rotation happens
        // repeatedly. Lines dropped with older files are not missed here; only size and wholeness
        // are checked.
        EXPECT_LE(text.size(), 2 * kLimit);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, whole)) << line;
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

// Audio threads log while another thread writes their messages out: each message reaches the file whole, once, or
// is counted among those left out when the ring was full.
TEST(LogThreads, AudioThreadsMessagesAreWrittenOnceOrCounted) {
    TempFolder state;
    const char* const root = std::getenv("VOXARUM_ROOT");
    // Copied, because the pointer from getenv may not outlive the change to the environment.
    const std::string savedRoot = root ? root : "";
    unsetenv("VOXARUM_ROOT");
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    QV_STD::resetLogForTesting();
    QV_STD::printMessage("start");

    constexpr int kThreads = 4, kMessages = 500;
    // Falls to 0 once every audio thread has logged its last message, which ends the flushing
    // loop.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> audio;
    for (int t = 0; t < kThreads; ++t) {
        audio.emplace_back([&, t] {
            const QV_STD::AudioThreadLogScope scope;
            for (int i = 0; i < kMessages; ++i) QV_STD::printMessage("audio %d message %d", t, i);
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0) QV_STD::flushAudioThreadLog();
    for (std::thread& thread : audio) thread.join();
    // The loop may end with messages logged after its last flush; this writes them before the log
    // is reset.
    QV_STD::flushAudioThreadLog();
    QV_STD::resetLogForTesting();
    unsetenv("XDG_STATE_HOME");
    if (!savedRoot.empty()) setenv("VOXARUM_ROOT", savedRoot.c_str(), 1);

    std::istringstream lines(fileText(state.file("Pindra3/Pindra3.log")));
    const std::regex message("audio ([0-3]) message ([0-9]+)");
    const std::regex leftOut("NOTE: ([0-9]+) log lines of the audio thread were left out");
    std::set<std::string> seen;
    int written = 0, counted = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, message)) {
            ++written;
            EXPECT_TRUE(seen.insert(line).second) << line << " twice";
        } else if (std::regex_match(line, match, leftOut)) {
            // The ring can fill more than once, so there may be several notes and their numbers
            // are added up.
            counted += std::stoi(match[1]);
        } else {
            EXPECT_EQ(line, "start");
        }
    }
    EXPECT_EQ(written + counted, kThreads * kMessages);
    EXPECT_GT(written, 0);
}

}  // namespace LogThreadsTests
