// Damaged states loaded on the main thread while the audio thread renders: every one is refused, and the output
// is the same, sample for sample, as a render during which nothing was loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/Projects/Talvin3/Product/DamagedPatchSupport.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "tests/Projects/Talvin3/Product/LockedLogCapture.h"

namespace {

using DamagedStateThreads = ProductFixture;

TEST_F(DamagedStateThreads, RefusedLoadsDuringRenderingLeaveTheOutputUntouched) {
    const auto damaged = damagedDefaultPatches();
    auto play = [&](bool loadMeanwhile) {
        LockedLogCapture log;  // both threads write to the log
        host = std::make_unique<OfflineHost>(kRate, kBlock);
        host->loadDefaultPatch();
        host->noteOn(60, 100);
        host->noteOn(67, 90);
        std::vector<float> out;
        out.reserve(size_t(kBlock) * 2 * 300);
        std::atomic<bool> rendering{true};
        std::thread audio([&] {
            float l[kBlock], r[kBlock];
            for (int block = 0; block < 300; ++block) {
                host->render(l, r);
                out.insert(out.end(), l, l + kBlock);
                out.insert(out.end(), r, r + kBlock);
            }
            rendering.store(false, std::memory_order_release);
        });
        int refused = 0, attempts = 0;
        for (size_t i = 0; loadMeanwhile && (rendering.load(std::memory_order_acquire) || attempts == 0); ++i) {
            const std::string& text = damaged[i % damaged.size()].second;
            refused += host->engine().setStateInfo(text.data(), int32_t(text.size()), 1) ? 0 : 1;
            ++attempts;
        }
        audio.join();
        EXPECT_EQ(refused, attempts);
        return out;
    };
    const std::vector<float> quiet = play(false);
    const std::vector<float> disturbed = play(true);
    ASSERT_EQ(quiet.size(), disturbed.size());
    EXPECT_TRUE(quiet == disturbed);
}

}  // namespace
