// A block of fresh pages holds no memory until it is made resident, then every page of it; asked for from another
// thread (as the audio thread asks), the helper thread makes it so while the asking thread goes on.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "VoxarumFrame/Circuits/QV_ResidentBlock.h"

namespace {

constexpr size_t kBytes = 8 << 20;

// Pages of the block's whole pages (its first and last may share theirs with other memory) that are resident.
size_t residentPages(const QV_ResidentBlock& block, size_t* pages) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block.floats()) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block.floats()) + block.size()) & ~(page - 1);
    *pages = (end - start) / page;
    std::vector<unsigned char> present(*pages);
    if (mincore(reinterpret_cast<void*>(start), end - start, present.data()) != 0) return 0;
    size_t count = 0;
    for (unsigned char flags : present) count += flags & 1;
    return count;
}

// ThreadSanitizer's allocator writes a zeroed allocation's zeros itself, so that its fresh blocks come resident: that
// a block holds no page before it is made resident is seen only under the system's allocator (and AddressSanitizer's).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RESIDENT_BLOCK_ALLOCATOR_WRITES_ZEROS 1
#endif
#endif
#ifdef RESIDENT_BLOCK_ALLOCATOR_WRITES_ZEROS
constexpr bool kFreshPagesSeen = false;
#else
constexpr bool kFreshPagesSeen = true;
#endif

void expectNoPageResident(const QV_ResidentBlock& block) {
    size_t pages = 0;
    const size_t resident = residentPages(block, &pages);
    if (kFreshPagesSeen) EXPECT_EQ(0u, resident);
}

bool allZero(const QV_ResidentBlock& block) {
    for (size_t i = 0; i < block.size() / sizeof(float); ++i)
        if (block.floats()[i] != 0.0f) return false;
    return true;
}

TEST(ResidentBlock, HoldsNoPageUntilItIsMadeResident) {
    QV_ResidentBlock block;
    EXPECT_FALSE(block.isResident());
    block.allocate(kBytes);
    ASSERT_NE(nullptr, block.floats());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block.floats()) & 15);
    expectNoPageResident(block);
    size_t pages = 0;
    EXPECT_FALSE(block.isResident());

    block.makeResident();
    EXPECT_TRUE(block.isResident());
    EXPECT_EQ(pages, residentPages(block, &pages));
    EXPECT_TRUE(allZero(block));

    // Resized, memory in use stays ready; the same size keeps the block.
    float* const kept = block.floats();
    EXPECT_FALSE(block.resize(kBytes));
    EXPECT_EQ(kept, block.floats());
    EXPECT_TRUE(block.resize(kBytes / 2));
    EXPECT_TRUE(block.isResident());
    EXPECT_EQ(pages, residentPages(block, &pages));
    // A new block comes fresh.
    block.allocate(kBytes);
    EXPECT_FALSE(block.isResident());
    expectNoPageResident(block);
    block.release();
    EXPECT_EQ(nullptr, block.floats());
    EXPECT_FALSE(block.isResident());
}

TEST(ResidentBlock, TheHelperThreadMakesItResidentWhenAskedFromAnotherThread) {
    QV_ResidentBlock blocks[3];
    for (QV_ResidentBlock& block : blocks) block.allocate(kBytes);
    std::atomic<bool> asked{false};
    std::thread audio([&] {
        blocks[0].requestResident();
        blocks[2].requestResident();
        blocks[2].requestResident();  // once is enough; again changes nothing
        asked = true;
    });
    audio.join();
    ASSERT_TRUE(asked);
    // Bounded only so that a helper that never comes fails instead of hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(blocks[0].isResident() && blocks[2].isResident()) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    size_t pages = 0;
    for (int i : {0, 2}) {
        EXPECT_TRUE(blocks[i].isResident()) << i;
        EXPECT_EQ(pages, residentPages(blocks[i], &pages)) << i;
        EXPECT_TRUE(allZero(blocks[i]));
    }
    EXPECT_FALSE(blocks[1].isResident());
    expectNoPageResident(blocks[1]);
}

}  // namespace
