/*
 * Keeps the mutex as a function-local static, so it exists before its first use.
 */
#include "Platform/Accelerate/QV_FFTWPlannerLock.h"

namespace QV_Accelerate {

std::mutex& fftwPlannerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace QV_Accelerate
