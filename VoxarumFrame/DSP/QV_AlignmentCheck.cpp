/*
 * Decides between failing and going on when a buffer is misaligned, by a process-wide switch whose
 * initial value follows NDEBUG.
 */
#include "VoxarumFrame/DSP/QV_AlignmentCheck.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_AlignmentCheck {
namespace {
#ifdef NDEBUG
std::atomic<bool> gStrict{false};
#else
std::atomic<bool> gStrict{true};
#endif
}  // namespace

bool isStrict() { return gStrict.load(std::memory_order_relaxed); }
void setStrict(bool strict) { gStrict.store(strict, std::memory_order_relaxed); }

void reportMisaligned(const char* assertLine, std::atomic<bool>& reported) {
    if (isStrict()) QV_STD::failAssertion(assertLine);
    // The exchange hands the old false to a single caller, so threads sharing a flag log once
    // between them.
    if (!reported.exchange(true, std::memory_order_relaxed))
        QV_STD::printMessage("WARNING: %s - going on with unaligned access", assertLine);
}

}  // namespace QV_AlignmentCheck
