// Host automation reaches setParameterValue on the audio thread: it must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "VoxarumFrame/EngineParameterAccess.h"
#include "VoxarumFrame/QV_InstanceRecs.h"

namespace {
// Counts heap requests through replaced global allocation functions while gCounting is on. The
// test engages a manager and looks up its parameter before counting, proves the hook with one
// deliberate allocation, then writes the parameter 200 times in plain and normalized form and
// expects a count of zero.
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
}  // namespace

void* operator new(size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

TEST(ParameterAccessAllocation, SetParameterValueUsesNoHeap) {
    QV_InstanceRecs::releaseAll();
    {
        // The inner block destroys the manager before the instance records are released again.
        EngineParamAudioMan man;
        man.engage();
        QV_ParameterInfo* record = man.findParameter("Osc", "P3");
        ASSERT_NE(record, nullptr);
        const int32_t id = record->ParamID;

        gCounting = true;
        ::operator delete(::operator new(64));
        gCounting = false;
        ASSERT_EQ(gAllocations.load(), 1) << "the counter does not see allocations";

        // Drops the one probe allocation, so the final count can be compared with zero.
        gAllocations = 0;
        gCounting = true;
        for (int i = 0; i < 200; ++i) {
            man.setParameterValue(id, false, float(i % 10));
            man.setParameterValueNormalized(id, false, float(i % 7) / 7.0f);
        }
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0);
        // The normalized write comes last in each round: 199 % 7 is 3, and 3/7 of the range 0 to
        // 10 is about 4.29.
        EXPECT_FLOAT_EQ(man.getParameterValue(id, false), 10.0f * float(199 % 7) / 7.0f);
    }
    QV_InstanceRecs::releaseAll();
}
