// The run loop of an idle editor: the 60 Hz view timer with nothing to do and the X connection's descriptor
// (a pipe that never becomes readable), run as the viewer runs it, for 10 s. "cpu_percent" is the process's CPU
// time over the wall time, in percent of one core: what waiting between ticks costs.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>

#include "Platform/CoreFoundation/RunLoop.h"

namespace {

double runLoopBenchCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_IdleRunLoop(benchmark::State& state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    Platform::CoreFoundation::RunLoop loop;
    loop.addDescriptor(pipeEnds[0], [] {});
    int ticks = 0;
    loop.addTimer(0.3, 1.0 / 60.0, [&ticks] { ++ticks; });
    for (auto _ : state) {
        const double cpuBefore = runLoopBenchCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) loop.runFor(1.0 / 60.0);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (runLoopBenchCpuSeconds() - cpuBefore) / wall;
        state.counters["ticks"] = double(ticks);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}
BENCHMARK(BM_IdleRunLoop)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
