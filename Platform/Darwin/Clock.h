#pragma once
// The host clock: a tick count that only moves forward, for measuring intervals.

#include <cstdint>

namespace Platform::Darwin {

// Ticks of the host clock; one tick is one nanosecond here, as on Intel Macs.
uint64_t absoluteTime();

}  // namespace Platform::Darwin
