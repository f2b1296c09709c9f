#pragma once
// Process utilities of the framework: the host clock, the process id and naming the calling thread.

#include <cstdint>

namespace QV_STD {

// The host clock in its own ticks (nanoseconds here); only differences between two readings mean anything.
uint64_t absoluteTime();
int processID();
// Names the calling thread (cut to what the platform keeps); returns the platform's result, 0 on success.
int setThreadName(const char* name);

}  // namespace QV_STD
