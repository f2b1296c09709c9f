/*
 * Answers 1 whatever the path until an override is stored in a process-wide atomic.
 */
#include "Platform/Darwin/VolumeCase.h"

#include <atomic>

namespace Platform::Darwin {

namespace {
// Reserved: an override of this value would read as none.
constexpr int kNoOverride = -1000;
std::atomic<int> overridden{kNoOverride};
}  // namespace

int volumeCaseSensitivity(const std::string&) {
    const int answer = overridden.load(std::memory_order_relaxed);
    return answer == kNoOverride ? 1 : answer;
}

void overrideVolumeCaseSensitivity(std::optional<int> answer) {
    overridden.store(answer.value_or(kNoOverride), std::memory_order_relaxed);
}

}  // namespace Platform::Darwin
