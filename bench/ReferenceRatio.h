#pragma once
// A benchmark that measures a reference of the same work in the same run. Each iteration times the work and the
// reference one after the other (in turn which goes first), the work's time is the benchmark's own (manual time),
// and the counter ratio_to_reference is the ratio of the two sums, so that a noisy, shared machine moves both alike.
// Work that hands parts of itself to other threads costs more than the calling thread's time (the benchmark's CPU
// column): process_cpu_s is the CPU time of every thread of the process during the work, and
// process_cpu_ratio_to_reference that time over the reference's. wall_s is the work's wall time (the benchmark's
// own time), named beside them: work that waits costs wall time and no CPU time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

template <typename Work, typename Reference>
void runAgainstReference(benchmark::State& state, Work&& work, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    double workSeconds = 0.0, referenceSeconds = 0.0;
    double workCpu = 0.0, referenceCpu = 0.0;
    bool workFirst = true;
    for (auto _ : state) {
        double w = 0.0, r = 0.0;
        for (int k = 0; k < 2; ++k) {
            const bool isWork = (k == 0) == workFirst;
            const double cpuStart = processCpuSeconds();
            const auto start = Clock::now();
            if (isWork) work();
            else reference();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (isWork ? w : r) = seconds;
            (isWork ? workCpu : referenceCpu) += processCpuSeconds() - cpuStart;
        }
        workFirst = !workFirst;
        workSeconds += w;
        referenceSeconds += r;
        state.SetIterationTime(w);
    }
    const double iterations = double(state.iterations());
    state.counters["wall_s"] = workSeconds / iterations;
    state.counters["reference_s"] = referenceSeconds / iterations;
    state.counters["ratio_to_reference"] = referenceSeconds > 0.0 ? workSeconds / referenceSeconds : 0.0;
    state.counters["process_cpu_s"] = workCpu / iterations;
    state.counters["process_cpu_ratio_to_reference"] = referenceCpu > 0.0 ? workCpu / referenceCpu : 0.0;
}
