#pragma once
// A benchmark that measures a reference of the same work in the same run. Each iteration times the work and the
// reference one after the other (in turn which goes first), the work's time is the benchmark's own (manual time),
// and the counter ratio_to_reference is the ratio of the two sums, so that a noisy, shared machine moves both alike.
#include <benchmark/benchmark.h>

#include <chrono>

template <typename Work, typename Reference>
void runAgainstReference(benchmark::State& state, Work&& work, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    double workSeconds = 0.0, referenceSeconds = 0.0;
    bool workFirst = true;
    for (auto _ : state) {
        double w = 0.0, r = 0.0;
        for (int k = 0; k < 2; ++k) {
            const auto start = Clock::now();
            if ((k == 0) == workFirst) work();
            else reference();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ((k == 0) == workFirst ? w : r) = seconds;
        }
        workFirst = !workFirst;
        workSeconds += w;
        referenceSeconds += r;
        state.SetIterationTime(w);
    }
    state.counters["reference_s"] = referenceSeconds / double(state.iterations());
    state.counters["ratio_to_reference"] = referenceSeconds > 0.0 ? workSeconds / referenceSeconds : 0.0;
}
