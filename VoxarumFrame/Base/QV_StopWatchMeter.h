#pragma once
// The measuring part of a stop watch: start and stop times on the host clock, and rings of the last 200
// durations and sample counts from which the render load is averaged over about 12,800 samples.
//
// start() and stop() run on the audio thread; the idle tick reads `running` and the two times from the main
// thread, so those are relaxed atomics (a stale value only delays the render watchdog).

#include <atomic>
#include <cstdint>

class QV_StopWatchMeter {
public:
    static constexpr int kRingSize = 200;
    static constexpr int64_t kSamplesPerEntry = 64;

    // False (nothing changes) when already running.
    bool start(uint64_t now);
    // False (nothing changes) when not running. Retires one ring entry per started 64 samples, records the
    // duration and count, and updates the loads.
    bool stop(uint64_t now, int64_t samples, double sampleRate);
    // Time since the start while running, else the length of the last measurement.
    uint64_t elapsed(uint64_t now) const;
    bool isRunning() const { return running.load(std::memory_order_relaxed) != 0; }

    std::atomic<uint8_t> running{0};
    std::atomic<uint64_t> startTime{0};
    std::atomic<uint64_t> stopTime{0};
    int32_t ringIndex = 0;
    uint64_t totalTime = 0;
    uint64_t durations[kRingSize] = {};
    int64_t totalSamples = 0;
    int64_t sampleCounts[kRingSize] = {};
    double currentLoad = 0.0;  // percent of real time
    double maxLoad = 0.0;
};
