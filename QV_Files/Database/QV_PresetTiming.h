#pragma once
// The timing lines of the preset library: seconds since the running initialization or scan began, the step's
// name and the step's own seconds. One start time serves every database of the process.
#include <chrono>

namespace QV_Presets {

using TimingClock = std::chrono::steady_clock;

// Initialization and every scan start set it.
void setScanStartTime(TimingClock::time_point start = TimingClock::now());
double secondsSinceScanStart();
double secondsSince(TimingClock::time_point start);
// "%.2f:%s in %.4f sec."
void logTiming(const char* step, TimingClock::time_point stepStart);

}  // namespace QV_Presets
