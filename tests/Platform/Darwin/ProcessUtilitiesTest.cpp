// The process utilities checked against what Linux itself reports.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "VoxarumFrame/Base/QV_ProcessUtilities.h"

namespace {
// Linux keeps at most 15 bytes and a terminator, so 64 is ample. The zeroed buffer yields an empty
// name if the call fails.
std::string currentThreadName() {
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}
}  // namespace

TEST(ProcessUtilities, AbsoluteTimeCountsNanosecondsForward) {
    const uint64_t before = QV_STD::absoluteTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const uint64_t after = QV_STD::absoluteTime();
    // A sleep lasts at least as long as asked but may run over, so only the lower bound of 3 ms,
    // 3000000 ns, can be checked.
    EXPECT_GE(after - before, 3000000u);
}

TEST(ProcessUtilities, ProcessIDIsThisProcess) { EXPECT_EQ(QV_STD::processID(), int(getpid())); }

TEST(ProcessUtilities, ThreadNamesAreCutToWhatLinuxKeeps) {
    struct Case {
        const char* name;
        int result;
        std::string kept;
    };
    // The limit is 15 bytes, not characters. In the case with the two-byte character, its bytes
    // would be the 15th and 16th, so the cut comes after 14.
    const Case cases[] = {
        {"short", 0, "short"},
        {"com.vost.Pindra3.image-loader", 0, "com.vost.Pindra"},
        {"Quenlo WireCacheUpdater", 0, "Quenlo WireCach"},
        {"abcdefghijklmn\xC3\xA9z", 0, "abcdefghijklmn"},  // a two-byte character would straddle the limit
        {nullptr, EINVAL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        std::string mainName = currentThreadName();
        int result = -1;
        std::string kept;
        // Each name is set on a thread of its own, and the join makes both results readable here
        // without a lock.
        std::thread([&] {
            result = QV_STD::setThreadName(c.name);
            kept = currentThreadName();
        }).join();
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(kept, c.kept);
        }
        EXPECT_EQ(currentThreadName(), mainName);  // only the calling thread is named
    }
}
