// The event hand-over and the chunked render: the writer path alone and against other writers, the render
// side's sort of a full pool, and renderChunks' own cost per 64-sample chunk around an empty main circuit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "VoxarumFrame/Base/QV_STD.h"
#include "tests/VoxarumFrame/Circuits/RenderChunksFake.h"

namespace {

void ignoreLog(void*, const char*) {}

// One writer queueing while the pool is emptied every 2048 events.
void BM_QueueEvent(benchmark::State& state) {
    OwnedProcessBlock block;
    RecordingLink link;
    EventsAudioMan audioMan;
    audioMan.processBlock = block.block;
    audioMan.nextEventLink = &link;
    int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(audioMan.queueEvent(QVET_Note, 0, i & 511, 60.0f, 100.0f));
        if (++i == 2048) {
            state.PauseTiming();
            audioMan.getEventPools().swap();
            i = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_QueueEvent);

// Four writers against a render thread that swaps the pools every 20 us; the mean and the 99th percentile of
// one queueEvent call, timed call by call. Argument: microseconds each writer waits between its calls (0: the
// writers hammer the queue back to back, the worst case; hosts send far less often).
void BM_QueueEventFourWriters(benchmark::State& state) {
    constexpr int kWriters = 4;
    constexpr int kCalls = 100000;
    const auto pause = std::chrono::microseconds(state.range(0));
    QV_STD::setLogSink(ignoreLog, nullptr);  // a writer that outruns the swaps would log the overflow
    std::vector<double> latencies;
    for (auto _ : state) {
        OwnedProcessBlock block;
        RecordingLink link;
        EventsAudioMan audioMan;
        audioMan.processBlock = block.block;
        audioMan.nextEventLink = &link;
        std::atomic<bool> done{false};
        std::thread render([&] {
            while (!done.load(std::memory_order_relaxed)) {
                audioMan.getEventPools().swap();
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        std::vector<std::vector<double>> perWriter(kWriters, std::vector<double>(kCalls));
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kCalls; ++i) {
                    const auto before = std::chrono::steady_clock::now();
                    audioMan.queueEvent(QVET_Controller, w, i & 511, 1.0f, 0.5f);
                    const auto after = std::chrono::steady_clock::now();
                    perWriter[w][i] = std::chrono::duration<double, std::nano>(after - before).count();
                    while (std::chrono::steady_clock::now() - after < pause) {
                    }
                }
            });
        }
        for (std::thread& writer : writers) writer.join();
        done = true;
        render.join();
        for (const auto& calls : perWriter) latencies.insert(latencies.end(), calls.begin(), calls.end());
    }
    QV_STD::setLogSink(nullptr, nullptr);
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double latency : latencies) sum += latency;
    state.counters["mean_ns"] = sum / double(latencies.size());
    state.counters["p50_ns"] = latencies[latencies.size() / 2];
    state.counters["p99_ns"] = latencies[latencies.size() * 99 / 100];
    // A writer preempted while it holds the flag stalls the others for a time slice: the tail shows it.
    state.counters["p9999_ns"] = latencies[latencies.size() * 9999 / 10000];
}
BENCHMARK(BM_QueueEventFourWriters)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sorting a full pool of shuffled stamps on the render side.
void BM_SortFullPool(benchmark::State& state) {
    QV_EventPools pools;
    std::mt19937 random(7);
    for (int32_t i = 0; i < QV_EventPools::kPoolSize; ++i)
        pools.store(QV_MidiEvent(QVET_Note, 0, 60, 100, 0), int32_t(random() % 4096), nullptr);
    pools.swap();
    std::vector<QV_MidiEvent> shuffled(pools.readBegin(), pools.readEnd());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(shuffled.begin(), shuffled.end(), pools.readBegin());
        state.ResumeTiming();
        pools.sortReadRange();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortFullPool)->Unit(benchmark::kMicrosecond);

// renderChunks around an empty main circuit: the render's own cost, per 64-sample chunk.
void BM_RenderChunksEmptyCircuit(benchmark::State& state) {
    const bool aligned = state.range(0) != 0;
    RenderingAudioMan audioMan(2, 2);
    audioMan.setHostBlock(512, 2);
    for (auto _ : state) {
        audioMan.renderChunks(aligned);
        audioMan.chunks.ranges.clear();
        audioMan.watchModes.clear();
        audioMan.blockEnds.clear();
        audioMan.loads.clear();
        audioMan.meters.clear();
        audioMan.probe->units.clear();
        audioMan.probe->layoutCodes.clear();
    }
    state.counters["ns_per_chunk"] =
        benchmark::Counter(double(state.iterations()) * 8, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderChunksEmptyCircuit)->Arg(1)->Arg(0);

}  // namespace
