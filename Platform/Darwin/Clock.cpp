#include "Platform/Darwin/Clock.h"

#include <time.h>

namespace Platform::Darwin {

uint64_t absoluteTime() {
    // The monotonic clock is the one that wall-clock changes cannot move backwards.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

}  // namespace Platform::Darwin
