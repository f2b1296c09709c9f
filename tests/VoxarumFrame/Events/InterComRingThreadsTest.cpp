#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "tests/Projects/Talvin3/Product/LockedLogCapture.h"

// Posters on several threads against an editor that polls under the ring mutex: every message taken is whole,
// each poster's messages arrive in its own order, and every message is either taken once or dropped (and
// logged) by a post to a full ring.
TEST(InterComRingThreads, PostersAndPollerShareOneMutex) {
    LockedLogCapture log;  // a full ring logs from the posting threads
    QV_InterComRing ringA(64, 512), ringB(64, 512);
    constexpr int kPosters = 3, kMessages = 2000;
    std::atomic<int> running{kPosters};
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t) {
        posters.emplace_back([&, t] {
            QV_InterComRing& ring = t == 0 ? ringB : ringA;
            for (int i = 0; i < kMessages; ++i) {
                std::string payload = std::to_string(t) + ":" + std::to_string(i);
                ring.post("ViewMan", "COUNT", payload.c_str());
            }
            running.fetch_sub(1);
        });
    }

    int last[kPosters] = {-1, -1, -1};
    int taken = 0;
    auto drain = [&](QV_InterComRing& ring) {
        std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
        while (ring.pendingCount > 0) {
            const char* text = ring.take();
            ASSERT_NE(text, nullptr);
            QV_InterComRing::AddresseeSlots to;
            char subject[32], payload[512];
            ASSERT_EQ(QV_InterComRing::parseMessage(to, subject, payload, text, 512), 1);
            ASSERT_STREQ(subject, "COUNT");
            int poster = payload[0] - '0';
            int number = std::atoi(std::strchr(payload, ':') + 1);
            ASSERT_GT(number, last[poster]);
            last[poster] = number;
            ++taken;
        }
    };
    while (running.load() > 0) {
        drain(ringA);
        drain(ringB);
        std::this_thread::yield();
    }
    for (std::thread& t : posters) t.join();
    drain(ringA);
    drain(ringB);
    EXPECT_EQ(size_t(taken) + log.count("Too many messages queued"), size_t(kPosters * kMessages));
    EXPECT_GE(taken, 63);
}
