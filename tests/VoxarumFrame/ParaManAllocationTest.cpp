// The audio-thread paths of the parameter core (sets from host automation, the processing function with glides
// and meta offsets, the meter poll) must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "ParaManTestSupport.h"

namespace {
// Replaces the global allocation functions so that heap requests are counted while gCounting is
// on. The test engages an engine first, counts one deliberate 64-byte allocation to prove the hook
// works, zeroes the counter and then runs 200 rounds of sets, processing and meter polls. One
// allocation anywhere in those rounds makes the final count non-zero.
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
}  // namespace

void* operator new(size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory and throw, so a zero
    // size asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

TEST(ParaManAllocation, SetsAndProcessingUseNoHeap) {
    CoreEngine engine(2, 2, 1);
    engine.addModule("Src: Sources", std::vector<QV_ParameterInfo>{}, 3);
    engine.addModule("Mod: Module",
                     std::vector<QV_ParameterInfo>{
                         floatRecord("Gld", "Glide", 0, 100, 0, QV_ParamFlag::k_smoothed | QV_ParamFlag::k_assignable),
                         intRecord("Int", "Integer", 0, 10, 0),
                         intRecord("Sel", "Selector", 0, 0, 0, QV_ParamFlag::k_modSource),
                     });
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t glide = engine.idOf("Mod", "Gld");
    int32_t xy = engine.idOf("PCore", "X_1");
    // Puts the glide in a target slot of the first XY axis, so moving X_1 in the loop acts on the
    // parameter that is also gliding.
    core.setParam(engine.idOf("PCore", "MT11"), 1, float(glide));

    gCounting = true;
    ::operator delete(::operator new(64));
    gCounting = false;
    ASSERT_EQ(gAllocations.load(), 1) << "the counter does not see allocations";

    gAllocations = 0;
    gCounting = true;
    for (int call = 0; call < 200; ++call) {
        core.setParam(glide, 0, float(call % 100));
        core.setParam(engine.idOf("Mod", "Int"), 0, float(call % 10));
        // Src offers three sources, so the values 0 to 3 cover "none" and each source.
        core.setParam(engine.idOf("Mod", "Sel"), 0, float(call % 4));
        core.setParam(xy, 0, float(call % 50));
        engine.step();
        core.pollWatchedMeters(64);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
}
