#include "VoxarumFrame/Base/QV_StopWatchMeter.h"

bool QV_StopWatchMeter::start(uint64_t now) {
    if (isRunning()) return false;
    startTime.store(now, std::memory_order_relaxed);
    running.store(1, std::memory_order_relaxed);
    return true;
}

bool QV_StopWatchMeter::stop(uint64_t now, int64_t samples, double sampleRate) {
    if (!isRunning()) return false;
    stopTime.store(now, std::memory_order_relaxed);
    running.store(0, std::memory_order_relaxed);

    int64_t entries = samples > 0 ? (samples + kSamplesPerEntry - 1) / kSamplesPerEntry : 0;
    // More than a full turn retires every entry once; further turns would only retire zeros.
    if (entries > kRingSize) entries = kRingSize + (entries % kRingSize);
    for (int64_t i = 0; i < entries; ++i) {
        ringIndex = ringIndex + 1 >= kRingSize ? 0 : ringIndex + 1;
        totalTime -= durations[ringIndex];
        totalSamples -= sampleCounts[ringIndex];
        durations[ringIndex] = 0;
        sampleCounts[ringIndex] = 0;
    }

    uint64_t duration = now - startTime.load(std::memory_order_relaxed);
    totalTime += duration;
    durations[ringIndex] = duration;
    sampleCounts[ringIndex] = samples;
    totalSamples += samples;

    if (totalSamples == 0) return true;
    double load = double(totalTime) * 0.001 / double(totalSamples) * (sampleRate / 10000.0);
    currentLoad = load;
    if (load > maxLoad) maxLoad = load;
    return true;
}

uint64_t QV_StopWatchMeter::elapsed(uint64_t now) const {
    // Read from another thread, a start can be newer than the caller's "now" or the last stop: that is no
    // time at all, not a wrapped-around eternity.
    uint64_t begin = startTime.load(std::memory_order_relaxed);
    uint64_t end = isRunning() ? now : stopTime.load(std::memory_order_relaxed);
    return end > begin ? end - begin : 0;
}
