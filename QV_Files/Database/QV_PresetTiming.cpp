#include "QV_Files/Database/QV_PresetTiming.h"

#include <atomic>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {
// Stored as a tick count so that a scan thread and the main thread may set and read it at once.
std::atomic<TimingClock::rep> scanStartTicks{TimingClock::now().time_since_epoch().count()};
}  // namespace

void setScanStartTime(TimingClock::time_point start) {
    scanStartTicks.store(start.time_since_epoch().count(), std::memory_order_relaxed);
}

double secondsSince(TimingClock::time_point start) {
    return std::chrono::duration<double>(TimingClock::now() - start).count();
}

double secondsSinceScanStart() {
    return secondsSince(TimingClock::time_point(TimingClock::duration(scanStartTicks.load(std::memory_order_relaxed))));
}

void logTiming(const char* step, TimingClock::time_point stepStart) {
    QV_STD::printMessage("%.2f:%s in %.4f sec.", secondsSinceScanStart(), step, secondsSince(stepStart));
}

}  // namespace QV_Presets
