// The software renderer: fills, many small polygons and strokes, with the heap allocations per operation after
// warm-up counted (they must be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "QV_View/Drawing/QV_Context.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace ContextBenches {

namespace {

// Raised by the replaced global operator new at the end of the file, so it counts allocations of
// the whole program, not just the renderer's. It is atomic because several threads may allocate.
std::atomic<long> heapAllocations{0};

class BenchContext : public QV_Context {
public:
    bool hasTarget() override { return true; }
};

// Turns a total into a rate: 30 allocations over 10 iterations are reported as 3. With no
// iterations it divides by 1, which avoids 0 / 0.
void report(benchmark::State& state, long allocations) {
    state.counters["allocations_per_iteration"] =
        benchmark::Counter(double(allocations) / double(state.iterations() ? state.iterations() : 1));
}

void BM_FillCircleRadius50(benchmark::State& state) {
    BenchContext c;
    c.setSize(512, 512);
    c.setColour(0x3366CCFFu);
    // The first fill runs before the counter is read, so buffers that grow on first use aren't
    // charged to the loop.
    c.fillCircle({256, 256}, 50);
    const long before = heapAllocations.load();
    for (auto _ : state) {
        c.fillCircle({256, 256}, 50);
        benchmark::DoNotOptimize(c.getPixels());
    }
    report(state, heapAllocations.load() - before);
}
BENCHMARK(BM_FillCircleRadius50);

void BM_TenThousandTriangles(benchmark::State& state) {
    BenchContext c;
    c.setSize(1024, 768);
    // A fixed seed gives the same triangles in each run with the same standard library. The braced
    // initialisers below evaluate left to right, so the order of the draws is fixed too.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f), d(-32.0f, 32.0f);
    std::vector<std::vector<vec2>> triangles(10000);
    std::vector<uint32_t> colours(10000);
    for (size_t i = 0; i < triangles.size(); ++i) {
        const vec2 p{x(random), y(random)};
        triangles[i] = {p, {p.x + d(random), p.y + d(random)}, {p.x + d(random), p.y + d(random)}};
        // Setting bit 7 keeps the low byte at 128 or more: 0x12345601 becomes 0x12345681.
        colours[i] = uint32_t(random()) | 0x80u;
    }
    // Each triangle is copied into this scratch path, so the stored points stay as they are
    // whatever fillPath does to its argument. Room for 3 points is reserved, so assign doesn't
    // allocate.
    std::vector<vec2> work;
    work.reserve(3);
    auto drawAll = [&] {
        for (size_t i = 0; i < triangles.size(); ++i) {
            c.setColour(colours[i]);
            work.assign(triangles[i].begin(), triangles[i].end());
            c.fillPath(work);
        }
    };
    drawAll();
    const long before = heapAllocations.load();
    for (auto _ : state) {
        drawAll();
        benchmark::DoNotOptimize(c.getPixels());
    }
    report(state, heapAllocations.load() - before);
}
BENCHMARK(BM_TenThousandTriangles)->Unit(benchmark::kMillisecond);

void BM_StrokePolyline2000(benchmark::State& state) {
    BenchContext c;
    c.setSize(1024, 768);
    c.setColour(0x202020FFu);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-30.0f, 30.0f);
    std::vector<vec2> line(2000);
    // x runs from 10 to 1009.5 and y stays within 30 of 384, so the points lie inside the 1024 x
    // 768 target.
    for (size_t i = 0; i < line.size(); ++i) line[i] = {10.0f + float(i) * 0.5f, 384.0f + jitter(random)};
    std::vector<vec2> work;
    work.reserve(line.size());
    work = line;
    c.strokePath(work, false, 2);
    const long before = heapAllocations.load();
    for (auto _ : state) {
        // Refilling from line gives each round the same input; the capacity for 2000 points is
        // already there, so the copy is timed but allocates nothing.
        work.assign(line.begin(), line.end());
        c.strokePath(work, false, 2);
        benchmark::DoNotOptimize(c.getPixels());
    }
    report(state, heapAllocations.load() - before);
}
BENCHMARK(BM_StrokePolyline2000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace ContextBenches

// Replaces the global operator for the whole program, so it has to stand outside any namespace.
// malloc(0) may return null, but operator new must not, so a size of 0 asks for 1 byte. Relaxed
// order is enough for a plain count.
void* operator new(std::size_t size) {
    ContextBenches::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the malloc above has to go back through free, in the sized form as well as in this
// one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
